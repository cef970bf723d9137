#pragma once
// The user's data folder, and the one way every component writes a file.
#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// LONPLUG_HOME, else $XDG_DATA_HOME/lonplug, else $HOME/.local/share/lonplug, as an absolute
// path. Missing folders are created with mode 0700 (it holds the user's registry and networks).
// Raises Error when none of the three is set or the folder cannot be made.
std::string DataFolder();

// Replaces path with data: written to a new file of a unique name in the same folder, flushed
// to disk, then renamed over the target, so that readers see the old file or the new one and a
// failure leaves the old file as it was and no temporary file behind. A target that exists and
// is not a regular file (a symlink, a folder, a device) is refused. A new file gets mode (less
// the umask); a replaced file keeps its permission bits.
// Empty on success, otherwise the reason (naming the file).
std::string WriteAtomically(const std::string& path, std::string_view data, unsigned mode = 0666);

}  // namespace files

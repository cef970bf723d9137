#pragma once
// The user's data folder, the one way every component writes a file, and the one way every
// program echoes outside input in its messages.
#include <functional>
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
// the umask); a replaced file keeps its permission bits. The temporary file's name holds the
// writer's process id: what a killed writer of the same target left is removed by the next one.
// Empty on success, otherwise the reason (naming the file).
// Flush::Cache leaves out the waits for the disk: for files that describe running processes
// (the window list), which mean nothing after the system has stopped; readers still see the old
// file or the new one.
enum class Flush { ToDisk, Cache };
std::string WriteAtomically(const std::string& path, std::string_view data, unsigned mode = 0666,
                            Flush flush = Flush::ToDisk);

// The path with the links among its folders resolved and its own name as it is, so that a
// refusal of links (SQLite's SQLITE_OPEN_NOFOLLOW refuses one anywhere in the path) refuses
// only a file that is itself a link; a data folder reached through a link still works. The
// path unchanged when its folder cannot be resolved.
std::string ResolveFolderLinks(const std::string& path);

// A control character begins at text[k]: C0, DEL, or C1 in UTF-8 (U+0080 to U+009F).
bool ControlCharacterAt(std::string_view text, std::size_t k);

// Outside input as a message shows it: at most 80 characters (then "..."), control characters
// and bytes that are not UTF-8 as \xNN, so that a name cannot flood or drive a terminal.
std::string Echo(std::string_view text);

// Files that writers name after their process id, so that what a stopped writer left can be
// told from what a running one is writing.

// The process id at the start of text (decimal digits, no leading zero), taken off text; 0 when
// text does not start with one.
long TakeProcessId(std::string_view& text);
// Removes the leftovers of stopped writers from folder: each entry whose name writerOf maps to
// a process id (0: not a leftover), when it is a regular file of this user (links are never
// followed) and no process of that id runs.
void RemoveLeftovers(const std::string& folder, const std::function<long(std::string_view name)>& writerOf);

// Threads of this process, by the name the kernel keeps of each (at most 15 bytes).

// Whether a thread of this process has a name that starts with prefix (false without /proc).
bool ThreadRunning(std::string_view prefix);
// Waits (at most 2 s) until no thread of this process has a name that starts with prefix.
void AwaitThreadEnd(std::string_view prefix);

}  // namespace files

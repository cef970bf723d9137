#pragma once
// Finding the device's external interface file (XIF) for a template import: a search of the
// maker's folder below the open system's folder, else a file dialog; the XFB form is made
// beside the file with the LonWorks tool XIF32BIN before the path is handed back.
#include <cstdint>
#include <string>

#include "ui/commondialog.h"
#include "ui/form.h"

namespace plugin_program {

// The open system's folder and the maker's folder below it, set by FindXifFile.
extern std::string g_sSystemFolder;
extern std::string g_sMakerFolder;
// The Object Server is remote: FindXifFile keeps the folders it had (set by RegisterCommands).
extern bool g_bRemoteClient;

// The matching XIF (its XFB made), or "" when the maker's folder holds none or the search failed.
std::string FindXifFile(std::string& wanted);
// Depth-first, files before subfolders, names in name order; the first match wins. Upper-cases
// wanted in the caller's variable. Raises when a folder cannot be listed or a header cannot be
// read: the whole search ends there. Links to folders are not followed.
std::string WalkDirForXif(std::string& folder, std::string& wanted);
// An existing folder, not a link to one.
bool IsDirectory(std::string& path);
// The program ID of the file's header: 16 hexadecimal digits as written, or the text form
// (8 characters and 8 blanks); "" when the path does not end in ".XIF". Raises when the file
// cannot be read or is too short for its header.
std::string ReadXifProgramId(std::string path);
// The XIF path when its XFB exists or could be made; otherwise clears xif, tells the user and
// answers "".
std::string MakeXfbFile(std::string& xif);
// Asks the user for the file: xif becomes the chosen file (its XFB made), or "".
void LocateXifFile(std::string& xif, const std::string& wanted);

// How long MakeXfbFile waits for XIF32BIN, in milliseconds (30 s); answers the previous limit.
std::int64_t setXif32BinLimit(std::int64_t milliseconds);

// A window that is never shown: it holds the file-open dialog of LocateXifFile.
class fHidden : public ui::Form {
public:
  fHidden();
  ~fHidden() override;
  ui::CommonDialog ComDlg;
  // The chosen path when its program ID is progIdStr, else "".
  std::string DlgXIF(std::string& importStr, std::string& progIdStr);
};

}  // namespace plugin_program

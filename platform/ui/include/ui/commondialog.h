#pragma once
// The common dialog (file open and save) over the file-dialog seam. It has no window of its
// own: the seam shows the dialog (or a test's recorder answers it).
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

enum FileOpenConstants : std::int32_t {
  cdlOFNReadOnly = 0x1,
  cdlOFNOverwritePrompt = 0x2,
  cdlOFNHideReadOnly = 0x4,
  cdlOFNNoChangeDir = 0x8,
  cdlOFNPathMustExist = 0x800,
  cdlOFNFileMustExist = 0x1000,
  cdlOFNExplorer = 0x80000,
  cdlOFNLongNames = 0x200000,
};
// Raised by ShowOpen and ShowSave when the user cancels and CancelError is set.
constexpr std::int32_t cdlCancel = 32755;

class CommonDialog {
public:
  std::string get_DialogTitle() const { return title_; }
  void put_DialogTitle(std::string_view v) { title_ = std::string(v); }
  // VB form: "Text files (*.txt)|*.txt|All files (*.*)|*.*".
  std::string get_Filter() const { return filter_; }
  void put_Filter(std::string_view v) { filter_ = std::string(v); }
  int get_FilterIndex() const { return filterIndex_; }
  void put_FilterIndex(int v) { filterIndex_ = v; }
  std::string get_InitDir() const { return initDir_; }
  void put_InitDir(std::string_view v) { initDir_ = std::string(v); }
  // The chosen file (full path) after a dialog; the proposed name before it.
  std::string get_FileName() const { return fileName_; }
  void put_FileName(std::string_view v) { fileName_ = std::string(v); }
  // The chosen file's name without its folder.
  std::string get_FileTitle() const;
  // Without a leading ".": "csv". Added to a chosen name that has no extension.
  std::string get_DefaultExt() const { return defaultExt_; }
  void put_DefaultExt(std::string_view v);
  std::int32_t get_Flags() const { return flags_; }
  void put_Flags(std::int32_t v) { flags_ = v; }
  bool get_CancelError() const { return cancelError_; }
  void put_CancelError(bool on) { cancelError_ = on; }

  // Cancelled: error 32755 with CancelError, else FileName becomes "".
  void ShowOpen();
  void ShowSave();

private:
  void show(bool save);
  std::string title_, filter_, initDir_, fileName_, defaultExt_;
  int filterIndex_ = 1;
  std::int32_t flags_ = 0;
  bool cancelError_ = false;
};

}  // namespace ui

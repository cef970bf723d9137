#pragma once
// The LCA log control and status strip a plug-in program's main window hosts by ProgID. The
// program only hosts them and calls the log's Clear, Save and Save As by DISPID; a log keeps
// text lines, shows them in a read-only list and writes them to a text file.
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "ui/hosting.h"

class QLabel;
class QPlainTextEdit;

namespace lns {

inline constexpr const char* kLogProgId = "LcaDevCtrs.EchLog";
inline constexpr const char* kStatusBarProgId = "LcaDevCtrs.EchStsBar";

class LogControl : public com::Dispatchable<LogControl>, public ui::Control {
public:
  // The DISPIDs its host calls.
  enum : std::int32_t { dispClear = 0x60030005, dispSave = 0x60030006, dispSaveAs = 0x60030007 };

  LogControl();
  ~LogControl() override;

  void AddEntry(const std::string& text);
  std::int32_t get_Count() const { return static_cast<std::int32_t>(entries_.size()); }
  const std::vector<std::string>& entries() const { return entries_; }
  void Clear();
  // Writes the log to its file (one entry a line), asking for a name first when it has none.
  // False when the user cancelled; a failed write raises 75 naming the file and keeps the log.
  bool Save();
  // Asks for a file name through the file-dialog seam and writes there.
  bool SaveAs();
  const std::string& get_FileName() const { return fileName_; }
  void put_FileName(const std::string& name) { fileName_ = name; }

  static const com::DispatchTable<LogControl>& dispatchTable();

protected:
  QWidget* createWidget() override;

private:
  void write(const std::string& path);
  void refreshView();
  std::vector<std::string> entries_;
  std::string fileName_;
  QPointer<QPlainTextEdit> view_;
};

// A strip of one line of text along the bottom of its host.
class StatusBarControl : public com::Dispatchable<StatusBarControl>, public ui::Control {
public:
  StatusBarControl();
  ~StatusBarControl() override;
  const std::string& get_Text() const { return text_; }
  void put_Text(const std::string& text);

  static const com::DispatchTable<StatusBarControl>& dispatchTable();

protected:
  QWidget* createWidget() override;

private:
  std::string text_;
  QPointer<QLabel> label_;
};

}  // namespace lns

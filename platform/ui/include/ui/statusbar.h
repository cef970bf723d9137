#pragma once
// The status bar and the progress bar of the common controls.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/listview.h"

class QLabel;
class QProgressBar;

namespace ui {

class StatusBar;

class Panel {
public:
  int get_Index() const;
  const std::string& get_Key() const { return key_; }
  std::string get_Text() const { return text_; }
  void put_Text(std::string_view text);
  std::string get_ToolTipText() const { return toolTip_; }
  void put_ToolTipText(std::string_view text);
  // Twips; the last panel takes what is left.
  double get_Width() const { return width_; }
  void put_Width(double twips);
  QLabel* label() const { return label_; }

private:
  friend class StatusBar;
  Panel(StatusBar* owner, QLabel* label, std::string key) : owner_(owner), label_(label), key_(std::move(key)) {}
  StatusBar* owner_;
  QLabel* label_;
  std::string key_;
  std::string text_, toolTip_;
  double width_ = 1440;
};

// A status bar: it stays at the bottom of its container across the container's width (VB's
// bottom alignment), and holds panels (one at the start, as VB makes it).
class StatusBar : public ControlBase {
public:
  explicit StatusBar(QWidget* container);
  ~StatusBar() override;

  // Panels.Add: index 0 appends.
  Panel& Add(int index = 0, std::string_view key = {}, std::string_view text = {});
  Panel& Panels(const ItemRef& ref);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  void Remove(const ItemRef& ref);
  void Clear();

private:
  friend class Panel;
  int panelIndex(const Panel* panel) const;
  void layout();
  std::vector<std::unique_ptr<Panel>> panels_;
  QObject* follower_ = nullptr;
};

// A progress bar. Value is kept within Min..Max: a value outside is clamped, not an error.
class ProgressBar : public ControlBase {
public:
  explicit ProgressBar(QWidget* container);
  QProgressBar* bar() const;
  double get_Min() const { return min_; }
  // Min must stay below Max (else 380); Value is clamped into the new range.
  void put_Min(double v);
  double get_Max() const { return max_; }
  void put_Max(double v);
  double get_Value() const { return value_; }
  void put_Value(double v);
  // Repaints at once (no message loop needed).
  void Refresh();

private:
  void show();
  double min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace ui

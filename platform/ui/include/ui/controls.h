#pragma once
// Thin VB-style controls placed on a form's client area or in a frame, with geometry in twips,
// and control arrays loaded at run time by (possibly sparse) index.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "com/error.h"
#include "com/event.h"
#include "ui/twips.h"

class QPushButton;
class QLabel;
class QGroupBox;

namespace ui {

constexpr std::int32_t errInvalidPropertyValue = 380;
constexpr std::int32_t errNoSuchElement = 340;
constexpr std::int32_t errAlreadyLoaded = 360;
constexpr std::int32_t errCantUnloadDesignTime = 362;

class ControlBase {
public:
  explicit ControlBase(QWidget* widget);
  virtual ~ControlBase();
  ControlBase(const ControlBase&) = delete;
  ControlBase& operator=(const ControlBase&) = delete;

  QWidget* widget() const { return widget_; }

  double get_Left() const { return geo_.Left(widget_); }
  double get_Top() const { return geo_.Top(widget_); }
  double get_Width() const { return geo_.Width(widget_); }
  double get_Height() const { return geo_.Height(widget_); }
  void put_Left(double v) { geo_.setLeft(widget_, v); }
  void put_Top(double v) { geo_.setTop(widget_, v); }
  void put_Width(double v) { geo_.setWidth(widget_, v); }
  void put_Height(double v) { geo_.setHeight(widget_, v); }
  void Move(double left, double top, double width = -1, double height = -1);

  // Visible as set (VB's Visible), also while the form is hidden.
  bool get_Visible() const;
  void put_Visible(bool visible);
  bool get_Enabled() const;
  void put_Enabled(bool enabled);
  std::string get_Tag() const { return tag_; }
  void put_Tag(std::string tag) { tag_ = std::move(tag); }
  std::string get_ToolTipText() const;
  void put_ToolTipText(std::string_view text);
  std::int32_t get_HelpContextID() const { return helpContextId_; }
  void put_HelpContextID(std::int32_t id) { helpContextId_ = id; }
  void SetFocus();
  void ZOrder(int position = 0);
  // Index within its control array, -1 when it is no array element.
  int get_Index() const { return index_; }

protected:
  // What Load copies from element 0 of an array (VB: every property but Visible, Index and
  // the tab order; a loaded element starts hidden).
  void copyBaseFrom(const ControlBase& other);
  template <class T>
  friend class ControlArray;
  QPointer<QWidget> widget_;
  TwipGeometry geo_;
  std::string tag_;
  std::int32_t helpContextId_ = 0;
  int index_ = -1;
};

class CommandButton : public ControlBase {
public:
  CommandButton(QWidget* container, std::string_view caption = {});
  QPushButton* button() const;
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  // The button Enter presses.
  void put_Default(bool on);
  bool get_Default() const;
  // Simulates a click (VB's Value = True).
  void put_Value(bool on);
  void copyFrom(const CommandButton& other);
  com::Event<> Click;
};

class Label : public ControlBase {
public:
  Label(QWidget* container, std::string_view caption = {});
  QLabel* label() const;
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  bool get_AutoSize() const { return autoSize_; }
  void put_AutoSize(bool on);
  void copyFrom(const Label& other);

private:
  bool autoSize_ = false;
};

// A frame: a container with a caption; its children's positions are relative to it.
class Frame : public ControlBase {
public:
  Frame(QWidget* container, std::string_view caption = {});
  QGroupBox* box() const;
  QWidget* container() const { return widget(); }
  std::string get_Caption() const;
  void put_Caption(std::string_view caption);
  void copyFrom(const Frame& other);
};

// A control array: element 0 exists from the start; Load(i) makes element i as a copy of
// element 0 in the same container, hidden. Errors: 340 element missing, 360 already loaded,
// 362 unloading element 0.
template <class T>
class ControlArray {
public:
  template <class... A>
  explicit ControlArray(QWidget* container, A&&... args) : container_(container) {
    auto first = std::make_unique<T>(container, std::forward<A>(args)...);
    link(0, *first);
    items_.emplace(0, std::move(first));
  }

  T& operator()(int index) {
    auto it = items_.find(index);
    if (it == items_.end())
      com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second;
  }
  T& Load(int index) {
    if (items_.count(index)) com::Raise(errAlreadyLoaded, "Object already loaded");
    T& zero = *items_.begin()->second;
    auto item = std::make_unique<T>(container_);
    item->copyFrom(zero);
    item->put_Visible(false);
    T& ref = *item;
    link(index, ref);
    items_.emplace(index, std::move(item));
    return ref;
  }
  void Unload(int index) {
    if (index == 0 && items_.count(0)) com::Raise(errCantUnloadDesignTime, "Can't unload controls created at design time");
    auto it = items_.find(index);
    if (it == items_.end())
      com::Raise(errNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist");
    links_.erase(index);
    items_.erase(it);
  }
  bool Exists(int index) const { return items_.count(index) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.begin()->first; }
  int UBound() const { return items_.rbegin()->first; }
  std::vector<int> Indices() const {
    std::vector<int> r;
    for (auto& [i, _] : items_) r.push_back(i);
    return r;
  }

  // Click of any element, with its index (for controls that have a Click).
  com::Event<std::int16_t> Click;

private:
  void link(int index, T& item) {
    item.index_ = index;
    if constexpr (requires { item.Click; }) {
      links_.emplace(index, com::ScopedConnection(item.Click, [this, index] { Click.raise(static_cast<std::int16_t>(index)); }));
    }
  }
  QWidget* container_;
  std::map<int, std::unique_ptr<T>> items_;
  std::map<int, com::ScopedConnection> links_;
};

}  // namespace ui

#pragma once
// Controls hosted by ProgID at run time (VB's Controls.Add / Controls.Remove).
//
// A control class implements IControl: it gives its widget and raises each of its events both
// to typed listeners and by name. Declaring an event once as a ControlEvent member does both:
//
//   class MyControl : public ui::Control, public ISomething {
//   public:
//     ui::ControlEvent<> RequestUpload{this, "RequestUpload"};
//     ui::ControlEvent<std::int16_t&> ValueChanged{this, "ValueChanged"};
//   protected:
//     QWidget* createWidget() override;
//   };
//
// The host gets an extender (Object, Name, Visible, geometry in twips, SetFocus, ZOrder) whose
// ObjectEvent carries every event of the control by name, with its arguments as Variants;
// by-reference arguments changed by a by-name listener flow back to the raiser.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <QPointer>
#include <QWidget>

#include "com/dispatch.h"
#include "com/event.h"
#include "com/object.h"
#include "com/variant.h"
#include "ui/twips.h"

namespace ui {

constexpr std::int32_t errControlNameInUse = 727;
constexpr std::int32_t errControlNotFound = 730;

using NamedEvent = com::Event<const std::string&, com::Args&>;

class IControl : public virtual com::Object {
public:
  ~IControl() override;
  // The control's widget, made on first use. The host places it in its container and destroys
  // it when the control is removed.
  virtual QWidget* ControlWidget() = 0;
  // Every event of the control, by name.
  virtual NamedEvent& ObjectEvents() = 0;
  // Designed size in twips (the size the extender starts with).
  virtual std::pair<double, double> DesignSize() = 0;
  // The host placed the control (its extender), and removed it (before its window goes).
  virtual void Sited(const std::weak_ptr<class ControlExtender>& extender);
  virtual void Removed();
};

// Base of control classes: keeps the widget (deleting it when it was never hosted) and the
// by-name event.
class Control : public virtual IControl {
public:
  ~Control() override;
  QWidget* ControlWidget() override;
  NamedEvent& ObjectEvents() override { return byName_; }
  std::pair<double, double> DesignSize() override;

protected:
  virtual QWidget* createWidget() = 0;
  void setDesignSize(double width, double height) { design_ = {width, height}; }

private:
  QPointer<QWidget> widget_;
  NamedEvent byName_;
  std::pair<double, double> design_{-1, -1};
};

namespace detail {
template <class T>
com::Variant toVariant(T&& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, com::Variant>) {
    return v;
  } else if constexpr (std::is_same_v<D, std::int64_t>) {
    return com::Variant(static_cast<double>(v));
  } else {
    return com::Variant(v);
  }
}
// A by-reference argument takes back what a by-name listener left in its Variant.
template <class T>
void assignBack(T& target, const com::Variant& v) {
  if constexpr (std::is_const_v<T>) {
    return;
  } else if constexpr (std::is_same_v<T, com::Variant>) {
    target = v;
  } else if constexpr (std::is_same_v<T, bool>) {
    target = v.toBool();
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    target = v.toByte();
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    target = v.toInteger();
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    target = v.toLong();
  } else if constexpr (std::is_same_v<T, float>) {
    target = v.toSingle();
  } else if constexpr (std::is_same_v<T, double>) {
    target = v.toDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    target = v.toString();
  }
}
}  // namespace detail

// An event of a control, declared once: raise() reaches the typed listeners, then the by-name
// listeners under its name.
template <class... A>
class ControlEvent : public com::Event<A...> {
public:
  ControlEvent(IControl* owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void raise(A... args) {
    // Copies for the typed listeners: the by-name listeners still see every value.
    com::Event<A...>::raise(static_cast<A>(args)...);
    com::Args v{detail::toVariant(args)...};
    owner_->ObjectEvents().raise(name_, v);
    if (v.size() == sizeof...(A)) writeBack(v, std::index_sequence_for<A...>{}, args...);
  }

private:
  template <std::size_t... I, class... R>
  static void writeBack(const com::Args& v, std::index_sequence<I...>, R&... refs) {
    (writeOne<A>(refs, v[I]), ...);
  }
  template <class Declared, class T>
  static void writeOne(T& ref, const com::Variant& v) {
    if constexpr (std::is_lvalue_reference_v<Declared>) detail::assignBack(ref, v);
  }
  IControl* owner_;
  std::string name_;
};

class Controls;
class ControlList;

// What the host holds for a hosted control.
class ControlExtender : public virtual com::Object {
public:
  ControlExtender(std::string name, com::Ptr<IControl> control, QWidget* widget);
  ~ControlExtender() override;

  // The control itself (Nothing once removed).
  com::Ptr<com::Object> get_Object() const { return control_; }
  const std::string& get_Name() const { return name_; }
  QWidget* widget() const { return widget_; }

  bool get_Visible() const;
  void put_Visible(bool visible);
  bool get_Enabled() const;
  void put_Enabled(bool enabled);
  double get_Left() const { return geo_.Left(widget_); }
  double get_Top() const { return geo_.Top(widget_); }
  double get_Width() const { return geo_.Width(widget_); }
  double get_Height() const { return geo_.Height(widget_); }
  void put_Left(double v) { checkAlive(); geo_.setLeft(widget_, v); }
  void put_Top(double v) { checkAlive(); geo_.setTop(widget_, v); }
  void put_Width(double v);
  void put_Height(double v);
  void Move(double left, double top, double width = -1, double height = -1);
  void SetFocus();
  void ZOrder(int position = 0);
  std::string get_Tag() const { return tag_; }
  void put_Tag(std::string tag) { tag_ = std::move(tag); }
  std::int32_t get_HelpContextID() const { return helpContextId_; }
  void put_HelpContextID(std::int32_t id) { helpContextId_ = id; }
  std::int32_t get_WhatsThisHelpID() const { return whatsThisHelpId_; }
  void put_WhatsThisHelpID(std::int32_t id) { whatsThisHelpId_ = id; }

  // Every event of the control by name (VB's ObjectEvent).
  NamedEvent ObjectEvent;

private:
  friend class Controls;
  void checkAlive() const;
  void detach();
  std::string name_;
  com::Ptr<IControl> control_;
  QPointer<QWidget> widget_;
  TwipGeometry geo_;
  std::string tag_;
  std::int32_t helpContextId_ = 0;
  std::int32_t whatsThisHelpId_ = 0;
  com::ScopedConnection link_;
  ControlList* list_ = nullptr;
};

// Creates objects by ProgID for Controls.Add: the class registry unless a test installed its own.
using ControlFactory = std::function<com::Ptr<com::Object>(std::string_view progId)>;
// Installs a factory (empty: the class registry again); answers the previous one.
ControlFactory setControlFactory(ControlFactory factory);

// The controls a form added at run time.
class Controls {
public:
  explicit Controls(QWidget* defaultContainer);
  ~Controls();

  // Creates the control, places it (hidden, at its designed size) in the container (the
  // form's client area when null). Errors: 727 name in use; the factory's errors as they
  // come; 13 when the object is no control.
  com::Ptr<ControlExtender> Add(std::string_view progId, std::string_view name, QWidget* container = nullptr);
  // Error 730 when there is no such control. Destroys its widget.
  void Remove(std::string_view name);
  com::Ptr<ControlExtender> Item(std::string_view name) const;
  bool Contains(std::string_view name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear();

private:
  QWidget* defaultContainer_;
  std::map<std::string, com::Ptr<ControlExtender>> items_;  // by folded name
};

}  // namespace ui

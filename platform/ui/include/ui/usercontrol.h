#pragma once
// A VB user control: a control class whose window is made of other controls, hosted by ProgID
// like any ui::Control. A derived class builds its controls in its constructor with
// container() as their container (they join its control list) and overrides the handlers named
// after the VB events.
//
// Events, in VB's order: Initialize (when the host first asks for the window), then exactly one
// of InitProperties (a new instance; runs when the host places the control) or ReadProperties
// (a restored instance; the host calls LoadProperties before placing it), Resize (each size
// change, also in design mode, before the call that sized it returns), Show and Hide (as the
// control becomes visible or hidden with its window), Terminate (once: when the host removes
// the control, when its window is destroyed, or when its holder calls Terminate, which a holder
// that keeps the object beyond its window does before releasing it).
#include <memory>

#include <QPointer>

#include "ui/controllist.h"
#include "ui/hosting.h"

namespace ui {

class UserControlWidget;

class UserControl : public Control {
public:
  // width, height: the designed size in twips.
  UserControl(double width, double height);
  ~UserControl() override;

  // The surface the control's own controls are made in.
  QWidget* container() const;
  ControlList& controlList() { return *list_; }

  // Ambient.UserMode: True when running in a host (the default), False in a design
  // environment. The host sets it before placing the control.
  bool get_AmbientUserMode() const { return userMode_; }
  void put_AmbientUserMode(bool on) { userMode_ = on; }
  // The host's view of the control (Nothing when it is not hosted by Controls.Add).
  com::Ptr<ControlExtender> Extender() const { return extender_.lock(); }
  // Parent.Hide: hides the window that holds the control (a form's Hide: a modal Show returns).
  void ParentHide();
  // The size of the control in twips (UserControl.Width / Height; ScaleWidth / ScaleHeight).
  double get_Width() const;
  double get_Height() const;
  void put_Width(double twips);
  void put_Height(double twips);
  double get_ScaleWidth() const { return get_Width(); }
  double get_ScaleHeight() const { return get_Height(); }

  // Host side.
  void InitNew();         // InitProperties, unless one of the two ran already
  void LoadProperties();  // ReadProperties, unless one of the two ran already
  void Terminate();

  // Hosting hooks.
  QWidget* ControlWidget() override;
  void Sited(const std::weak_ptr<ControlExtender>& extender) override { extender_ = extender; }
  void Removed() override { Terminate(); }

protected:
  virtual void UserControl_Initialize() {}
  virtual void UserControl_InitProperties() {}
  virtual void UserControl_ReadProperties() {}
  virtual void UserControl_Resize() {}
  virtual void UserControl_Show() {}
  virtual void UserControl_Hide() {}
  virtual void UserControl_Terminate() {}
  QWidget* createWidget() override;

private:
  friend class UserControlWidget;
  void initialize();
  void widgetEvent(int type);
  QPointer<UserControlWidget> surface_;
  std::unique_ptr<ControlList> list_;
  std::weak_ptr<ControlExtender> extender_;
  bool userMode_ = true;
  bool initialized_ = false;
  bool propertiesDone_ = false;
  bool terminated_ = false;
  TwipGeometry geo_;
};

}  // namespace ui

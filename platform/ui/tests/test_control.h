#pragma once
// A small control for hosting tests: a button that raises "RequestUpload" when clicked, and an
// event with a by-reference argument.
#include <QPushButton>

#include "ui/guard.h"
#include "ui/hosting.h"
#include "com/scoped_seam.h"

namespace uitest {

class TestControl : public ui::Control {
public:
  TestControl() { setDesignSize(600, 200); }
  ui::ControlEvent<> RequestUpload{this, "RequestUpload"};
  ui::ControlEvent<std::int16_t&, std::string> ValueChanged{this, "ValueChanged"};
  QPushButton* button = nullptr;

protected:
  QWidget* createWidget() override {
    button = new QPushButton("Upload");
    QObject::connect(button, &QPushButton::clicked, ui::guarded([this](bool) { RequestUpload.raise(); }));
    return button;
  }
};

// Not a control: hosting it is a type mismatch.
class NotAControl : public virtual com::Object {};

inline com::Ptr<com::Object> testFactory(std::string_view progId) {
  if (progId == "Test.Control") return com::make<TestControl>();
  if (progId == "Test.NotAControl") return com::make<NotAControl>();
  com::Raise(static_cast<std::int32_t>(0x80040154u), "Class not registered");
}

// Installs the test factory for its lifetime.
struct ScopedTestFactory {
  com::ScopedSeam<ui::ControlFactory> factory{ui::setControlFactory, testFactory};
};

}  // namespace uitest

/*
 * Shows a fixed message with the active device's program ID. The ID is read from the device again
 * whenever a device is set or Upload is called. The label is built with the widget and is
 * refreshed only once it exists.
 */
#include "maker/controls/UnknownWorkspace.h"

#include <QVBoxLayout>

namespace maker {

UnknownWorkspace::UnknownWorkspace() { setDesignSize(6000, 2400); }
UnknownWorkspace::~UnknownWorkspace() = default;

QWidget* UnknownWorkspace::createWidget() {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  label_ = new QLabel(w);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  column->addWidget(label_);
  refresh();
  return w;
}

void UnknownWorkspace::SetActiveDevice(com::Variant& vActiveDevice, com::Variant& vAllDevices) {
  active_ = vActiveDevice;
  all_ = vAllDevices;
  readProgramId();
}

bool UnknownWorkspace::Upload() {
  readProgramId();
  return true;
}

void UnknownWorkspace::readProgramId() {
  programId_.clear();
  // A device that cannot tell its program ID still gets the message, without the number.
  if (auto node = active_.as<I709Node>()) com::guard([&] { programId_ = node->get_ProgramID(); });
  refresh();
}

std::string UnknownWorkspace::text() const {
  std::string t = "No workspace display is available for this device.";
  // An empty ID shows as "unknown", so the second line reads "Program ID: unknown".
  t += "\nProgram ID: " + (programId_.empty() ? std::string("unknown") : programId_);
  return t;
}

void UnknownWorkspace::refresh() {
  if (label_) label_->setText(QString::fromStdString(text()));
}

}  // namespace maker

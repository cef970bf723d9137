/*
 * Handles a plug-in launch: the command record chosen by index supplies the command id. The
 * launched object's interface leads to its application device, which titles the window and goes
 * with that id to the main form.
 */
#include "plugin_program/Stubs.h"

#include "lns/lns.h"
#include "plugin_program/CommandRecords.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/fMain.h"
#include "ui/application.h"

namespace plugin_program {

void LaunchPlugIn(std::int16_t& index, com::Ptr<com::Object>& obj) {
  // at() throws for an index outside the records, before anything is read or shown.
  const CommandRecord& record = g_CommandRecords.at(static_cast<std::size_t>(index));
  // The object's interface and the application device it belongs to.
  auto deviceInterface = com::getProperty(obj, "Interface").toObject();
  com::Ptr<com::Object> device = com::cast<lns::DeviceInterface>(deviceInterface)->get_AppDevice();
  ui::SetAppTitle(Profile().plugInName + " (" + com::getProperty(device, "name").toString() + ")");
  std::int32_t commandId = record.commandId;
  MainForm().ProcessDeviceCommand(device, commandId);
}


}  // namespace plugin_program

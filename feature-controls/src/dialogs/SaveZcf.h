#pragma once
// Saving the connected controller's configuration into a ZCF file: the file choice, the
// read-only refusal, the busy cursor and status text, the caller's controls disabled while the
// maker's writer works. The chosen file is proposed again to the next save for the same device.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "com/com.h"

namespace maker {
class ZcfWriter;
}
namespace qx740lib {
class DeviceConnection;
}
namespace ui {
class CommandButton;
class Menu;
class Panel;
class SSTab;
}  // namespace ui

namespace LNS_CEA_QX740r03_CTL {

// The model text the ZCF file choice is made for.
inline constexpr const char* kZcfModel = "QX740/741";

// Answers true only when the file was written; a cancelled choice and every refusal or failure
// (each told in its own message) answer false. The proposal is the previous file only when it
// was chosen for the same device (its key), online or not, and saveAs is false. Missing
// controls and panel are skipped.
bool SaveZcfFile(com::Ptr<com::Object>& fileDialog, ui::Panel* statusPanel,
                 const com::Ptr<qx740lib::DeviceConnection>& connection, bool saveAs, std::int32_t& lastStatusIndex,
                 ui::Menu* menu1, ui::Menu* menu2, ui::CommandButton* button1, ui::CommandButton* button2,
                 ui::SSTab* tabControl);

// Makes the ZCF writer; a test puts its own in place (one that raises, or answers Nothing,
// stands for a writer that cannot be made). Empty: the maker's. Answers the previous one.
using ZcfWriterFactory = std::function<com::Ptr<maker::ZcfWriter>()>;
ZcfWriterFactory setZcfWriterFactory(ZcfWriterFactory factory);

// Fills the "%s" placeholders of a text with the arguments in one pass, first to last: an
// argument that holds "%s" itself takes no placeholder. Placeholders without an argument stay.
std::string FillTextArgs(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace LNS_CEA_QX740r03_CTL

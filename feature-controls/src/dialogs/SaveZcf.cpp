#include "SaveZcf.h"

#include <filesystem>
#include <optional>

#include "QX740Ctl.h"
#include "StatusTexts.h"
#include "maker/ZcfWriter.h"
#include "qx740/Dax.h"
#include "qx740lib/DeviceConnection.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/sstab.h"

namespace LNS_CEA_QX740r03_CTL {

using com::Variant;

namespace {

constexpr std::int32_t kIconCritical = 16;
constexpr std::int32_t kIconExclamation = 48;
constexpr std::int32_t kOkOnly = 0;

ZcfWriterFactory& writerFactory() {
  static ZcfWriterFactory factory;
  return factory;
}

std::string text(int id) { return LoadString(id).value_or(std::string()); }

void show(const Variant& message, std::int32_t icon) {
  com::guard([&] { MessageHelper().ShowMessage(message, icon, kOkOnly); });
}

// Read-only: the file exists and no write permission bit is set. The bits, not access(),
// decide, since root passes every access check.
bool isReadOnly(const std::string& fileName) {
  std::error_code ec;
  auto status = std::filesystem::status(fileName, ec);
  if (ec || !std::filesystem::exists(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

}  // namespace

ZcfWriterFactory setZcfWriterFactory(ZcfWriterFactory factory) {
  std::swap(writerFactory(), factory);
  return factory;
}

std::string FillTextArgs(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string out;
  auto next = arguments.begin();
  std::size_t from = 0;
  for (std::size_t at = text.find("%s"); at != std::string_view::npos && next != arguments.end();
       at = text.find("%s", from)) {
    out.append(text.substr(from, at - from));
    out.append(*next++);
    from = at + 2;
  }
  out.append(text.substr(from));
  return out;
}

bool SaveZcfFile(com::Ptr<com::Object>& fileDialog, ui::Panel* statusPanel,
                 const com::Ptr<qx740lib::DeviceConnection>& connection, bool saveAs, std::int32_t& lastStatusIndex,
                 ui::Menu* menu1, ui::Menu* menu2, ui::CommandButton* button1, ui::CommandButton* button2,
                 ui::SSTab* tabControl) {
  ModuleState& state = State();
  if (!connection || !com::guardOr(com::Ptr<qx740::DaxNode>(), [&] { return connection->get_DaxNode(); })) {
    show(Variant(std::int32_t(5037)), kIconCritical);
    return false;
  }
  if (!com::guardOr(false, [&] { return connection->get_IsConnected(); })) {
    show(Variant(std::int32_t(5038)), kIconCritical);
    return false;
  }

  // The previous file is offered again only to the device it was chosen for, online or not:
  // an offline model must never be offered another device's file to overwrite.
  // A model that names no device (ZCF data without a file, a node without its number) has no
  // identity to match: it is never offered a previous file.
  const std::string key = com::guardOr(std::string(), [&] {
    if (connection->IsZcf() && connection->ZcfFileName().empty()) return std::string();
    return connection->DeviceKey();
  });
  if (saveAs || key.empty() || key != state.zcfNodeKey) state.zcfFileName.clear();

  std::string fileName = state.zcfFileName;
  bool chosen = false;
  if (auto error = com::guard([&] {
        PluginHelper().SelectZcfFile(fileDialog, kZcfModel, saveAs, 0, fileName, chosen);
      })) {
    chosen = false;
  }
  if (!chosen) return false;
  state.zcfFileName = fileName;
  state.zcfNodeKey = key;

  com::guard([&] { SetStatusPanelText(stSaving, lastStatusIndex, statusPanel, fileName); });

  if (isReadOnly(fileName)) {
    show(Variant(FillTextArgs(text(5106), {fileName})), kIconExclamation);
    return false;
  }

  // The pointer is restored before any message.
  std::optional<ui::HourglassPointer> busy(std::in_place);
  ui::DoEvents();
  if (!com::guardOr(false, [&] { return connection->get_IsConnected(); })) {
    busy.reset();
    show(Variant(std::int32_t(5038)), kIconCritical);
    return false;
  }

  com::Ptr<maker::ZcfWriter> writer;
  auto made = com::guard([&] {
    auto& factory = writerFactory();
    writer = factory ? factory() : com::make<maker::ZcfWriter>();
  });
  if (!writer) {
    const com::Error error = made ? *made : com::Error(com::vbErrCantCreate, com::vbErrorDescription(com::vbErrCantCreate));
    std::string message = MessageHelper().FormatArg(text(5042), Variant(error.number()));
    busy.reset();
    show(Variant(FillTextArgs(message, {error.description()})), kIconCritical);
    return false;
  }

  // The caller's controls rest while the writer works; the tab control is enabled afterwards
  // whatever it was before.
  const bool menu1Was = menu1 && menu1->get_Enabled();
  const bool menu2Was = menu2 && menu2->get_Enabled();
  const bool button1Was = button1 && button1->get_Enabled();
  const bool button2Was = button2 && button2->get_Enabled();
  if (menu1) menu1->put_Enabled(false);
  if (menu2) menu2->put_Enabled(false);
  if (button1) button1->put_Enabled(false);
  if (button2) button2->put_Enabled(false);
  if (tabControl) tabControl->put_Enabled(false);

  std::int32_t result = 0;
  auto failed = com::guard([&] {
    com::Ptr<maker::IZcfConnection> source = connection;
    auto revision = connection->get_Revision();
    if (!revision) com::Raise(com::vbErrObjectNotSet, "The device has no revision");
    const auto count = static_cast<std::int16_t>(revision->get_NCIs());
    writer->SaveFile(source, fileName, count, result);
  });
  writer.reset();

  if (menu1) menu1->put_Enabled(menu1Was);
  if (menu2) menu2->put_Enabled(menu2Was);
  if (button1) button1->put_Enabled(button1Was);
  if (button2) button2->put_Enabled(button2Was);
  if (tabControl) tabControl->put_Enabled(true);

  busy.reset();
  if (failed || result != 0) {
    const std::string why = failed ? failed->description() : com::vbErrorDescription(result);
    show(Variant(FillTextArgs(text(5053), {fileName, why})), kIconCritical);
    return false;
  }
  return true;
}

}  // namespace LNS_CEA_QX740r03_CTL

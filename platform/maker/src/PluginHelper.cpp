/*
 * Gives plug-ins help file paths under the data folder's Help folder, reads and writes a device
 * name kept in one network variable of a node, and shows the dialog for choosing a ZCF file.
 * GetDeviceName and SetDeviceName both find that variable through nameVariable, and report a
 * device without it as ok false rather than raising.
 */
#include "maker/PluginHelper.h"

#include "registry/registry.h"
#include "ui/seams.h"

namespace maker {

namespace {

// Finds the node's variable whose name matches kDeviceNameVariable, ignoring case; a null node
// raises vbErrObjectNotSet, and a node without a collection or a match gives null.
com::Ptr<I709NetworkVariable> nameVariable(const com::Ptr<I709Node>& node) {
  if (!node) com::Raise(com::vbErrObjectNotSet);
  auto variables = node->get_NetworkVariables();
  if (!variables) return nullptr;
  // The node's collection keys its variables by index, not by name: go through it. A device
  // without the variable simply has no name here.
  com::Ptr<I709NetworkVariable> found;
  // An error raised while enumerating is caught here and dropped, so the result is whatever was
  // found before it.
  com::guard([&] {
    com::forEach(variables->get_NewEnum(), [&](const com::Variant& item) {
      if (found) return;
      auto nv = item.as<I709NetworkVariable>();
      if (nv && com::iequals(nv->get_Name(), PluginHelper::kDeviceNameVariable)) found = nv;
    });
  });
  return found;
}

}  // namespace

PluginHelper::~PluginHelper() = default;

std::string PluginHelper::HelpFolder() { return reg::DataFolder() + "/Help"; }

std::string PluginHelper::HelpFilePath(std::string_view fileName) {
  // Refusing separators, "." and ".." keeps the path inside the Help folder.
  if (fileName.empty() || com::hasPathSeparator(fileName) || fileName == "." || fileName == "..") {
    com::Raise(com::vbErrInvalidCall, "Not a help file name: \"" + std::string(fileName) + "\"");
  }
  return HelpFolder() + "/" + std::string(fileName);
}

void PluginHelper::GetDeviceName(const com::Ptr<I709Node>& node, std::string& name, std::int32_t&, bool& ok) {
  ok = false;
  auto nv = nameVariable(node);
  if (!nv) return;
  const com::Variant value = nv->get_Value();
  std::string text;
  // A byte value is cut at its first zero: the bytes "AHU 1", 0, "x" give "AHU 1".
  if (value.isArray()) {
    auto bytes = value.toBytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == 0) {
        bytes.resize(i);
        break;
      }
    }
    text = com::fromAnsi(bytes);
  } else {
    text = value.toString();
  }
  name = text;
  ok = true;
}

void PluginHelper::SetDeviceName(const com::Ptr<I709Node>& node, std::string_view name, std::int32_t&, bool& ok) {
  ok = false;
  auto nv = nameVariable(node);
  if (!nv) return;
  auto bytes = com::toAnsi(name);
  const std::int32_t length = nv->get_Length();
  // There must be room for a closing zero: in a 31-byte variable a 30-byte name is written and a
  // 31-byte one is refused.
  if (length <= 0 || bytes.size() >= static_cast<std::size_t>(length)) return;
  // Zeros fill the variable to its full length.
  bytes.resize(static_cast<std::size_t>(length), 0);
  nv->put_Value(com::Variant(com::Array::bytes(std::move(bytes))));
  ok = true;
}

void PluginHelper::SelectZcfFile(com::Ptr<com::Object>&, std::string_view model, bool saveAs, std::int32_t mode,
                                 std::string& fileName, bool& ok) {
  ok = false;
  if (mode != 0 && mode != 1) com::Raise(com::vbErrInvalidCall, "Unknown ZCF file dialog mode " + std::to_string(mode));
  ui::FileDialogRequest request;
  request.save = mode == 0;
  request.title = std::string(mode == 0 ? "Save " : "Open ") + std::string(model) + " Configuration File";
  request.filter = std::string(model) + " Configuration Files (*.zcf)|*.zcf|All Files (*.*)|*.*";
  request.filterIndex = 1;
  request.defaultExt = "zcf";
  // A Save As, or no earlier name, starts in the data folder; otherwise the dialog opens on the
  // earlier file's folder and name.
  if (!saveAs && !fileName.empty()) {
    auto [folder, file] = com::splitPath(fileName);
    request.initDir = folder;
    request.fileName = file;
  } else {
    request.initDir = reg::DataFolder();
  }
  const ui::FileDialogResult chosen = ui::ShowFileDialog(request);
  // A cancelled dialog or an empty choice leaves fileName unchanged.
  if (!chosen.ok || chosen.fileName.empty()) return;
  fileName = chosen.fileName;
  ok = true;
}

}  // namespace maker

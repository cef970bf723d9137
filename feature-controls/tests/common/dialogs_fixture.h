#pragma once
// What the dialog tests share: the controller's revision, ZCF data of a default controller, a
// recorder that also keeps the file a save dialog proposes, and pictures of the dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "QX740Ctl.h"
#include "maker/ZcfWriter.h"
#include "qx740/layout/image.h"
#include "qx740lib/DeviceCache.h"
#include "qx740lib/DeviceConnection.h"
#include "qxrevision/Revision.h"
#include "ui/form.h"
#include "ui/testing/recorder.h"

namespace dialogs_test {

inline com::Ptr<IQXRevision> revision() { return com::make<qxrevision::Revision>(); }

// The configuration of a default controller (with the description applied) as a ZCF file holds it.
inline maker::ZcfContents zcfContents(std::string_view location, std::string_view description = {}) {
  qx740::layout::ControllerImage image(location);
  image.apply(description);
  maker::ZcfContents contents;
  contents.programId = revision()->get_ProgramID();
  for (const auto& v : image.variables())
    if (v.config) contents.values.emplace_back(v.name, v.bytes);
  return contents;
}

inline com::Ptr<qx740lib::DeviceConnection> zcfConnection(std::string_view location, const std::string& fileName) {
  return com::make<qx740lib::DeviceConnection>(zcfContents(location), fileName, revision());
}

// A device model over ZCF data (offline).
inline com::Ptr<qx740lib::DeviceCache> zcfCache(std::string_view location, std::string_view description = {},
                                                const std::string& fileName = "offline.zcf") {
  auto connection = com::make<qx740lib::DeviceConnection>(zcfContents(location, description), fileName, revision());
  return com::make<qx740lib::DeviceCache>(connection, LNS_CEA_QX740r03_CTL::Resources());
}

inline std::string home() { return std::getenv("LONPLUG_HOME"); }

// Keeps what each file dialog proposed: the folder and name joined, or "" for none.
class ProposalRecorder : public ui::testing::Recorder {
public:
  std::vector<std::string> proposals;
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest& request) override {
    proposals.push_back(request.fileName.empty() ? std::string() : request.initDir + "/" + request.fileName);
    return Recorder::fileDialog(request);
  }
};

// Pictures of the dialogs go into the folder LONPLUG_DIALOG_PICTURES names (made when missing),
// else into the test's data folder.
inline void picture(ui::Form& form, const std::string& name) {
  const char* folder = std::getenv("LONPLUG_DIALOG_PICTURES");
  const std::filesystem::path dir = folder && *folder ? std::filesystem::path(folder) : std::filesystem::path(home());
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string why;
  const std::string path = (dir / (name + ".png")).string();
  ASSERT_TRUE(ui::SavePicturePng(form.window(), path, &why)) << why;
  EXPECT_GT(std::filesystem::file_size(path, ec), 0u);
}

}  // namespace dialogs_test

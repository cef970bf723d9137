#pragma once
// The plug-in program started inside a benchmark program, as its launch benchmarks drive it.
#include <functional>

#include "com/com.h"
#include "plugin_program/LNSPlugInAPI.h"
#include "ui/seams.h"

namespace bench {

// Answers the exit question after the service window's close with No, silently: the program
// stays, and the next launch finds no window open.
class StayOpen : public ui::Seams {
public:
  int msgBox(const ui::MsgBoxRequest&) override { return ui::vbNo; }
  ui::FileDialogResult fileDialog(const ui::FileDialogRequest&) override { return {}; }
  void sleep(std::uint32_t) override {}
  void showHelp(const ui::HelpRequest&) override {}
};

// Runs the benchmarks offscreen in a temporary data folder, with the Object Server stand-in and
// the service window's double registered and the plug-in program started in this process.
// `networks` then makes the networks; `api` is made after them and let go before the end.
int runWithPluginProgram(int argc, char** argv, const char* program, const std::function<void()>& networks,
                         com::Ptr<plugin_program::LNSPlugInAPI>& api);

}  // namespace bench

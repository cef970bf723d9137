#include "plugin_program/MMain.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <utility>

#include "com/text.h"
#include "files/files.h"
#include "ipc/ipc.h"
#include "lns/lns.h"
#include "plugin_program/DeviceProfile.h"
#include "plugin_program/ProcessState.h"
#include "plugin_program/Registration.h"
#include "plugin_program/fRegisterPlugIn.h"
#include "ui/application.h"
#include "ui/form.h"

namespace plugin_program {

com::Ptr<com::Collection> cCPsRefNVsCol;

namespace {

RegistrationRoutines g_registration;
ProcessEnd g_processEnd = nullptr;
bool g_ended = false;

std::string trimmedLower(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  std::string r = s.substr(first, last - first + 1);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

void repairedLine(const std::string& what) {
  if (!what.empty()) std::cerr << Profile().plugInName << ": " << what << std::endl;
}

// The switch run of a command line: true with the action's success when the whole line is a
// switch, false when it is none.
bool runSwitch(const std::string& line, bool& succeeded) {
  if (line == "/regplugin") {
    repairedLine(RepairHalfRegistration());
    succeeded = CallRegisterPlugIn(false);
    return true;
  }
  static const std::pair<const char*, std::int32_t> kDeregister[] = {
      {"/deregplugin", 0},
      {"/deregplugin /deregmode:-1", -1},
      {"/deregplugin /deregmode:0", 0},
      {"/deregplugin /deregmode:1", 1},
  };
  for (const auto& [text, mode] : kDeregister) {
    if (line == text) {
      repairedLine(RepairHalfRegistration());
      succeeded = CallDeregisterPlugIn(mode, false);
      return true;
    }
  }
  return false;
}

// One line on the error stream: an installer's log tells why a switch run ended with 1.
void failureLine(std::string why) {
  if (why.empty()) why = "failed";
  std::replace(why.begin(), why.end(), '\r', ' ');
  std::replace(why.begin(), why.end(), '\n', ' ');
  std::cerr << Profile().plugInName << ": " << why << std::endl;
}

void usageLine(const std::string& commandLine) {
  const std::string program = ui::AppEXEName();
  std::cerr << program << ": \"" << files::Echo(com::Trim(commandLine)) << "\" is no switch of this program\n"
            << "usage: " << program << " [/regplugin | /deregplugin [/deregmode:-1|0|1] | /regserver | /unregserver]\n"
            << "  with no switch it opens its registration window" << std::endl;
}

}  // namespace

int Main(const std::string& commandLine, bool startedByCom) {
  ui::SetAppTitle(Profile().plugInName);
  SetCommandLine(commandLine);
  if (!startedByCom) {
    // An installer runs the switches: it learns the outcome from the exit status, and no window
    // ever waits for a human.
    bool succeeded = false;
    bool isSwitch = false;
    if (auto failed = com::guard([&] { isSwitch = runSwitch(trimmedLower(commandLine), succeeded); })) {
      failureLine(failed->description());
      return 1;
    }
    if (isSwitch && !succeeded) failureLine(RegistrationFailure());
    if (isSwitch) return succeeded ? 0 : 1;
    // With no display nobody could close the registration window: any word that makes no
    // switch would leave the caller waiting for ever, so it hears of its mistake instead. An
    // empty line is a person's start.
    if (ui::headless() && !com::Trim(commandLine).empty()) {
      usageLine(commandLine);
      return kUsageError;
    }
    ShowRegisterWindow();
  }
  g_LaunchFailed = false;
  BuildCPAsNVMap();
  BuildSelfDocMap();
  CreateCPsRefNVsCol();
  return kServe;
}

void CreateCPsRefNVsCol() { cCPsRefNVsCol = com::make<com::Collection>(); }

void ClearCPsRefNVsCol() {
  if (cCPsRefNVsCol) {
    std::vector<com::Variant> items;
    com::guard([&] {
      for (std::int32_t i = 1; i <= cCPsRefNVsCol->Count(); ++i) items.push_back(cCPsRefNVsCol->Item(com::Variant(i)));
    });
    for (const auto& item : items) {
      com::guard([&] { cCPsRefNVsCol->Remove(com::Variant(com::getProperty(item.toObject(), "Name").toString())); });
    }
  }
  cCPsRefNVsCol.reset();
}

RegistrationRoutines setRegistrationRoutines(RegistrationRoutines routines) {
  return std::exchange(g_registration, std::move(routines));
}

bool CallRegisterPlugIn(bool showMessages) {
  return g_registration.registerPlugIn ? g_registration.registerPlugIn(showMessages) : RegisterPlugIn(showMessages);
}

bool CallDeregisterPlugIn(std::int32_t mode, bool showMessages) {
  return g_registration.deregisterPlugIn ? g_registration.deregisterPlugIn(mode, showMessages)
                                         : DeregisterPlugIn(mode, showMessages);
}

ProcessEnd setProcessEnd(ProcessEnd end) { return std::exchange(g_processEnd, end); }

void EndProcess(int code) {
  g_ended = true;
  if (g_processEnd)
    g_processEnd(code);
  else
    ipc::EndProcess(code);
}

bool ProcessEnded() { return g_ended; }

bool Ending() { return g_ended || ui::EndSignal() != 0; }

std::string EndedReason(const std::string& work) {
  const int signal = ui::EndSignal();
  const std::string how = signal ? " was ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")"
                                 : " has ended";
  return Profile().plugInName + how + " before " + work + " was done";
}

void StopIfEnding() {
  if (Ending()) com::Raise(ipc::RPC_E_DISCONNECTED, EndedReason("the command"), Profile().plugInName);
}

}  // namespace plugin_program

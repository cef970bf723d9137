/*
 * Registers an object under the service window's class ID that records each StartApp in
 * process-wide lists, and in orbiq-double.log when LONPLUG_HOME is set, then raises the set error
 * or opens a window captioned with the description. RunFullAppView counts its calls and shows that
 * window. Closing the window, by ExitApp or as the user would, unloads it, and the unload raises
 * OnAppExit. The factory keeps a weak reference to the newest object so tests can reach and close
 * it.
 */
#include "orbiq_double.h"

#include <cstdlib>
#include <fstream>

#include "com/classes.h"
#include "ui/form.h"

namespace orbiq_double {

namespace {

class Window : public ui::Form {
public:
  Window() : ui::Form("OrbiqDouble") {}
  std::function<void()> ended;

protected:
  void Form_Unload(bool&) override {
    if (auto f = std::move(ended)) f();
  }
};

class Double : public IOrbiqServerApi {
public:
  ~Double() override {
    // The window's callback captures this, so it is cleared before this object goes away.
    if (window_) window_->ended = nullptr;
  }

  bool StartApp(com::Ptr<com::Object>& oLnsAppDevice, com::Ptr<com::Object>& oLnsSystem, float& sLnsObjSvrVersion,
                bool& bSupportsFileType2Config, std::string& sPlugInDescription, std::string& sNVDeviceNameAddress,
                com::Ptr<com::Object>& cCPsRefNVsCol, bool& bIsLNSPI) override {
    starts().push_back(StartCall{oLnsAppDevice, oLnsSystem, cCPsRefNVsCol, sLnsObjSvrVersion, bSupportsFileType2Config,
                                 bIsLNSPI, sPlugInDescription, sNVDeviceNameAddress});
    if (const char* home = std::getenv("LONPLUG_HOME")) {
      std::ofstream(std::string(home) + "/orbiq-double.log", std::ios::app)
          << "StartApp " << sPlugInDescription << "\n";
    }
    if (raiseOnStart()) throw *raiseOnStart();
    // A second StartApp while a window exists answers false and opens nothing; it is still
    // recorded, and a set error is raised first.
    if (window_) return false;
    window_ = com::make<Window>();
    window_->put_Caption(sPlugInDescription);
    window_->ended = [this] { OnAppExit.raise(); };
    window_->Load();
    return true;
  }
  std::int32_t RunFullAppView() override {
    ++runFullAppViews();
    if (window_) window_->Show();
    return 0;
  }
  bool IsPlugInExist(std::string&) override { return false; }
  void ExitApp() override { unload(ui::vbFormCode); }
  void close() { unload(ui::vbFormControlMenu); }

private:
  // As the service window's end: the window goes, and leaves the window list with it.
  void unload(int reason) {
    auto window = window_;
    // Nothing happens without a loaded window; the pointer is dropped only when the unload
    // actually took the window away.
    if (!window || !window->loaded()) return;
    window->Unload(reason);
    if (!window->loaded()) window_.reset();
  }

  com::Ptr<Window> window_;
};

// Weak, so the tests' lookup does not keep a released object alive.
std::weak_ptr<Double> g_last;

}  // namespace

std::vector<StartCall>& starts() {
  static std::vector<StartCall> v;
  return v;
}
std::int32_t& runFullAppViews() {
  static std::int32_t n = 0;
  return n;
}
std::optional<com::Error>& raiseOnStart() {
  static std::optional<com::Error> e;
  return e;
}
com::Ptr<IOrbiqServerApi> last() { return g_last.lock(); }
void closeWindow() {
  if (auto d = g_last.lock()) d->close();
}

}  // namespace orbiq_double

LONPLUG_COMPONENT(com::ClassInfo{kOrbiqServerCLSID, "LNSPindleD5Proxy.IOrbiqServer", [] {
                                   auto d = com::make<orbiq_double::Double>();
                                   orbiq_double::g_last = d;
                                   return com::Ptr<com::Object>(d);
                                 }})

/*
 * Keeps one run's values in a function-local static RunValues, made on first use, so every getter
 * and setter shares one set. Each value starts as if there were no run: null references, version
 * -1, false flags, empty texts. The two main-window pointers are plain globals beside it.
 */
#include "MMain.h"

#include "lns/device.h"
#include "lns/system.h"
#include "lnsnetlink/CPelNetNode.h"

namespace LNSPindleD5Proxy {

com::Ptr<IPindleMainForm> g_oMainForm;
com::Ptr<FMainOrbiq> g_frmMain;

namespace {
struct RunValues {
  com::Ptr<lns::AppDevice> lnsAppDevice;
  com::Ptr<lns::System> lnsSystem;
  // -1 stands for no run; IsLnsVersion32 is false for it.
  float lnsObjSvrVersion = -1.0f;
  bool supportsFileType2Config = false;
  std::string sessionPlugInDescription;
  std::string nvDeviceNameAddress;
  com::Ptr<com::Collection> cpsRefNVsCol;
  bool isLNSPI = false;
  com::Ptr<LnsNetLink::CPelNetNode> currentNetNode;
};

RunValues& run() {
  static RunValues values;
  return values;
}
}  // namespace

com::Ptr<lns::AppDevice> get_LnsAppDevice() { return run().lnsAppDevice; }
void putref_LnsAppDevice(const com::Ptr<lns::AppDevice>& device) { run().lnsAppDevice = device; }
com::Ptr<lns::System> get_LnsSystem() { return run().lnsSystem; }
void putref_LnsSystem(const com::Ptr<lns::System>& system) { run().lnsSystem = system; }
float get_LnsObjSvrVersion() { return run().lnsObjSvrVersion; }
void put_LnsObjSvrVersion(float version) { run().lnsObjSvrVersion = version; }
bool get_SupportsFileType2Config() { return run().supportsFileType2Config; }
void put_SupportsFileType2Config(bool value) { run().supportsFileType2Config = value; }
std::string get_SessionPlugInDescription() { return run().sessionPlugInDescription; }
void put_SessionPlugInDescription(const std::string& value) { run().sessionPlugInDescription = value; }
std::string get_NVDeviceNameAddress() { return run().nvDeviceNameAddress; }
void put_NVDeviceNameAddress(const std::string& value) { run().nvDeviceNameAddress = value; }
com::Ptr<com::Collection> get_CPsRefNVsCol() { return run().cpsRefNVsCol; }
void putref_CPsRefNVsCol(const com::Ptr<com::Collection>& col) { run().cpsRefNVsCol = col; }
bool get_IsLNSPI() { return run().isLNSPI; }
void put_IsLNSPI(bool value) { run().isLNSPI = value; }
// The node is stored as the adapter class and queried as an I709Node on each read.
com::Ptr<I709Node> get_CurrentNetNode() { return com::query<I709Node>(run().currentNetNode); }
void putref_CurrentNetNode(const com::Ptr<LnsNetLink::CPelNetNode>& node) { run().currentNetNode = node; }

// Traced: a version of 3.1 gives false, 3.2 gives true, and -1 gives false.
bool IsLnsVersion32() { return 3.2f <= get_LnsObjSvrVersion(); }

}  // namespace LNSPindleD5Proxy

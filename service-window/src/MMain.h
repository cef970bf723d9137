#pragma once
// The process-wide values of a run of the service window and the two references to its main
// window. One set per process: every IOrbiqServer object and every class of the library reads
// them here, and the last StartApp that ran decides them.
#include <string>

#include "com/com.h"

namespace lns {
class AppDevice;
class System;
}  // namespace lns

namespace LnsNetLink {
class CPelNetNode;
}  // namespace LnsNetLink

class I709Node;

namespace LNSPindleD5Proxy {

class IPindleMainForm;
class FMainOrbiq;

// The values of the run: each has a getter and a setter and nothing else.
com::Ptr<lns::AppDevice> get_LnsAppDevice();
void putref_LnsAppDevice(const com::Ptr<lns::AppDevice>& device);
com::Ptr<lns::System> get_LnsSystem();
void putref_LnsSystem(const com::Ptr<lns::System>& system);
// The Object Server's version as a number (3.2 for 3.2); -1 while there is no run.
float get_LnsObjSvrVersion();
void put_LnsObjSvrVersion(float version);
bool get_SupportsFileType2Config();
void put_SupportsFileType2Config(bool value);
// The plug-in description: the main window's caption and the title of help messages.
std::string get_SessionPlugInDescription();
void put_SessionPlugInDescription(const std::string& value);
// The network variable that holds the physical device name.
std::string get_NVDeviceNameAddress();
void put_NVDeviceNameAddress(const std::string& value);
com::Ptr<com::Collection> get_CPsRefNVsCol();
void putref_CPsRefNVsCol(const com::Ptr<com::Collection>& col);
// The LNS flag that the attach hands to CPluginServer.SetCurrentPlugin.
bool get_IsLNSPI();
void put_IsLNSPI(bool value);
// The node adapter of the current device, set by the attach; read back as an I709Node.
com::Ptr<I709Node> get_CurrentNetNode();
void putref_CurrentNetNode(const com::Ptr<LnsNetLink::CPelNetNode>& node);

// True when the run's Object Server is version 3.2 or later.
bool IsLnsVersion32();

// The main window as the main-window interface and as a window; Nothing when none is loaded or
// the last one has ended.
extern com::Ptr<IPindleMainForm> g_oMainForm;
extern com::Ptr<FMainOrbiq> g_frmMain;

}  // namespace LNSPindleD5Proxy

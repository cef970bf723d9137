#pragma once
// How other components reach the programmable controller's device plug-in: by ProgID (the
// plug-in server) or by its fixed class identifier (the status display). Its default interface
// is late bound: UpdateActiveDevice(vActiveDevice) through com::callMethod.
namespace LNS_CEA_QX740r03_PI {

inline constexpr const char* kModProgID = "LNSPelMod_80009C5200030403_Def.Mod";
inline constexpr const char* kModCLSID = "{37C701B4-7997-4667-94DA-FD2AF71E76D9}";

}  // namespace LNS_CEA_QX740r03_PI

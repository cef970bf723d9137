#pragma once
// The library-wide values of the last InitDevice, shared by every object of the library, and
// two conversions.
#include <string>

#include "com/com.h"
#include "lns/lns.h"

namespace LnsNetLink {

void SetObjSvrVersion(float version);
bool IsObjSvr32OrLater();

void SetLnsSystem(const com::Ptr<lns::System>& system);
com::Ptr<lns::System> GetLnsSystem();
void SetLnsAppDevice(const com::Ptr<lns::AppDevice>& device);
com::Ptr<lns::AppDevice> GetLnsAppDevice();
void SetSupportsFileType2(bool value);
bool GetSupportsFileType2();
void SetCPsRefNVsCol(const com::Ptr<com::Collection>& col);
com::Ptr<com::Collection> GetCPsRefNVsCol();

// The device the library works on; error 91 when none is set.
com::Ptr<lns::AppDevice> RequireAppDevice();

// Which node's InitDevice set the values (null: none). A node that ends resets the values only
// when it is this one, so releasing an old node after a new one was attached keeps the new
// device's values.
void SetGlobalsOwner(const void* node);
const void* GetGlobalsOwner();
// Version -1, no system, no device, no owner; the file-type-2 flag and the referenced
// properties keep their values.
void ResetGlobals();

// Upper-case hexadecimal digits of a byte array, two per byte; "" when it is not one.
std::string BinToHex(const com::Variant& bytes);
// The text's ANSI bytes and a terminating zero byte, as a byte array from index 0; the empty
// text when the conversion fails.
com::Variant StrToBytStr(const std::string& text);

}  // namespace LnsNetLink

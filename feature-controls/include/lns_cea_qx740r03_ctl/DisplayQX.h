#pragma once
// How hosts reach the status display control: by ProgID or class identifier, then through
// I709DevicePluginDisplay; its default interface _DisplayQX has one member.
#include "com/com.h"

namespace LNS_CEA_QX740r03_CTL {

inline constexpr const char* kDisplayQXProgID = "LNS_CEA_QX740r03_CTL.DisplayQX";
inline constexpr const char* kDisplayQXCLSID = "{5E0C7A31-9B44-4F2D-A6E8-3C71D0B29F54}";

class _DisplayQX : public virtual com::Object {
public:
  ~_DisplayQX() override;
  // Lays out the Inputs tab.
  virtual void ResizeInputsTab() = 0;
};

}  // namespace LNS_CEA_QX740r03_CTL

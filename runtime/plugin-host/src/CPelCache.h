#pragma once
// Plug-in lookup by the ProgID scheme, and the per-server cache of plug-ins found.
#include <cstdint>
#include <string>

#include "com/com.h"
#include "interfaces/i709.h"

namespace LnsPlugHost {

class CPelFactory : public I709PluginFactory {
public:
  com::Ptr<I709DevicePlugin> GetDevicePlugIn(std::string& sProgramID) override;
  bool get_UseLnsPrefix() const { return m_useLnsPrefix; }
  void put_UseLnsPrefix(bool value) { m_useLnsPrefix = value; }

  // The candidate ProgID of a level (0 Mod, 1 Dev, 2 MPf, 3 Mfr) and variant (0 Def, 1 Tech,
  // 2 OEM, 3 "Gen "), before the digit of the Gen forms.
  static std::string BuildProgID(const std::string& programId, int level, int variant);

private:
  com::Ptr<I709DevicePlugin> TryCreatePlugin(const std::string& progId, bool& found);
  bool m_useLnsPrefix = false;
};

class CPelCache : public virtual com::Object {
public:
  ~CPelCache() override;
  bool get_UseLnsPrefix() const { return m_useLnsPrefix; }
  void put_UseLnsPrefix(bool value) { m_useLnsPrefix = value; }
  com::Ptr<I709DevicePlugin> GetPlugin(const std::string& sProgramID);
  void ClearCache();
  std::int32_t Count() const { return m_plugins->Count(); }
  com::Ptr<com::IEnumVARIANT> NewEnum() const { return m_plugins->NewEnum(); }

private:
  com::Ptr<com::Collection> m_plugins = com::make<com::Collection>();
  bool m_useLnsPrefix = false;
};

}  // namespace LnsPlugHost

/*
 * Looks up a device plug-in for a program ID by building candidate ProgIDs in a fixed order and
 * taking the first that creates an object answering as a device plug-in. The cache keeps each hit
 * by program ID. Level 0 is always tried; levels 1 to 3 are tried only when the ID starts with 8
 * or 9. Within a level, the Def, Tech and OEM variants come before five numbered Gen forms.
 */
#include "CPelCache.h"

#include "com/classes.h"

namespace LnsPlugHost {

namespace {
const char* const kLevelWords[] = {"Mod", "Dev", "MPf", "Mfr"};
const char* const kVariantWords[] = {"Def", "Tech", "OEM", "Gen "};
}  // namespace

std::string CPelFactory::BuildProgID(const std::string& programId, int level, int variant) {
  std::string part;
  switch (level) {
    case 0: part = programId; break;
    case 1:
    case 2: part = com::Mid(programId, 2, 9); break;
    default: part = com::Mid(programId, 2, 5); break;
  }
  const std::string word = kLevelWords[level];
  // Level 0, variant 0 for ID X gives "CEAPelMod_X_Def.Mod". The Gen variant's space is later
  // replaced by a digit, giving "..._Gen1.Mod" through "..._Gen5.Mod".
  return "CEAPel" + word + "_" + part + "_" + kVariantWords[variant] + "." + word;
}

com::Ptr<I709DevicePlugin> CPelFactory::TryCreatePlugin(const std::string& progId, bool& found) {
  found = false;
  com::Ptr<I709DevicePlugin> plugin;
  // Creation failures are caught here, so a missing ProgID only means not found and the search
  // goes on.
  com::guard([&] {
    auto object = com::CreateObject(progId);
    plugin = com::query<I709DevicePlugin>(object);
    // An object that is no device plug-in is released here, as `object` goes.
  });
  found = plugin != nullptr;
  return plugin;
}

com::Ptr<I709DevicePlugin> CPelFactory::GetDevicePlugIn(std::string& sProgramID) {
  const std::string first = com::Left(sProgramID, 1);
  const bool deeperLevels = first == "8" || first == "9";
  for (int level = 0; level < 4; ++level) {
    if (level > 0 && !deeperLevels) break;
    for (int variant = 0; variant < 4; ++variant) {
      std::string progId = BuildProgID(sProgramID, level, variant);
      // Swaps the leading "CEA" for "LNS", e.g. "LNSPelMod_X_Def.Mod".
      if (m_useLnsPrefix) progId.replace(0, 3, "LNS");
      const int forms = variant == 3 ? 5 : 1;
      for (int digit = 1; digit <= forms; ++digit) {
        std::string candidate = progId;
        if (variant == 3) candidate = com::ReplaceFirst(progId, " ", std::to_string(digit));
        bool found = false;
        auto plugin = TryCreatePlugin(candidate, found);
        if (found) return plugin;
      }
    }
  }
  return nullptr;
}

CPelCache::~CPelCache() { m_plugins->Clear(); }

com::Ptr<I709DevicePlugin> CPelCache::GetPlugin(const std::string& sProgramID) {
  // The cache is keyed by program ID alone, so a hit is returned whatever the prefix setting is
  // now.
  if (auto hit = m_plugins->TryItem(com::Variant(sProgramID))) return hit->as<I709DevicePlugin>();
  auto factory = com::make<CPelFactory>();
  factory->put_UseLnsPrefix(m_useLnsPrefix);
  std::string programId = sProgramID;
  auto plugin = factory->GetDevicePlugIn(programId);
  factory.reset();
  if (plugin) {
    // A plug-in that cannot be stored is still handed out, uncached.
    com::guard([&] { m_plugins->Add(com::Variant(plugin), com::Variant(sProgramID)); });
  }
  return plugin;
}

void CPelCache::ClearCache() {
  m_plugins->Clear();
  m_plugins = com::make<com::Collection>();
}

}  // namespace LnsPlugHost

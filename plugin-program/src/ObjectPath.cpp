#include "plugin_program/ObjectPath.h"

#include <cctype>
#include <charconv>

#include "com/error.h"
#include "com/locale.h"
#include "com/text.h"
#include "lns/lns.h"
#include "plugin_program/ProcessState.h"

namespace plugin_program {

std::vector<std::string> g_ObjectPath;
std::int16_t g_ObjectPathCount = 0;

namespace {

// Bytes of the UTF-8 character that starts at s[i].
std::size_t charLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - i);
}

// The leading number of a text: blanks skipped, then a sign, digits, a point and digits, and an
// exponent, up to the first character that cannot continue it; 0 when there is none.
double leadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string t;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) t += s[i++];
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) t += s[i++], digits = true;
  if (i < s.size() && s[i] == '.') {
    t += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) t += s[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string e = "e";
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) e += s[j++];
      t += e;
    }
  }
  // from_chars reads the '.' point whatever the process locale; it takes no '+'.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  double value = 0;
  std::from_chars(first, t.data() + t.size(), value);
  return value;
}

// A whole 16-bit number as CInt makes it: halves to the even neighbour, overflow (6) outside.
std::int16_t toInteger(double value) { return com::Variant(value).toInteger(); }

template <class Collection>
com::Ptr<com::Object> itemByKey(const com::Ptr<Collection>& items, const std::string& key) {
  return items ? items->tryItem(com::Variant(key)) : nullptr;
}

com::Ptr<lns::Subsystem> subsystem(const std::string& key) {
  if (!g_System) return nullptr;
  return std::dynamic_pointer_cast<lns::Subsystem>(itemByKey(g_System->get_Subsystems(), key));
}

com::Ptr<lns::AppDevice> appDevice(const std::string& subsystemKey, const std::string& deviceKey) {
  auto sub = subsystem(subsystemKey);
  if (!sub) return nullptr;
  return std::dynamic_pointer_cast<lns::AppDevice>(itemByKey(sub->get_AppDevices(), deviceKey));
}

com::Ptr<com::Object> lateBound(const com::Ptr<com::Object>& object, std::string_view name) {
  auto dispatch = com::query<com::IDispatch>(object);
  if (!dispatch) return nullptr;
  com::Args args;
  return dispatch->Invoke(name, com::DispKind::PropertyGet, args).toObject();
}

com::Ptr<com::Object> resolve(std::int16_t classId) {
  std::int16_t n = g_ObjectPathCount;
  // Element k's key; an element before the first (a path too short) is the empty text.
  auto key = [](std::int32_t k) {
    if (k < 1) return std::string();
    auto part = static_cast<std::int16_t>(k);
    bool keyFlag = true;
    return GetPathPart(part, keyFlag);
  };
  // Members A to L of the class table: the stand-in has a member for A (a subsystem's
  // subsystems), D (the system's component applications) and E (its network service device);
  // the other letters name no member of it and resolve to no object.
  switch (classId) {
    case 7: return appDevice(key(n - 1), key(n));
    case 28: return appDevice(key(n - 2), key(n - 1));
    case 1: return g_Network;
    case 2: {
      if (!g_ObjectServer) return nullptr;
      com::Args args;
      return g_ObjectServer->Invoke(lns::ObjectServer::dispNetworks, com::DispKind::PropertyGet, args).toObject();
    }
    case 3: return g_System;
    case 4: return g_Network ? g_Network->get_Systems() : nullptr;
    case 5: return subsystem(key(n));
    case 6: {
      auto sub = subsystem(key(n));
      return sub ? sub->get_Subsystems() : nullptr;
    }
    case 8: return lateBound(subsystem(key(n)), "AppDevices");
    case 16: return g_System ? itemByKey(g_System->get_ComponentApps(), key(n)) : nullptr;
    case 17: return g_System ? g_System->get_ComponentApps() : nullptr;
    case 18: return g_System ? g_System->get_NetworkServiceDevice() : nullptr;
    case 19: {
      auto device = appDevice(key(n - 1), key(n));
      return device ? device->get_Interface() : nullptr;
    }
    case 21: return g_System ? g_System->get_TemplateLibrary() : nullptr;
    case 29: {
      auto device = appDevice(key(n - 1), key(n));
      auto deviceInterface = device ? device->get_Interface() : nullptr;
      return deviceInterface ? deviceInterface->get_LonMarkObjects() : nullptr;
    }
    case 32:
      return itemByKey(
          com::query<lns::Items>(lateBound(g_System ? g_System->get_TemplateLibrary() : nullptr, "HardwareTemplates")),
          key(n));
    case 34:
      return itemByKey(
          com::query<lns::Items>(lateBound(g_System ? g_System->get_TemplateLibrary() : nullptr, "BuildTemplates")),
          key(n));
    case 36: {
      auto library = g_System ? g_System->get_TemplateLibrary() : nullptr;
      return library ? itemByKey(library->get_DeviceTemplates(), key(n)) : nullptr;
    }
    case 37: {
      auto library = g_System ? g_System->get_TemplateLibrary() : nullptr;
      return library ? library->get_DeviceTemplates() : nullptr;
    }
    default: return nullptr;
  }
}

}  // namespace

std::string SplitAt(std::string s, std::string sep, std::string& rest) {
  std::size_t p = std::string::npos;
  if (!s.empty()) p = sep.empty() ? 0 : s.find(sep);
  if (p == std::string::npos) {
    rest.clear();
    return s;
  }
  // The rest starts one character after the separator's first character.
  const std::size_t after = p + (sep.empty() ? charLength(s, 0) : charLength(sep, 0));
  std::string left = s.substr(0, p);
  rest = com::Trim(std::string_view(s).substr(after));
  return left;
}

std::int16_t ParseObjectPath(const std::string& objectName) {
  g_ObjectPathCount = 0;
  g_ObjectPath.clear();
  // SplitAt's rules in one pass (splitting the rest again and again copies it each time): the
  // first element as it stands, each later one without leading blanks, and the last one also
  // without trailing blanks, as the trimmed rest gives them; an empty element ends the list.
  const std::string_view path = objectName;
  std::size_t pos = 0;
  for (bool first = true;; first = false) {
    if (!first)
      while (pos < path.size() && path[pos] == ' ') ++pos;
    const std::size_t slash = path.find('/', pos);
    std::string_view part = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (slash == std::string_view::npos && !first)
      while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) break;
    if (g_ObjectPathCount == INT16_MAX) com::Raise(com::vbErrOverflow);
    g_ObjectPath.emplace_back(part);
    ++g_ObjectPathCount;
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return g_ObjectPathCount;
}

std::string GetPathPart(std::int16_t& n, bool& keyFlag) {
  if (n < 1 || n > g_ObjectPathCount) return {};
  std::string element = g_ObjectPath[static_cast<std::size_t>(n - 1)];
  if (keyFlag) {
    std::string rest;
    SplitAt(element, ":", rest);
    if (!rest.empty()) element = rest;
  }
  return element;
}

com::Ptr<com::Object> ResolveLnsObject(std::int16_t& classId) {
  try {
    return resolve(classId);
  } catch (...) {
    // Every failing step leaves no object; nothing reaches the caller.
    return nullptr;
  }
}

void ParseVersion(std::string s, std::int16_t& major, std::int16_t& minor) {
  std::string rest, ignored;
  const std::string majorText = SplitAt(s, ".", rest);
  std::string minorText = SplitAt(rest, " ", ignored);
  minorText = SplitAt(minorText, ".", ignored);
  if (com::Len(minorText) == 1) minorText += "0";
  major = toInteger(leadingNumber(majorText));
  minor = toInteger(leadingNumber(minorText));
}

std::string LocalizeDecimal(com::Variant v) {
  std::string s = com::CStr(v);
  // The separator is the second character of 0.1 in the user's fixed format ("0,10"), read at
  // every call: a change of the user's format is seen at once.
  const std::string fixed = com::FormatFixed(0.1);
  const std::string separator = fixed.substr(1, 1);
  if (separator != ".") s = com::ReplaceAll(s, ".", separator);
  return s;
}

}  // namespace plugin_program

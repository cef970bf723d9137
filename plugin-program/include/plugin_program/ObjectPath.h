#pragma once
// The path of elements a director names a command's object by ("Demo/Building/AHU-1"), its
// resolution to an LNS object, and the small text routines the program shares.
#include <cstdint>
#include <string>
#include <vector>

#include "com/com.h"

namespace plugin_program {

// Elements of the last ParseObjectPath, in path order, and their number.
extern std::vector<std::string> g_ObjectPath;
extern std::int16_t g_ObjectPathCount;

// The part of s before the first sep (untrimmed), and through rest the part after it with
// blanks trimmed; without sep: s and an empty rest.
std::string SplitAt(std::string s, std::string sep, std::string& rest);

// Fills g_ObjectPath up to the first empty element; overflow (6) beyond 32767 elements.
std::int16_t ParseObjectPath(const std::string& objectName);

// Element n (from 1), with keyFlag its key (the trimmed text after the first ":" unless that is
// empty); the empty text outside 1..count.
std::string GetPathPart(std::int16_t& n, bool& keyFlag);

// The LNS object the class ID names on the open network and system; null when any step fails.
// Classes 7 and 28 both answer the application device (28: the device holding the LonMark object).
com::Ptr<com::Object> ResolveLnsObject(std::int16_t& classId);

// "3.2" gives 3 and 20, "3.10" 3 and 10; overflow (6) for a part beyond 16 bits.
void ParseVersion(std::string s, std::int16_t& major, std::int16_t& minor);

// The value as text with "." replaced by the user's decimal separator (read at every call).
std::string LocalizeDecimal(com::Variant v);

}  // namespace plugin_program

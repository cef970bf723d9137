#pragma once
// VB's text functions over UTF-8 text. Positions and lengths count characters, not bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com {

// Comparison without regard to letter case (VB's text compare).
int icompare(std::string_view a, std::string_view b);
bool iequals(std::string_view a, std::string_view b);
// InStr: 1-based position of what in s from character start, 0 when absent.
std::int32_t InStr(std::string_view s, std::string_view what, bool ignoreCase = false, std::int32_t start = 1);
bool icontains(std::string_view s, std::string_view what);

std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
// Trim, LTrim, RTrim remove blanks (character 32) only, as VB does.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::int32_t Len(std::string_view s);
// Mid(s, start) and Mid(s, start, length); start counts from 1 (error 5 below 1), a negative
// length is error 5.
std::string Mid(std::string_view s, std::int32_t start);
std::string Mid(std::string_view s, std::int32_t start, std::int32_t length);
std::string Left(std::string_view s, std::int32_t length);
std::string Right(std::string_view s, std::int32_t length);
// Split: the pieces between delimiters; an empty text gives no pieces.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter);
// Replace(s, what, with, 1, 1): only the first occurrence.
std::string ReplaceFirst(std::string_view s, std::string_view what, std::string_view with);
std::string ReplaceAll(std::string_view s, std::string_view what, std::string_view with);
std::string String(std::int32_t count, char c);

// Hex: upper-case digits without leading zeros (negative values in two's complement of their
// width); HexPad: at least `width` digits.
std::string Hex(std::int32_t value);
std::string Hex16(std::int16_t value);
std::string HexPad(std::uint32_t value, int width);
// Bytes as pairs of upper-case hexadecimal digits, with the separator between pairs.
std::string HexBytes(const std::vector<std::uint8_t>& bytes, std::string_view separator = {});

// The Windows-1252 ("ANSI") bytes of a text; characters it cannot map become '?'.
std::vector<std::uint8_t> toAnsi(std::string_view utf8);
// The text of Windows-1252 bytes.
std::string fromAnsi(const std::vector<std::uint8_t>& bytes);
std::string fromAnsi(std::string_view bytes);
// Chr/Asc over the ANSI code page.
std::string Chr(std::uint8_t code);
std::uint8_t Asc(std::string_view s);  // error 5 for an empty text

// A path split at its last "/" or "\": the folder (without the separator) and the file name.
// A path without a separator gives an empty folder.
std::pair<std::string, std::string> splitPath(std::string_view path);
bool hasPathSeparator(std::string_view path);

}  // namespace com

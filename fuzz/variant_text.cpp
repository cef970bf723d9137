// Texts turned into numbers, truth values and dates by the VB conversions, and numbers written
// back as text. Only the documented errors (type mismatch, overflow) may come out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "com/error.h"
#include "com/variant.h"

namespace {
template <typename F>
void tryConversion(F&& f) {
  try {
    f();
  } catch (const com::Error&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const com::Variant text(std::string(reinterpret_cast<const char*>(data), size));
  (void)com::IsNumeric(text);
  tryConversion([&] { (void)com::CInt(text); });
  tryConversion([&] { (void)com::CLng(text); });
  tryConversion([&] { (void)com::CByte(text); });
  tryConversion([&] { (void)com::CBool(text); });
  tryConversion([&] { (void)com::CStr(com::Variant(com::CSng(text))); });
  tryConversion([&] {
    const double d = com::CDbl(text);
    (void)com::CStr(com::Variant(d));
    (void)com::CStr(com::Variant::date(d));
  });
  return 0;
}

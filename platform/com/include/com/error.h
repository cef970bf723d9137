#pragma once
// Errors of the automation layer: VB's Err object as an exception, and the HRESULT mapping.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace com {

using HRESULT = std::int32_t;

// Well-known VB run-time error numbers.
enum VbError : std::int32_t {
  vbErrInvalidCall = 5,
  vbErrOverflow = 6,
  vbErrOutOfMemory = 7,
  vbErrSubscript = 9,
  vbErrDivByZero = 11,
  vbErrTypeMismatch = 13,
  vbErrObjectNotSet = 91,
  vbErrInvalidNull = 94,
  vbErrCantCreate = 429,
  vbErrObjectRequired = 424,
  vbErrNotSupported = 438,
  vbErrArgNotOptional = 449,
  vbErrDuplicateKey = 457,
};

// The VB description of a run-time error number ("Type mismatch" for 13), or
// "Application-defined or object-defined error" for numbers VB does not name.
std::string vbErrorDescription(std::int32_t number);

// Error number n of the control facility is the HRESULT 0x800A0000 | n; any other number is
// already an HRESULT and stays as it is.
HRESULT hresultFromNumber(std::int32_t number);
std::int32_t numberFromHresult(HRESULT hr);

class Error : public std::exception {
public:
  Error() = default;
  explicit Error(std::int32_t number, std::string description = {}, std::string source = {});

  std::int32_t number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& source() const { return source_; }
  HRESULT hresult() const { return hresultFromNumber(number_); }
  const char* what() const noexcept override { return description_.c_str(); }

private:
  std::int32_t number_ = 0;
  std::string description_;
  std::string source_;
};

[[noreturn]] void Raise(std::int32_t number, std::string description = {}, std::string source = {});

// Turns whatever escaped into a com::Error (a std::exception becomes error 5 with its text).
Error errorFromCurrentException();

// "On Error Resume Next" around one call: runs f, and answers the error it raised, if any.
template <class F>
std::optional<Error> guard(F&& f) {
  try {
    std::forward<F>(f)();
    return std::nullopt;
  } catch (...) {
    return errorFromCurrentException();
  }
}

// Runs f and answers its result, or fallback when it raised an error.
template <class T, class F>
T guardOr(T fallback, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    return fallback;
  }
}

}  // namespace com

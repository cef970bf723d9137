/*
 * Maps VB error numbers to their texts and to HRESULTs, and carries them in the Error exception.
 * Raise throws an Error, and errorFromCurrentException turns any exception in flight back into
 * one. Error's constructor accepts either a plain number or an HRESULT of the 0x800A0000 form and
 * always stores the plain number.
 */
#include "com/error.h"

#include <map>

namespace com {

// Numbers not in the table get the generic application-defined text.
std::string vbErrorDescription(std::int32_t number) {
  static const std::map<std::int32_t, const char*> texts = {
      {3, "Return without GoSub"},
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {10, "This array is fixed or temporarily locked"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable or With block variable not set"},
      {92, "For loop not initialized"},
      {94, "Invalid use of Null"},
      {424, "Object required"},
      {429, "ActiveX component can't create object"},
      {438, "Object doesn't support this property or method"},
      {440, "Automation error"},
      {449, "Argument not optional"},
      {450, "Wrong number of arguments or invalid property assignment"},
      {457, "This key is already associated with an element of this collection"},
  };
  auto it = texts.find(number);
  return it != texts.end() ? it->second : "Application-defined or object-defined error";
}

HRESULT hresultFromNumber(std::int32_t number) {
  // For example, 9 becomes 0x800A0009; zero, negatives and values above 0xFFFF pass through
  // unchanged.
  if (number > 0 && number <= 0xFFFF) return static_cast<HRESULT>(0x800A0000u | static_cast<std::uint32_t>(number));
  return number;
}

std::int32_t numberFromHresult(HRESULT hr) {
  auto u = static_cast<std::uint32_t>(hr);
  // The reverse: 0x800A000D gives 13, and any other HRESULT is returned as it is.
  if ((u & 0xFFFF0000u) == 0x800A0000u) return static_cast<std::int32_t>(u & 0xFFFFu);
  return hr;
}

Error::Error(std::int32_t number, std::string description, std::string source)
    : number_(numberFromHresult(number)), description_(std::move(description)), source_(std::move(source)) {
  // The text is looked up after the number is folded, so an HRESULT of 0x800A0009 gets "Subscript
  // out of range".
  if (description_.empty()) description_ = vbErrorDescription(number_);
}

void Raise(std::int32_t number, std::string description, std::string source) {
  throw Error(number, std::move(description), std::move(source));
}

// Must be called inside a catch block; the bare throw rethrows the active exception, and with none
// active it calls std::terminate.
Error errorFromCurrentException() {
  try {
    throw;
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return Error(vbErrOutOfMemory);
  } catch (const std::exception& e) {
    // Any other standard exception becomes an invalid call that carries its what() text.
    return Error(vbErrInvalidCall, e.what());
  } catch (...) {
    return Error(vbErrInvalidCall, "Unknown error");
  }
}

}  // namespace com

#pragma once
// The user's number format, as far as the system reads it: the decimal separator. It comes from
// the environment's LC_NUMERIC on first use and can be set for the process (tests, hosts); a
// separator set is in force until it is set again. Variant conversions stay fixed (the C
// locale's); only the routines below read the user's format.
#include <string>

#include "com/variant.h"

namespace com {

char DecimalSeparator();
// Sets the separator and answers the one in force before; 0 goes back to the environment's.
char setDecimalSeparator(char separator);

// The number in the "fixed" format: at least one digit, the user's separator, two decimals.
std::string FormatFixed(double value);

// CSng / CDbl as the user's format reads a text: the user's separator is the decimal point, and
// under another separator than "." a "." groups thousands. Other values convert as CSng / CDbl.
// A text that is no number is a type mismatch (13).
float CSngLocal(const Variant& value);
double CDblLocal(const Variant& value);

}  // namespace com

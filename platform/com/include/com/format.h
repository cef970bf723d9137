#pragma once
// VB's Format for the number and date patterns the plug-ins use.
//
// Numbers: "0", "000", "0.", "00.", "0.0", "0.00", "0.0000" and the like: at least as many
// digits before the point as the pattern has zeros there, exactly as many after it, rounded
// half away from zero on the number's 15 significant digits (so 2.675 gives "2.68"); a
// pattern that ends in "." keeps the point. A negative number keeps its minus sign even when
// it rounds to zero (-0.04 with "0.0" gives "-0.0"). A text that is no number comes back as
// it is; Empty is 0; Null gives the empty text.
//
// Dates (a Date, a number as a date serial, or a date text in the form the port writes dates:
// "12/24/2026", "12/24/2026 1:45:00 PM", "1:45 PM", or year first "2026-12-24"): the tokens
// "yyyy", "mm", "dd", "h"/"hh" (hour), "nn" (minutes), "ss" and "AMPM" (a 12-hour clock with
// "AM"/"PM"), in any letter case, with "/", ":", ".", "-" and blanks as they are. "mm" is
// minutes right after an hour token or right before "ss" (separators between do not count),
// else the month. A text that is no date comes back as it is.
//
// The separators and the AM/PM designators are fixed (the C locale's), not the desktop's: the
// order of day and month comes from the pattern, which the controller's own setting picks, and
// a desktop separator would make a month-first date look day-first ("01.02.1980"). Dates read
// the same on every machine, as CStr of a Date does.
//
// Any other pattern is error 5.
#include <string>
#include <string_view>

#include "com/variant.h"

namespace com {

std::string Format(const Variant& value, std::string_view pattern);

}  // namespace com

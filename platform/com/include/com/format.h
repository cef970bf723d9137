#pragma once
// VB's Format for the number and date patterns the plug-ins use.
//
// Numbers: "0", "000", "0.", "00.", "0.0", "0.00", "0.0000" and the like: at least as many
// digits before the point as the pattern has zeros there, exactly as many after it, rounded
// half away from zero on the number's 15 significant digits (so 2.675 gives "2.68"); a
// pattern that ends in "." keeps the point. A result that rounds to zero has no minus sign.
// A text that is no number comes back as it is; Empty is 0; Null gives the empty text.
//
// Dates (a Date, a number as a date serial, or a text CDate takes): the tokens "yyyy",
// "mm" (month; minutes after an hour token), "dd", "h"/"hh" (hour), "nn" (minutes), "ss" and
// "AMPM" (a 12-hour clock with "AM"/"PM"), in any letter case, with "/", ":", ".", "-" and
// blanks as they are. The separators are fixed, not the desktop's.
//
// Any other pattern is error 5.
#include <string>
#include <string_view>

#include "com/variant.h"

namespace com {

std::string Format(const Variant& value, std::string_view pattern);

}  // namespace com

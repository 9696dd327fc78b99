// Number reading for level files: decimal only and independent of the locale.
//
// readNumber takes, after white space, the longest prefix that forms a decimal floating-point
// number (optional sign, digits with an optional decimal point, optional exponent). "nan",
// "inf" and hexadecimal forms are not numbers. readCount reads a C decimal integer the way
// atoi does, but reports a value that does not fit 32 bits instead of wrapping.
#pragma once

#include <cstdint>
#include <string_view>

namespace numbers {

enum class Read {
    ok,         // a number was read and the position moved behind it
    none,       // no number at the position; the value is 0 and the position stays
    outOfRange, // a number was read but does not fit (beyond the float range, or 32 bits)
};

// Reads one number from text starting at pos; value is the double rounded to float.
Read readNumber(std::string_view text, std::size_t& pos, float& value);

// Reads a count line: white space, optional sign, digits; stops at the first other character.
// No digits gives 0.
Read readCount(std::string_view text, std::int32_t& value);

} // namespace numbers

// DaySeed: the numbers that name a generated nine, read the same way by the game and by the
// generator. A day is written YYYY-MM-DD (a real day of the years 1970 to 9999, in UTC); its
// nine starts at the seed made of the date's digits times 1000 (2026-12-21: 20261221000), so
// no two days share a seed. The nine's code is the 32-bit FNV-1a hash of its level files'
// bytes in order, written as eight hex digits: the same code is the same nine on every machine.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace dayseed {

// The first seed of the day's nine; false (seed untouched) when text is no real day written
// exactly YYYY-MM-DD.
bool readDay(std::string_view text, std::uint64_t& seed);

// A whole number written in digits only (at most 20 of them), no greater than max; false
// (value untouched) otherwise.
bool wholeNumber(std::string_view text, std::uint64_t max, std::uint64_t& value);

// A seed: digits only, 0 to 18446744073709551615; false (seed untouched) otherwise.
bool readSeed(std::string_view text, std::uint64_t& seed);

// The day (UTC) that the moment falls on, written YYYY-MM-DD; "" when the clock gives none.
std::string dayOf(std::time_t moment);

// 32-bit FNV-1a over the bytes, continued from hash: hashing files one after the other is
// hashing their bytes joined.
std::uint32_t fnv1a32(std::string_view bytes, std::uint32_t hash = 2166136261u);

// Eight lowercase hex digits.
std::string hexCode(std::uint32_t code);

} // namespace dayseed

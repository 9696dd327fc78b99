// The game's icon for the desktop's menu: a white ball on a putting green beside a flagged
// cup, painted at any size in pixels from the same shapes, so each size is drawn sharp rather
// than scaled from another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// The sizes the hicolor icon theme is usually given, in pixels.
inline constexpr int iconSizes[] = {16, 32, 48, 64, 128, 256};

// size * size pixels, rows from the top, four bytes each (red, green, blue, alpha; colour not
// premultiplied). The corners outside the rounded green are transparent.
std::vector<std::uint8_t> paintIcon(int size);

// Writes pixels from paintIcon as an 8-bit RGBA PNG file; false with a message on standard
// error when it cannot.
bool writeIconPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba);

} // namespace assets

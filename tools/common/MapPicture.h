// MapPicture: the shot map (ShotMap) as a picture, and the PNG file it is saved in.
//
// Every stroke of the map is a block of cellWidth by cellHeight pixels: aims across from 0 at
// the left, powers up from the softest at the bottom. Its colour says how the stroke ended:
// holed, at rest (yellow near the cup, darkening to blue as far as the farthest rest of the
// map), off the course, never at rest. On the within-par lattice a small square in the
// middle of a resting stroke's block is white when par can still be made from where it
// stopped and black when it cannot. A dashed line marks the aim straight at the cup. Axes,
// their numbers, a title and a legend are drawn with a small built-in font of capitals,
// digits and a few signs. Units: pixels; the picture's top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShotMap.h"

namespace fenlark_tools {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels; // row by row from the top
    Rgb at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

constexpr Rgb holedColour{40, 200, 70};
constexpr Rgb fellOffColour{210, 30, 30};
constexpr Rgb unfinishedColour{255, 0, 255};
constexpr Rgb nearColour{255, 232, 96}; // a rest at the cup's edge
constexpr Rgb farColour{28, 40, 112};   // a rest as far as the farthest of the map
constexpr Rgb withinParMark{255, 255, 255};
constexpr Rgb beyondParMark{0, 0, 0};

// Where the map's blocks stand in the picture.
struct MapLayout {
    int cellWidth = 2, cellHeight = 3;
    int plotLeft = 0, plotTop = 0; // the top left pixel of the block of aim 0, the hardest power
    int rows = 0;
    // The top left pixel of a stroke's block.
    int cellX(int column) const { return plotLeft + column * cellWidth; }
    int cellY(int row) const { return plotTop + (rows - 1 - row) * cellHeight; }
};

MapLayout layoutOf(const ShotMap& map);

// The colour of a stroke's block; maxDistance is the farthest rest of the map.
Rgb cellColour(const MapCell& cell, float maxDistance);

// The map with its axes, legend and the title line (shown in capitals).
Picture paintShotMap(const ShotMap& map, const std::string& title);

// Text in the built-in font, 6 pixels a character, 7 high, top left at (x, y); letters are
// drawn as capitals, anything it has no shape for as "?".
void drawText(Picture& p, int x, int y, const std::string& text, Rgb colour);

// Writes the picture as an 8-bit RGB PNG; false with a reason when the file cannot be written.
bool writePng(const std::string& fileName, const Picture& picture, std::string& reason);

} // namespace fenlark_tools

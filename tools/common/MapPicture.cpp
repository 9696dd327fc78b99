/*
 * Paints the outcome of a grid of strokes, one coloured block per aim and power, with axes and a
 * legend, and writes the finished picture as a PNG through libpng. paintShotMap sizes and fills
 * the picture, finds the distance scale the colours depend on, then draws the blocks, the axes and
 * the legend in turn. Later drawing covers earlier drawing, so the order of the calls matters.
 * Text and shapes alike end in setPixel, which drops whatever falls outside the picture. writePng
 * is a separate step that only reads the pixels.
 */
#include "MapPicture.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace fenlark_tools {

namespace {

constexpr Rgb background{24, 24, 28};
constexpr Rgb ink{230, 230, 230};
constexpr Rgb faint{120, 120, 130};
constexpr Rgb cupMarker{0, 220, 255};

// The font: seven rows of five pixels a character, the highest bit at the left.
struct Glyph {
    char c;
    std::uint8_t rows[7];
};
// In each row 0x10 is the leftmost pixel and 0x01 the rightmost: 'T' opens with 0x1F, a full bar,
// and goes on with 0x04, the middle pixel alone. Letters stand in upper case only, since glyphOf
// folds case before it searches.
constexpr Glyph glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Searches the table in order, so a repeated character would always show its first entry. The cast
// to unsigned char is needed because toupper is undefined for negative values other than EOF.
const Glyph& glyphOf(char c) {
    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : glyphs)
        if (g.c == upper)
            return g;
    // This recursion ends after one step only because '?' has an entry of its own; removing that
    // entry would make it endless.
    return glyphOf('?');
}

// Pixels lie row by row from the top, so (x, y) is at y * width + x. The bounds test lets callers
// draw markers and long labels over the edge without clipping them first.
void setPixel(Picture& p, int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height)
        p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = c;
}

void fillRect(Picture& p, int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            setPixel(p, i, j, c);
}

// Mixes each channel linearly: t = 0 gives a, t = 1 gives b, and 24 to 230 at 0.5 gives 127. Keep
// t within 0 to 1, as a result outside 0 to 255 would wrap in the narrowing cast.
Rgb blend(Rgb a, Rgb b, double t) {
    auto mix = [&](std::uint8_t u, std::uint8_t v) {
        return std::uint8_t(std::lround(double(u) + (double(v) - double(u)) * t));
    };
    return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// The values are passed as doubles, so a pattern may use only floating conversions: counts go
// through "%.0f", never "%d". Arguments the pattern does not use are ignored, and text beyond 127
// characters is cut.
std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

// A character takes five columns and one of space, and the last space is not counted: "CUP" is 3 *
// 6 - 1 = 17 pixels wide.
int textWidth(const std::string& s) {
    return int(s.size()) * 6 - 1;
}

// The bottom margin has to hold what hangs below the plot: the lowest is the "CUP" label, which
// starts 30 pixels under the axis and is 7 high.
constexpr int leftMargin = 48, topMargin = 30, gap = 18, legendWidth = 230, bottomMargin = 46;

} // namespace

// x and y are the top left corner of the first character. Only set bits are painted, so what lies
// beneath shows through between the strokes.
void drawText(Picture& p, int x, int y, const std::string& text, Rgb colour) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const Glyph& g = glyphOf(text[k]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g.rows[row] & (0x10 >> col))
                    setPixel(p, x + int(k) * 6 + col, y + row, colour);
    }
}

MapLayout layoutOf(const ShotMap& map) {
    MapLayout l;
    l.plotLeft = leftMargin;
    l.plotTop = topMargin;
    l.rows = map.powers;
    return l;
}

// A ball at rest is shaded by its share of maxDistance: 5 out of 20 blends a quarter of the way
// from nearColour to farColour. When maxDistance is 0 the division is skipped and nearColour is
// used.
Rgb cellColour(const MapCell& cell, float maxDistance) {
    switch (cell.end) {
    case StrokeEnd::holed:
        return holedColour;
    case StrokeEnd::offCourse:
        return fellOffColour;
    case StrokeEnd::rest:
        return blend(nearColour, farColour,
                     maxDistance > 0.0f
                         ? std::clamp(double(cell.distance) / double(maxDistance), 0.0, 1.0)
                         : 0.0);
    case StrokeEnd::frameCap:
    case StrokeEnd::refused:
        break;
    }
    return unfinishedColour;
}

Picture paintShotMap(const ShotMap& map, const std::string& title) {
    const MapLayout l = layoutOf(map);
    const int plotWidth = map.aims * l.cellWidth, plotHeight = map.powers * l.cellHeight;
    Picture p;
    p.width = leftMargin + plotWidth + gap + legendWidth;
    // The legend runs down beside the plot and needs about 200 rows whatever the map's size, so a
    // plot with few powers still gets that height.
    p.height = topMargin + std::max(plotHeight, 200) + bottomMargin;
    p.pixels.assign(std::size_t(p.width) * std::size_t(p.height), background);

    float maxDistance = 0.0f;
    // Only resting strokes set the scale, as no other end is coloured by distance. This has to
    // finish before the first block is painted.
    for (const MapCell& c : map.cells)
        if (c.end == StrokeEnd::rest)
            maxDistance = std::max(maxDistance, c.distance);
    int within = 0, beyond = 0;
    for (int row = 0; row < map.powers; ++row)
        for (int column = 0; column < map.aims; ++column) {
            const MapCell& c = map.at(column, row);
            Rgb colour = cellColour(c, maxDistance);
            // The par verdict replaces the colour of the stroke's end; a value other than 0 or 1
            // leaves that colour as it is.
            if (c.withinPar == 1) {
                colour = withinParMark;
                ++within;
            } else if (c.withinPar == 0) {
                colour = beyondParMark;
                ++beyond;
            }
            fillRect(p, l.cellX(column), l.cellY(row), l.cellWidth, l.cellHeight, colour);
        }

    drawText(p, leftMargin, 4, title, ink);

    // The aim axis: a tick and its degrees every 45, and the cup's aim marked above and below.
    const int axisY = topMargin + plotHeight;
    fillRect(p, leftMargin, axisY, plotWidth, 1, faint);
    for (int degrees = 0; degrees < 360; degrees += 45) {
        // Rounds to the nearest column: at a step of 2 degrees, 45 gives 22.5 and so column 23.
        // Columns only grow with the degrees, so the first one past the map ends the loop.
        const int column = int(std::lround(double(degrees) / double(map.aimStep)));
        if (column >= map.aims)
            break;
        const int x = l.cellX(column);
        fillRect(p, x, axisY, 1, 4, ink);
        const std::string label = format("%.0f", degrees);
        drawText(p, x - textWidth(label) / 2, axisY + 7, label, ink);
    }
    const std::string aimTitle = "AIM IN DEGREES (0 DRIVES THE BALL TOWARD -Z, 90 TOWARD -X)";
    drawText(p, leftMargin, axisY + 20, aimTitle, ink);
    // The remainder brings an aim just short of a full turn back to the first column: with 72 aims
    // of 5 degrees, 359 rounds to 72 and becomes 0.
    const int cupColumn = int(std::lround(double(map.aimAtCup) / double(map.aimStep))) % map.aims;
    const int cupX = l.cellX(cupColumn) + l.cellWidth / 2;
    // Both triangles are one pixel wide next to the plot and widen away from it, so they point at
    // the cup's column from either side.
    for (int k = 0; k < 5; ++k) {
        fillRect(p, cupX - k, topMargin - 2 - k, 2 * k + 1, 1, cupMarker);
        fillRect(p, cupX - k, axisY + 2 + k, 2 * k + 1, 1, cupMarker);
    }
    // 17 is the width of "CUP", so near the right edge the label stops flush with the plot.
    drawText(p, std::min(cupX + 8, leftMargin + plotWidth - 17), axisY + 30, "CUP", cupMarker);

    // The power axis: a tick and its number every 5, from the softest row at the bottom.
    fillRect(p, leftMargin - 1, topMargin, 1, plotHeight, faint);
    for (int power = 5; power <= 30; power += 5) {
        // Row 0 stands for one power step, not for zero, hence the - 1: at a step of 0.5, power 5
        // is row 9.
        const int row = int(std::lround(double(power) / double(map.powerStep))) - 1;
        if (row < 0 || row >= map.powers)
            continue;
        const int y = l.cellY(row) + l.cellHeight / 2;
        fillRect(p, leftMargin - 5, y, 4, 1, ink);
        const std::string label = format("%.0f", power);
        // Right-aligned, so that one and two digit numbers both end just short of the tick.
        drawText(p, leftMargin - 8 - textWidth(label), y - 3, label, ink);
    }
    drawText(p, 2, topMargin - 14, "POWER", ink);

    // The legend: a swatch, its meaning and how many strokes ended so.
    const int x = leftMargin + plotWidth + gap;
    int y = topMargin;
    const int total = int(map.cells.size());
    // An empty map gives 0 percent instead of a division by zero.
    auto share = [&](int n) { return total ? 100.0 * n / total : 0.0; };
    // Draws at the shared y and moves it down 14, so the order of the calls is the order on the
    // picture.
    auto item = [&](Rgb colour, const std::string& text) {
        fillRect(p, x, y, 10, 7, colour);
        drawText(p, x + 16, y, text, ink);
        y += 14;
    };
    const int holed = map.count(StrokeEnd::holed), off = map.count(StrokeEnd::offCourse);
    // What is left over covers both the strokes stopped by the frame cap and the refused ones.
    const int rest = map.count(StrokeEnd::rest), never = total - holed - off - rest;
    item(holedColour, format("HOLED IN ONE %.0f (%.1f%%)", holed, share(holed)));
    item(nearColour, format("AT REST %.0f (%.1f%%)", rest, share(rest)));
    drawText(p, x + 16, y, "BY DISTANCE TO THE CUP:", ink);
    y += 11;
    // Dividing by 119 makes the last of the 120 columns exactly farColour, the shade of the
    // farthest rest.
    for (int i = 0; i < 120; ++i)
        fillRect(p, x + 16 + i, y, 1, 8, blend(nearColour, farColour, i / 119.0));
    y += 11;
    drawText(p, x + 16, y, "0", ink);
    const std::string far = format("%.1f", double(maxDistance));
    drawText(p, x + 16 + 120 - textWidth(far), y, far, ink);
    y += 16;
    item(fellOffColour, format("FELL OFF %.0f (%.1f%%)", off, share(off)));
    item(unfinishedColour, format("NEVER AT REST %.0f", never));
    y += 6;
    // Left out when no block carries a par verdict. The spacing shown is the map's step times its
    // sampling interval: every third aim at 2 degrees reads as 6.
    if (within + beyond > 0) {
        drawText(p, x, y, format("FROM A REST, EVERY %g DEG,", map.aimStep * map.parAimEvery), ink);
        y += 11;
        drawText(p, x, y,
                 format("POWER %g: PAR %.0f IS", map.powerStep * map.parPowerEvery, map.par), ink);
        y += 13;
        item(withinParMark, format("STILL REACHABLE %.0f", within));
        item(beyondParMark, format("OUT OF REACH %.0f", beyond));
        // item has already moved y down by 14, so the swatch is at y - 14. The frame is a filled
        // block that covers it, which is why the swatch is painted again afterwards.
        fillRect(p, x - 1, y - 15, 12, 9, faint); // the black swatch's frame, on the dark ground
        fillRect(p, x, y - 14, 10, 7, beyondParMark);
        y += 6;
    }
    for (int k = 0; k < 5; ++k)
        fillRect(p, x + 5 - k, y + k, 2 * k + 1, 1, cupMarker);
    drawText(p, x + 16, y, format("AIM AT THE CUP %.1f", map.aimAtCup), ink);
    y += 20;
    drawText(p, x, y, "EVERY BLOCK ONE FIRST STROKE:", faint);
    y += 11;
    drawText(p, x, y, format("AIM STEP %.2g, POWER STEP %.2g", map.aimStep, map.powerStep), faint);
    y += 11;
    drawText(p, x, y, format("FROM %.2f %.2f %.2f", map.from.x, map.from.y, map.from.z), faint);
    return p;
}

// reason is set only on failure and is otherwise left untouched. The pixels must hold width *
// height entries, since libpng reads that many.
bool writePng(const std::string& fileName, const Picture& picture, std::string& reason) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    // Padding inside Rgb would shift the colours, because libpng takes three bytes for each pixel.
    static_assert(sizeof(Rgb) == 3, "the pixels are written as they lie");
    // The row stride of 0 tells libpng that the rows follow each other without gaps, the top one
    // first.
    if (!png_image_write_to_file(&image, fileName.c_str(), 0, picture.pixels.data(), 0, nullptr)) {
        // The message is copied into reason before the image is freed, with a general text when
        // libpng gave none.
        reason = image.message[0] ? image.message : "cannot write the file";
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace fenlark_tools

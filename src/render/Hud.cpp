#include "render/Hud.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <algorithm>

#include "render/Gui.h"
#include "render/Overlay.h"

namespace hud {

namespace {

// The scorecard's colours: a deep blue card, a gold title, pale blue headings, warm white
// scores and the bests in gold.
constexpr float cardRed = 0.04f, cardGreen = 0.08f, cardBlue = 0.22f, cardAlpha = 0.93f;
constexpr float headRed = 0.55f, headGreen = 0.8f, headBlue = 1.0f;
constexpr float cellRed = 0.97f, cellGreen = 0.95f, cellBlue = 0.88f;
constexpr int margin = 16;  // window pixels around the card
constexpr int padding = 14; // inside it
constexpr int columnGap = 18;

void rectangle(int x0, int y0, int x1, int y1, float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
    overlay::quad(x0, y0, x1, y1);
}

// The largest font whose rows all fit in the card's height: 18, 12 or 10 points.
struct Font {
    void* handle;
    int lineHeight;
};
Font fontFor(int rows, int available) {
    const Font fonts[] = {{GLUT_BITMAP_HELVETICA_18, 22},
                          {GLUT_BITMAP_HELVETICA_12, 15},
                          {GLUT_BITMAP_HELVETICA_10, 12}};
    for (const Font& f : fonts)
        if (rows * f.lineHeight <= available)
            return f;
    return fonts[2];
}

// A band of the Gui's text: its height for the frame's font.
int guiBand(const gui::Gui& g, float lines) {
    return int(g.textPixels() * lines + 0.5f);
}

// The size of the line's letters, a share of the frame's font: a window narrower than its
// height asks for gives smaller letters (down to half), not a line cut off at the right edge.
float fitted(const gui::Gui& g, const std::string& line, float room) {
    const float wide = g.textWidth(line);
    return wide > room && wide > 0.0f ? std::max(room / wide, 0.5f) : 1.0f;
}

} // namespace

int bandPixels() {
    const gui::Gui* g = gui::Gui::open();
    return g ? guiBand(*g, 1.5f) : bandHeight;
}

void drawStatusLine(const std::string& line, int windowWidth, int windowHeight,
                    const BallColour* player) {
    if (gui::Gui* g = gui::Gui::open()) {
        const float band = float(bandPixels()), text = g->textPixels();
        const float inset = text * 0.4f;
        g->overlayBox(0.0f, 0.0f, float(windowWidth), band, {0.0f, 0.0f, 0.0f, 0.65f});
        float x = inset;
        if (player != nullptr) {
            // The square's edge is dark, so that the white ball's square still shows.
            const float top = (band - text) * 0.5f;
            g->overlayBox(x, top, x + text, top + text, {0.0f, 0.0f, 0.0f, 1.0f});
            g->overlayBox(x + 2.0f, top + 2.0f, x + text - 2.0f, top + text - 2.0f,
                          {player->red, player->green, player->blue});
            x += text + inset;
        }
        const float size = fitted(*g, line, float(windowWidth) - x - inset);
        g->overlayText(x, (band - text * size) * 0.5f, line, {lineRed, lineGreen, lineBlue}, size);
        return;
    }
    const Overlay pixels(windowWidth, windowHeight);
    rectangle(0, windowHeight - bandHeight, windowWidth, windowHeight, 0.0f, 0.0f, 0.0f, 0.65f);
    int x = 6;
    if (player != nullptr) {
        rectangle(x, windowHeight - 19, x + 14, windowHeight - 5, 0.0f, 0.0f, 0.0f, 1.0f);
        rectangle(x + 2, windowHeight - 17, x + 12, windowHeight - 7, player->red, player->green,
                  player->blue, 1.0f);
        x += 20;
    }
    overlay::text(GLUT_BITMAP_HELVETICA_12, x, windowHeight - 16, line, lineRed, lineGreen,
                  lineBlue);
}

void drawNotice(const std::string& line, int windowWidth, int windowHeight) {
    if (gui::Gui* g = gui::Gui::open()) {
        const float band = float(guiBand(*g, 1.4f)), text = g->textPixels();
        const float top = float(windowHeight) - band;
        // Over the card and the menus: a question or the console waiting is never hidden.
        constexpr gui::Gui::Layer front = gui::Gui::Layer::overWindows;
        g->overlayBox(0.0f, top, float(windowWidth), float(windowHeight), {0.0f, 0.0f, 0.0f, 0.75f},
                      front);
        const float size = fitted(*g, line, float(windowWidth) - text * 0.8f);
        g->overlayText(text * 0.4f, top + (band - text * size) * 0.5f, line, {1.0f, 1.0f, 1.0f},
                       size, front);
        return;
    }
    const Overlay pixels(windowWidth, windowHeight);
    rectangle(0, 0, windowWidth, noticeHeight, 0.0f, 0.0f, 0.0f, 0.75f);
    overlay::text(GLUT_BITMAP_HELVETICA_12, 6, 7, line, 1.0f, 1.0f, 1.0f);
}

void drawScorecard(const CardText& card, int windowWidth, int windowHeight) {
    const Overlay pixels(windowWidth, windowHeight);
    const int x0 = margin, y0 = margin, x1 = windowWidth - margin, y1 = windowHeight - margin;
    if (x1 <= x0 || y1 <= y0)
        return;
    rectangle(x0, y0, x1, y1, cardRed, cardGreen, cardBlue, cardAlpha);

    // Title, header, the rows, the notes and one blank line between header and notes.
    const int lines = 1 + 1 + int(card.rows.size()) + int(card.notes.size()) + 1;
    const Font f = fontFor(lines, y1 - y0 - 2 * padding);
    std::vector<int> widths(card.header.size(), 0);
    for (std::size_t c = 0; c < card.header.size(); ++c)
        widths[c] = overlay::textWidth(f.handle, card.header[c]);
    for (const auto& row : card.rows)
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], overlay::textWidth(f.handle, row[c]));

    int y = y1 - padding - f.lineHeight + 6;
    overlay::text(f.handle, x0 + padding, y, card.title, lineRed, lineGreen, lineBlue);
    y -= f.lineHeight;
    const std::size_t bestColumn = card.header.empty() ? 0 : card.header.size() - 1;
    auto drawRow = [&](const std::vector<std::string>& row, bool heading) {
        int x = x0 + padding;
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            if (heading)
                overlay::text(f.handle, x, y, row[c], headRed, headGreen, headBlue);
            else if (c == bestColumn)
                overlay::text(f.handle, x, y, row[c], lineRed, lineGreen, lineBlue);
            else
                overlay::text(f.handle, x, y, row[c], cellRed, cellGreen, cellBlue);
            x += widths[c] + columnGap;
        }
        y -= f.lineHeight;
    };
    drawRow(card.header, true);
    for (std::size_t r = 0; r < card.rows.size(); ++r) {
        if (y < y0 + padding)
            break; // a course longer than the window is tall shows its first holes
        drawRow(card.rows[r], r + 1 == card.rows.size());
    }
    y -= f.lineHeight / 2;
    for (const std::string& note : card.notes) {
        if (y < y0 + padding)
            break;
        overlay::text(f.handle, x0 + padding, y, note, headRed, headGreen, headBlue);
        y -= f.lineHeight;
    }
}

} // namespace hud

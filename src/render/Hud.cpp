#include "render/Hud.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <algorithm>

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

// Everything here draws in window pixels from the lower left, unlit, untextured, without
// the depth test, blended; the frame's state and matrices come back afterwards.
struct Overlay {
    int width, height;
    Overlay() {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        width = glutGet(GLUT_WINDOW_WIDTH);
        height = glutGet(GLUT_WINDOW_HEIGHT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, double(width), 0.0, double(height), -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~Overlay() {
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
    }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
};

void rectangle(int x0, int y0, int x1, int y1, float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2i(x0, y0);
    glVertex2i(x1, y0);
    glVertex2i(x1, y1);
    glVertex2i(x0, y1);
    glEnd();
}

int textWidth(void* font, const std::string& text) {
    int w = 0;
    for (char c : text)
        w += glutBitmapWidth(font, static_cast<unsigned char>(c));
    return w;
}

void text(void* font, int x, int y, const std::string& s, float r, float g, float b) {
    glColor3f(r, g, b);
    glRasterPos2i(x, y);
    for (char c : s)
        glutBitmapCharacter(font, static_cast<unsigned char>(c));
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

} // namespace

void drawStatusLine(const std::string& line) {
    Overlay o;
    rectangle(0, o.height - bandHeight, o.width, o.height, 0.0f, 0.0f, 0.0f, 0.65f);
    text(GLUT_BITMAP_HELVETICA_12, 6, o.height - 16, line, lineRed, lineGreen, lineBlue);
}

void drawScorecard(const CardText& card) {
    Overlay o;
    const int x0 = margin, y0 = margin, x1 = o.width - margin, y1 = o.height - margin;
    if (x1 <= x0 || y1 <= y0)
        return;
    rectangle(x0, y0, x1, y1, cardRed, cardGreen, cardBlue, cardAlpha);

    // Title, header, the rows, the notes and one blank line between header and notes.
    const int lines = 1 + 1 + int(card.rows.size()) + int(card.notes.size()) + 1;
    const Font f = fontFor(lines, y1 - y0 - 2 * padding);
    std::vector<int> widths(card.header.size(), 0);
    for (std::size_t c = 0; c < card.header.size(); ++c)
        widths[c] = textWidth(f.handle, card.header[c]);
    for (const auto& row : card.rows)
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], textWidth(f.handle, row[c]));

    int y = y1 - padding - f.lineHeight + 6;
    text(f.handle, x0 + padding, y, card.title, lineRed, lineGreen, lineBlue);
    y -= f.lineHeight;
    const std::size_t bestColumn = card.header.empty() ? 0 : card.header.size() - 1;
    auto drawRow = [&](const std::vector<std::string>& row, bool heading) {
        int x = x0 + padding;
        for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
            if (heading)
                text(f.handle, x, y, row[c], headRed, headGreen, headBlue);
            else if (c == bestColumn)
                text(f.handle, x, y, row[c], lineRed, lineGreen, lineBlue);
            else
                text(f.handle, x, y, row[c], cellRed, cellGreen, cellBlue);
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
        text(f.handle, x0 + padding, y, note, headRed, headGreen, headBlue);
        y -= f.lineHeight;
    }
}

} // namespace hud

// Overlay: drawing in window pixels over the scene, for the heads-up line, the scorecard, the
// power meter and the aids' text. While an Overlay lives, the projection is an orthographic one
// of one unit per window pixel from the lower left, the modelview is the identity, and drawing
// is unlit, untextured, blended by alpha and without the depth test. Its end puts back both
// matrices, the enables, the current colour, the blending and the line width.
//
// The window's size comes from the caller (the camera keeps it from the last reshape): asking
// GLUT for it is a round trip to the X server, which a frame would wait for each time.
// Needs the window's GL context.
#pragma once

#include <string>

class Overlay {
public:
    Overlay(int windowWidth, int windowHeight); // window pixels
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
};

namespace overlay {

// A filled rectangle between two window pixels, in the current colour.
void quad(int x0, int y0, int x1, int y1);
// The width in window pixels of a line in a GLUT bitmap font.
int textWidth(void* font, const std::string& text);
// A line in a GLUT bitmap font from a window pixel, in an open Overlay.
void text(void* font, int x, int y, const std::string& line, float red, float green, float blue);

} // namespace overlay

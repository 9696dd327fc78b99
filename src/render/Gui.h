// Gui: the menus' and overlays' text and widgets, drawn with Dear ImGui through the game's own
// small backend: GLUT's events become ImGui's input, and ImGui's draw lists are drawn with
// fixed-function OpenGL 1.1 vertex arrays (one texture, the font atlas; scissored per command).
//
// Text is DejaVu Sans rendered by FreeType, found through fontconfig or at its standard path;
// its size follows the window's height (fontPixels), so every screen reads the same at 800x500
// and at full screen. Without the font, ImGui's own built-in font is used and the reason is
// said once on the error stream.
//
// The game owns one Gui for the window (in its session); it lives as long as the process.
// Positions are window pixels from the top left, as GLUT gives them. Needs the window's GL
// context for everything but the input calls and the pure helpers at the end.
#pragma once

#include <ostream>
#include <string>

namespace gui {

// The number of key slots ImGui's keys-down array has; the game's key indices stay below it.
constexpr int keySlots = 512;
// Key indices of the keys-down array: an ASCII key is its own code, a GLUT special key (arrows,
// F keys, Home, ...) specialKeyBase plus GLUT's code for it.
constexpr int specialKeyBase = 256;
int keyIndexOfChar(unsigned char key);     // -1: not a key ImGui is told about
int keyIndexOfSpecial(int glutSpecialKey); // -1: outside the array

// Key presses held down until a frame has seen them: xdotool (and a quick finger) can press
// and release a key between two frames, which ImGui, reading a state once a frame, would miss.
class KeyPulses {
public:
    void press(int index);
    void release(int index);
    // The state the next frame sees, into down[keySlots]; a release that came before any
    // frame saw its press takes effect at the frame after.
    void apply(bool* down);

private:
    bool held[keySlots] = {};
    bool seen[keySlots] = {};    // a frame has seen the press
    bool pending[keySlots] = {}; // released before it was seen
};

// The text's pixel height for a window of this height: even sizes only, so that a resize by
// a few pixels does not rebuild the font; never below what reads at 800x500.
int fontPixels(int windowHeight);
// Where Debian's fonts-dejavu-core puts the font, for a system whose fontconfig is not set up.
constexpr const char* standardFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The font file: DejaVu Sans through fontconfig, else the file at standardPath; "" when
// neither is there (why says what was looked for).
std::string findFontFile(std::string& why, const std::string& standardPath = standardFontPath);

// A colour of the overlays, each part 0 to 1.
struct Colour {
    float red, green, blue, alpha = 1.0f;
};

class Gui {
public:
    // The Gui whose frame is open (between newFrame and render), or none: the round's
    // overlays then draw their text with it, so that it scales with the window; the game of
    // level.txt has no Gui and keeps its bitmap fonts.
    static Gui* open();

    // The ImGui context, without GL yet: the font is made at the first frame.
    explicit Gui(std::ostream& errors);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // GLUT's events, window pixels.
    void keyDown(unsigned char key);
    void keyUp(unsigned char key);
    void specialDown(int key);
    void specialUp(int key);
    void mouseButton(int glutButton, bool down, int x, int y);
    void mouseMove(int x, int y);

    // Starts a frame for a window of this size (pixels); seconds since the last frame.
    void newFrame(int width, int height, float seconds);
    // Draws what the frame built, over whatever is drawn, and restores the GL state.
    void render();
    // The text size of this frame's font, pixels.
    float textPixels() const;
    // Between these, text is drawn in a font twice the size (the full-window card), which
    // ImGui::SetWindowFontScale may bring down to fit.
    void pushLargeFont();
    void popLargeFont();

    // While the frame is open, drawn over the scene: under all of the frame's windows (the
    // card and the menus cover it), or over them for what must never be hidden. Window
    // pixels from the top left; size: the text's height as a share of the frame's font.
    enum class Layer { underWindows, overWindows };
    void overlayBox(float x0, float y0, float x1, float y1, Colour colour,
                    Layer layer = Layer::underWindows);
    void overlayText(float x, float y, const std::string& text, Colour colour, float size = 1.0f,
                     Layer layer = Layer::underWindows);
    // The width of a line of overlay text, pixels.
    float textWidth(const std::string& text, float size = 1.0f) const;

private:
    void buildFont(int pixels);

    std::ostream& errors;
    KeyPulses keys;
    KeyPulses buttons;    // ImGui's mouse buttons: 0 left, 1 right, 2 middle
    std::string fontFile; // "" for ImGui's built-in font
    bool fontSought = false;
    int builtPixels = 0;  // the font atlas's size; 0: not built
    unsigned texture = 0; // the atlas's GL texture
};

} // namespace gui

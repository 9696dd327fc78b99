/*
 * Feeds GLUT keys and mouse into Dear ImGui and draws the result with fixed-function OpenGL. Input
 * callbacks only record presses and releases; newFrame hands them to ImGui, rebuilding the font
 * atlas first if the window height asks for another text size, and render turns ImGui's draw lists
 * into GL calls. Widgets and overlay drawing belong between those two calls, while openGui points
 * at the current object. Fonts come from fontconfig, then a standard path, then ImGui's built-in
 * font.
 */
#include "render/Gui.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace gui {

namespace {

// Serves both as the request to fontconfig and as the exact, case-sensitive check of its answer.
constexpr const char* fontFamily = "DejaVu Sans";

bool isFile(const std::string& path) {
    // With an error code passed, a path that cannot be examined counts as no file instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// fontconfig answers every request with some font; only one of the family asked for counts.
std::string fontconfigFile() {
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(fontFamily));
    if (pattern != nullptr) {
        // Both substitutions have to come before the match: they fill in the configuration's rules
        // and the defaults that FcFontMatch expects in a pattern.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            // The two strings belong to the match, so the path is copied into found before the
            // match is destroyed.
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::string(reinterpret_cast<const char*>(family)) == fontFamily)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

// The Gui between its newFrame and its render.
Gui* openGui = nullptr;

// ImGui has these lists only once a frame has begun, so the overlay functions built on this need
// an open frame.
ImDrawList* drawList(Gui::Layer layer) {
    return layer == Gui::Layer::overWindows ? ImGui::GetForegroundDrawList()
                                            : ImGui::GetBackgroundDrawList();
}

ImU32 packed(Colour c) {
    return ImGui::GetColorU32(ImVec4(c.red, c.green, c.blue, c.alpha));
}

// The first frame's mouse state: ImGui takes a negative position for "not over the window".
constexpr float noMouse = -1.0e6f;

} // namespace

// A named key's index is its own character code, below the range of the special keys; -1 is
// ignored by KeyPulses.
int keyIndexOfChar(unsigned char key) {
    // Only the keys ImGui's own key map names; letters and digits reach it as text.
    switch (key) {
    case 8:   // Backspace
    case 9:   // Tab
    case 13:  // Enter
    case 27:  // Escape
    case 32:  // Space
    case 127: // Delete
        return key;
    default:
        return -1;
    }
}

// Shifts GLUT's special codes up by specialKeyBase, so that they cannot collide with character
// codes, and rejects those that would run past keySlots.
int keyIndexOfSpecial(int glutSpecialKey) {
    if (glutSpecialKey < 0 || glutSpecialKey >= keySlots - specialKeyBase)
        return -1;
    return specialKeyBase + glutSpecialKey;
}

// A new press starts afresh: it is not yet seen by a frame, and a release still waiting from an
// earlier tap is dropped.
void KeyPulses::press(int index) {
    if (index < 0 || index >= keySlots)
        return;
    held[index] = true;
    seen[index] = false;
    pending[index] = false;
}

void KeyPulses::release(int index) {
    if (index < 0 || index >= keySlots)
        return;
    // A key released before a frame has seen it stays held with the release pending; otherwise a
    // tap that fits between two frames would be lost.
    if (held[index] && !seen[index])
        pending[index] = true;
    else
        held[index] = false;
}

// Writes keySlots entries and marks the held ones as seen. For a press and release before one
// frame, the first call reports down and sets seen; the second finds held, seen and pending all
// set, clears the key and reports up.
void KeyPulses::apply(bool* down) {
    for (int i = 0; i < keySlots; ++i) {
        if (held[i] && seen[i] && pending[i]) {
            held[i] = false;
            pending[i] = false;
        }
        down[i] = held[i];
        if (held[i])
            seen[i] = true;
    }
}

int fontPixels(int windowHeight) {
    // A thirtieth of the height: 500 rows give 16, a 1080-row screen 36.
    constexpr int smallest = 16, largest = 96;
    // Clearing the lowest bit rounds down to an even size, so heights 1080 to 1139 all give 36 and
    // a small resize seldom needs a new atlas. A height of 470 gives 15, then 14, which the clamp
    // raises to 16.
    const int pixels = (std::max(windowHeight, 0) / 30) & ~1;
    return std::clamp(pixels, smallest, largest);
}

// Fills why only when neither place has a font file, in which case the returned path is empty.
std::string findFontFile(std::string& why, const std::string& standardPath) {
    const std::string matched = fontconfigFile();
    if (isFile(matched))
        return matched;
    if (isFile(standardPath))
        return standardPath;
    why = std::string("no font of the family \"") + fontFamily + "\" through fontconfig and no " +
          standardPath + " (Debian's fonts-dejavu-core)";
    return "";
}

Gui::Gui(std::ostream& errorStream) : errors(errorStream) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No file of window positions left in the player's folder.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "fenlark-glut";
    io.BackendRendererName = "fenlark-gl11";
    const struct {
        ImGuiKey_ key;
        int index;
    } keyMap[] = {
        {ImGuiKey_Tab, 9},
        {ImGuiKey_LeftArrow, specialKeyBase + GLUT_KEY_LEFT},
        {ImGuiKey_RightArrow, specialKeyBase + GLUT_KEY_RIGHT},
        {ImGuiKey_UpArrow, specialKeyBase + GLUT_KEY_UP},
        {ImGuiKey_DownArrow, specialKeyBase + GLUT_KEY_DOWN},
        {ImGuiKey_PageUp, specialKeyBase + GLUT_KEY_PAGE_UP},
        {ImGuiKey_PageDown, specialKeyBase + GLUT_KEY_PAGE_DOWN},
        {ImGuiKey_Home, specialKeyBase + GLUT_KEY_HOME},
        {ImGuiKey_End, specialKeyBase + GLUT_KEY_END},
        {ImGuiKey_Insert, specialKeyBase + GLUT_KEY_INSERT},
        {ImGuiKey_Delete, 127},
        {ImGuiKey_Backspace, 8},
        {ImGuiKey_Space, 32},
        {ImGuiKey_Enter, 13},
        {ImGuiKey_Escape, 27},
        {ImGuiKey_KeyPadEnter, 13},
    };
    // These indices are the same slots that KeyPulses uses, so newFrame can let keys.apply write
    // straight into KeysDown.
    for (const auto& k : keyMap)
        io.KeyMap[k.key] = k.index;
    io.MousePos = ImVec2(noMouse, noMouse);
}

// Null outside a frame, which tells a caller that there is nothing to draw into.
Gui* Gui::open() {
    return openGui;
}

void Gui::overlayBox(float x0, float y0, float x1, float y1, Colour colour, Layer layer) {
    drawList(layer)->AddRectFilled(ImVec2(x0, y0), ImVec2(x1, y1), packed(colour));
}

void Gui::overlayText(float x, float y, const std::string& text, Colour colour, float size,
                      Layer layer) {
    // Here size is a factor on the current font's size, not a pixel count; textWidth scales the
    // same way, so its measure fits what is drawn.
    drawList(layer)->AddText(ImGui::GetFont(), ImGui::GetFontSize() * size, ImVec2(x, y),
                             packed(colour), text.data(), text.data() + text.size());
}

float Gui::textWidth(const std::string& text, float size) const {
    const float pixels = ImGui::GetFontSize() * size;
    // The huge maximum width keeps the text from being cut short, and a wrap width of zero keeps
    // it on one line.
    return ImGui::GetFont()
        ->CalcTextSizeA(pixels, 1.0e9f, 0.0f, text.data(), text.data() + text.size())
        .x;
}

Gui::~Gui() {
    if (openGui == this)
        openGui = nullptr;
    // The GL texture goes with the window's context, which ends with the process.
    ImGui::DestroyContext();
}

void Gui::keyDown(unsigned char key) {
    keys.press(keyIndexOfChar(key));
    // Printable keys also go in as text, so Space arrives both as a key and as a character. Bytes
    // from 128 up are passed as code points of the same value.
    if (key >= 32 && key != 127)
        ImGui::GetIO().AddInputCharacter(key);
}

void Gui::keyUp(unsigned char key) {
    keys.release(keyIndexOfChar(key));
}

void Gui::specialDown(int key) {
    keys.press(keyIndexOfSpecial(key));
}

void Gui::specialUp(int key) {
    keys.release(keyIndexOfSpecial(key));
}

void Gui::mouseButton(int glutButton, bool down, int x, int y) {
    // The position is set first, so that the press counts at the place where it happened, even if
    // no motion was reported before it.
    mouseMove(x, y);
    // ImGui's buttons: 0 left, 1 right, 2 middle.
    int index = -1;
    if (glutButton == GLUT_LEFT_BUTTON)
        index = 0;
    else if (glutButton == GLUT_RIGHT_BUTTON)
        index = 1;
    else if (glutButton == GLUT_MIDDLE_BUTTON)
        index = 2;
    if (index < 0)
        return;
    if (down)
        buttons.press(index);
    else
        buttons.release(index);
}

void Gui::mouseMove(int x, int y) {
    ImGui::GetIO().MousePos = ImVec2(float(x), float(y));
}

float Gui::textPixels() const {
    return float(builtPixels);
}

void Gui::pushLargeFont() {
    ImGuiIO& io = ImGui::GetIO();
    // Falls back to the first font when there is no second. Each push needs its popLargeFont
    // within the same frame.
    ImGui::PushFont(io.Fonts->Fonts.Size > 1 ? io.Fonts->Fonts[1] : io.Fonts->Fonts[0]);
}

void Gui::popLargeFont() {
    ImGui::PopFont();
}

void Gui::buildFont(int pixels) {
    // The search runs once and its result is kept, even an empty one, so later size changes
    // neither query fontconfig again nor repeat the message.
    if (!fontSought) {
        fontSought = true;
        std::string why;
        fontFile = findFontFile(why);
        if (fontFile.empty())
            errors << "Fenlark: " << why << ": the menus use a plain built-in font" << std::endl;
    }
    ImGuiIO& io = ImGui::GetIO();
    // This discards the old fonts, so ImFont pointers kept from before are invalid afterwards, and
    // it must not run inside an ImGui frame.
    io.Fonts->Clear();
    ImFontConfig config;
    config.SizePixels = float(pixels);
    ImFont* font = nullptr;
    if (!fontFile.empty())
        font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), float(pixels), &config,
                                            io.Fonts->GetGlyphRangesDefault());
    // Also reached when a file was found but could not be loaded as a font.
    if (font == nullptr)
        io.Fonts->AddFontDefault(&config);
    // The second font, twice the size, for text that fills the window.
    ImFontConfig large = config;
    large.SizePixels = float(pixels) * 2.0f;
    if (font != nullptr)
        io.Fonts->AddFontFromFileTTF(fontFile.c_str(), large.SizePixels, &large,
                                     io.Fonts->GetGlyphRangesDefault());
    else
        io.Fonts->AddFontDefault(&large);
    // The builder has to be chosen before the texture data is requested, since that request is
    // what rasterises the atlas.
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    io.Fonts->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    unsigned char* pixelsRgba = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixelsRgba, &width, &height);

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // The texture name is made once and its image replaced at later sizes, so rebuilding does not
    // pile up textures.
    if (texture == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture = name;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without mipmaps, GL's default minifying filter would leave the texture incomplete, so a
    // plain linear one is needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixelsRgba);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // ImGui carries the GL name as an opaque ID in its draw commands; render casts it back before
    // binding.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t(texture)));
    io.Fonts->ClearTexData();

    // The style's sizes grow with the text, from ImGui's own at its 13-pixel font.
    ImGuiStyle& style = ImGui::GetStyle();
    // ScaleAllSizes multiplies the present values, so the style is reset first. Going from 16 to
    // 36 pixels would otherwise scale by 1.23 and then again by 2.77.
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    style.ScaleAllSizes(float(pixels) / 13.0f);
    style.WindowRounding = float(pixels) / 3.0f;
    style.FrameRounding = float(pixels) / 5.0f;
    builtPixels = pixels;
}

void Gui::newFrame(int width, int height, float seconds) {
    const int pixels = fontPixels(height);
    // Done before NewFrame, because ImGui locks the font atlas while a frame is open.
    if (pixels != builtPixels)
        buildFont(pixels);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(std::max(width, 1)), float(std::max(height, 1)));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui needs a positive time step, so a zero or negative one becomes a sixtieth of a second.
    io.DeltaTime = seconds > 0.0f ? seconds : 1.0f / 60.0f;
    keys.apply(io.KeysDown);
    // Sized for keySlots because apply writes that many entries, though only the first three are
    // mouse buttons.
    bool mouse[keySlots];
    buttons.apply(mouse);
    for (int i = 0; i < 3; ++i)
        io.MouseDown[i] = mouse[i];
    io.KeyShift = io.KeyCtrl = io.KeyAlt = io.KeySuper = false;
    ImGui::NewFrame();
    openGui = this;
}

void Gui::render() {
    // Cleared first, so that the early return below also leaves no frame open.
    openGui = nullptr;
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    const int width = int(data->DisplaySize.x), height = int(data->DisplaySize.y);
    if (width <= 0 || height <= 0)
        return;

    // The attribute stack does not hold matrices, hence the separate matrix pushes below; the
    // transform group saves which matrix mode was current.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT |
                 GL_SCISSOR_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT |
                 GL_VIEWPORT_BIT | GL_DEPTH_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // An array left enabled by other drawing would be read through its old pointer during
    // glDrawElements.
    glDisableClientState(GL_NORMAL_ARRAY);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // ImGui's y grows downward, as the window's pixels do.
    glOrtho(0.0, double(width), double(height), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        const char* base = reinterpret_cast<const char*>(vertices);
        // These are addresses in client memory, so no buffer object may be bound to the array or
        // element targets here.
        glVertexPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, pos));
        glTexCoordPointer(2, GL_FLOAT, sizeof(ImDrawVert), base + offsetof(ImDrawVert, uv));
        glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ImDrawVert), base + offsetof(ImDrawVert, col));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) {
                // The reset value is a marker, not a function, and must not be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            const ImVec4 clip = cmd.ClipRect;
            // An inverted rectangle would give glScissor a negative size, which is a GL error; an
            // empty one would show nothing.
            if (clip.z <= clip.x || clip.w <= clip.y)
                continue;
            // The scissor box counts rows from the bottom.
            glScissor(int(clip.x), height - int(clip.w), int(clip.z - clip.x),
                      int(clip.w - clip.y));
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
            // The constructor does not announce support for vertex offsets, so indices count from
            // the start of the list's vertices and only the index offset is needed.
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                           indices + cmd.IdxOffset);
        }
    }

    // The attributes are popped last, since these pops change the matrix mode that glPopAttrib
    // then restores.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace gui

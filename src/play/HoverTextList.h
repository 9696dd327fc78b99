// HoverTextList: timed on-screen messages ("WINNER", "Stroke Penalty", ...). Each posted
// message is echoed on the console as "HoverText: <text>" and drawn, as the last drawing of
// each frame, while fewer whole calendar seconds than its lifetime have passed since it was
// posted. Positions are window pixels from the lower left corner.
#pragma once

#include <ctime>
#include <list>
#include <optional>
#include <string>

// Font numbers as the game names them; 8 is the 18-point Helvetica bitmap font.
constexpr int fontHelvetica18 = 8;

struct HoverText {
    float lifetime; // seconds for which the message is drawn
    int x;          // window pixels from the left edge
    int y;          // baseline of the first line, window pixels from the bottom edge
    std::string text;
    float red, green, blue;
    int font;
    std::time_t postedAt; // calendar seconds

    // Drawn in the calendar second `now`.
    bool isLive(std::time_t now) const { return double(now - postedAt) < double(lifetime); }
};

class HoverTextList {
public:
    static HoverTextList* instance();

    void post(float lifetime, int x, int y, const char* text, float red, float green, float blue,
              int font);
    // Takes back every message posted at (x, y), so that the next one posted there is not
    // drawn over an older one still live.
    void withdrawAt(int x, int y);
    // Drops the messages that can never be drawn again: a long game stays fast.
    void dropExpired(std::time_t now);
    // The first calendar second after now at which a message drawn at now is no longer drawn:
    // when the picture changes next without anything else happening. None when no message
    // is live or none ever ends.
    std::optional<std::time_t> nextExpiry(std::time_t now) const;
    const std::list<HoverText>& getMessages() const { return messages; }

    // Drawing lives with the renderer.
    void draw();
    static void drawText(int x, int y, const char* text, float red, float green, float blue,
                         int font);

private:
    std::list<HoverText> messages; // oldest first
};

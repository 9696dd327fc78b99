#include "play/HoverTextList.h"

#include <cmath>
#include <new>
#include <ostream>

#include "core/ConsoleOutput.h"

namespace {
// One list a thread, as for the scorecard: a tool playing holes on several threads posts each
// thread's messages to its own list.
struct Holder {
    HoverTextList* list = nullptr;
    ~Holder() { delete list; }
};
thread_local Holder theList;
} // namespace

HoverTextList* HoverTextList::instance() {
    // A failed allocation leaves the list absent; the next caller tries again.
    if (theList.list == nullptr)
        theList.list = new (std::nothrow) HoverTextList();
    return theList.list;
}

void HoverTextList::post(float lifetime, int x, int y, const char* text, float red, float green,
                         float blue, int font) {
    // A missing text is posted as an empty one rather than read through a null pointer.
    const char* shown = text != nullptr ? text : "";
    messages.push_back(
        HoverText{lifetime, x, y, std::string(shown), red, green, blue, font, std::time(nullptr)});
    console::out() << "HoverText: " << shown << std::endl;
}

void HoverTextList::withdrawAt(int x, int y) {
    messages.remove_if([x, y](const HoverText& m) { return m.x == x && m.y == y; });
}

void HoverTextList::dropExpired(std::time_t now) {
    // Calendar time runs forward during play, so a message not live now is never drawn again.
    messages.remove_if([now](const HoverText& m) { return !m.isLive(now); });
}

std::optional<std::time_t> HoverTextList::nextExpiry(std::time_t now) const {
    // Far beyond any game's length: a lifetime this long never ends in play.
    constexpr double longestLifetime = 1e9;
    std::optional<std::time_t> first;
    for (const HoverText& m : messages) {
        if (!m.isLive(now) || !(double(m.lifetime) < longestLifetime))
            continue;
        // Drawn while now - postedAt < lifetime: the first whole second it fails.
        const std::time_t end = m.postedAt + std::time_t(std::ceil(double(m.lifetime)));
        if (!first || end < *first)
            first = end;
    }
    return first;
}

#include "play/HoverTextList.h"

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

void HoverTextList::dropExpired(std::time_t now) {
    // Calendar time runs forward during play, so a message not live now is never drawn again.
    messages.remove_if([now](const HoverText& m) { return !m.isLive(now); });
}

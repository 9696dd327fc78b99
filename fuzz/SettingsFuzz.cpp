// The settings file as an editor, another program or a damaged disk might leave it: what reads
// holds only values in range and writes back to text that reads to the same settings, the
// owner's comments kept; what is refused says why, and the file the game would write in its
// place (the defaults over its lines) always reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "play/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Settings s;
    int line = 0;
    std::string why;
    const bool ok = settings::read(text, s, line, why);
    if (!ok) {
        check(!why.empty() && line >= 1);
        check(s == Settings{});
    } else {
        check(s.volume >= 0 && s.volume <= 100);
        check(s.players >= 1 && s.players <= Settings::maxPlayers);
        check(s.mouseSensitivity >= Settings::minSensitivity &&
              s.mouseSensitivity <= Settings::maxSensitivity);
        check(s.names.size() <= std::size_t(Settings::maxPlayers));
    }
    std::string written;
    check(settings::format(s, text, written, why));
    Settings back;
    check(settings::read(written, back, line, why));
    check(back == s);
    std::string again;
    check(settings::format(back, written, again, why));
    check(again == written);
    return 0;
}

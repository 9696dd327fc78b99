// GameReset: the game started again on the hole it opens with. The reset command and the
// restart after a won game both come here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class Level;
class World;

namespace game {

// The file the game starts with and every reset goes back to.
constexpr const char* levelFile = "level.txt";

// Loads levelFile again, installs it in the world, rebuilds the club's model (rebuildClub,
// which the program fills with the drawing of it; may be empty) and sets the score to 0.
// Its line goes to out. A missing or broken file says so and ends the process with code -1.
void reset(World& world, std::ostream& out, const std::function<void()>& rebuildClub);

// What a hole's file held when its level was installed in the world (the world's terrain
// serial then, the text's length and a 64-bit print of it): a restart that reads the same text
// again starts the hole again on the terrain it has, which on a large course saves seconds
// and a second copy of every face.
struct InstalledText {
    std::uint64_t terrainSerial = 0; // 0: nothing recorded
    std::size_t size = 0;
    std::uint64_t print = 0;
};
// The record of text installed as the level of the given terrain serial.
InstalledText installedText(std::uint64_t terrainSerial, std::string_view text);

// The reset of a hole named on the command line (a practice hole, not the design's game): the
// file read again and installed, the club rebuilt and the score at 0, with a line that says
// so. A file that no longer loads is named with its line and the reason, and the hole stays
// as it was, score and all. True when the hole started again. With kept (may be null) the
// text of the world's current level: when the file still holds it, the ball goes back to its
// tee on the same terrain (World::restartLevel) instead; kept follows what is installed.
bool restartHole(World& world, const std::string& file, std::ostream& out,
                 const std::function<void()>& rebuildClub, InstalledText* kept = nullptr);

// The edit-and-play loop: reads the hole's file again and installs it (the ball back on its
// tee) without touching the score. A file that no longer loads is named with its line and
// the reason, and the hole stays as it was. True when the hole was reloaded.
bool reloadHole(World& world, const std::string& file, std::ostream& out);
// The same for a level already read from file: installs it and says so as reloadHole does.
void installReloaded(World& world, Level& level, const std::string& file, std::ostream& out);

} // namespace game

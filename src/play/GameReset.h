// GameReset: the game started again on the hole it opens with. The reset command and the
// restart after a won game both come here.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

class Level;
class World;

namespace game {

// The file the game starts with and every reset goes back to.
constexpr const char* levelFile = "level.txt";

// Loads levelFile again, installs it in the world, rebuilds the club's model (rebuildClub,
// which the program fills with the drawing of it; may be empty) and sets the score to 0.
// Its line goes to out. A missing or broken file says so and ends the process with code -1.
void reset(World& world, std::ostream& out, const std::function<void()>& rebuildClub);

// The reset of a hole named on the command line (a practice hole, not the design's game): the
// file read again and installed, the club rebuilt and the score at 0, with a line that says
// so. A file that no longer loads is named with its line and the reason, and the hole stays
// as it was, score and all. True when the hole started again.
bool restartHole(World& world, const std::string& file, std::ostream& out,
                 const std::function<void()>& rebuildClub);

// The edit-and-play loop: reads the hole's file again and installs it (the ball back on its
// tee) without touching the score. A file that no longer loads is named with its line and
// the reason, and the hole stays as it was. True when the hole was reloaded.
bool reloadHole(World& world, const std::string& file, std::ostream& out);
// The same for a level already read from file: installs it and says so as reloadHole does.
void installReloaded(World& world, Level& level, const std::string& file, std::ostream& out);

} // namespace game

#include "play/GameReset.h"

#include <cstdlib>
#include <ostream>

#include "course/Level.h"
#include "physics/World.h"
#include "play/Scorecard.h"

namespace game {

void reset(World& world, std::ostream& out, const std::function<void()>& rebuildClub) {
    Level level;
    if (!level.load(levelFile)) {
        out << "Triangle input procedure filed." << std::endl;
        std::exit(-1);
    }
    out << "Successfully loaded " << level.getTriangleCount() << " triangles from file input.txt"
        << std::endl;
    world.setLevel(level);
    if (rebuildClub)
        rebuildClub();
    Scorecard::instance()->setScore(0);
}

} // namespace game

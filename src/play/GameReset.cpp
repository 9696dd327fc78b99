#include "play/GameReset.h"

#include <cstdlib>
#include <ostream>

#include "core/ConsoleOutput.h"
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

bool restartHole(World& world, const std::string& file, std::ostream& out,
                 const std::function<void()>& rebuildClub) {
    Level level;
    LevelError error;
    if (!level.load(file.c_str(), &error)) {
        out << "Could not start again: " << console::printable(describe(error, file))
            << "; the hole is kept as it was." << std::endl;
        return false;
    }
    out << "Started again on " << console::printable(file) << ": " << level.getTriangleCount()
        << " triangles" << std::endl;
    world.setLevel(level);
    if (rebuildClub)
        rebuildClub();
    Scorecard::instance()->setScore(0);
    return true;
}

bool reloadHole(World& world, const std::string& file, std::ostream& out) {
    Level level;
    LevelError error;
    if (!level.load(file.c_str(), &error)) {
        out << "Could not reload level file " << console::printable(describe(error, file))
            << "; the hole is kept as it was." << std::endl;
        return false;
    }
    installReloaded(world, level, file, out);
    return true;
}

void installReloaded(World& world, Level& level, const std::string& file, std::ostream& out) {
    world.setLevel(level);
    out << "Reloaded " << console::printable(file) << ": " << level.getTriangleCount()
        << " triangles, the score kept" << std::endl;
}

} // namespace game

/*
 * Puts a level into the world at the start of a hole, either afresh from its file or, when the
 * file is unchanged, by restarting the terrain already there. Levels are loaded into a local
 * object first, so a file that fails never disturbs the hole in play. Resets and restarts then
 * rebuild the club and zero the score, while reloads leave both alone.
 */
#include "play/GameReset.h"

#include <cstdlib>
#include <ostream>

#include "core/ConsoleOutput.h"
#include "core/FileReader.h"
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
    // Calling an empty std::function would throw, hence the test.
    if (rebuildClub)
        rebuildClub();
    Scorecard::instance()->setScore(0);
}

InstalledText installedText(std::uint64_t terrainSerial, std::string_view text) {
    // FNV-1a over the bytes.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up from being sign-extended, which would flip the upper
        // bits of h.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return InstalledText{terrainSerial, text.size(), h};
}

bool restartHole(World& world, const std::string& file, std::ostream& out,
                 const std::function<void()>& rebuildClub, InstalledText* kept) {
    Level level;
    LevelError error;
    std::string text, reason;
    bool read = false;
    // Read as Level::load reads a file: the data ends at a zero byte.
    switch (filereader::read(file, Level::maxFileBytes, text, reason,
                             filereader::Ending::firstZeroByte)) {
    case filereader::ReadStatus::ok:
        read = true;
        break;
    case filereader::ReadStatus::missing:
        error = LevelError{0, "cannot open " + file};
        break;
    case filereader::ReadStatus::failed:
        error = LevelError{0, reason};
        break;
    }
    if (read && kept != nullptr) {
        const InstalledText now = installedText(world.getTerrainSerial(), text);
        // All three must agree: the serial shows that the world still has the terrain recorded,
        // the size and print that the file still holds its text. An empty record has serial 0 and
        // so goes through the full load below, which fills it in.
        if (kept->terrainSerial != 0 && kept->terrainSerial == now.terrainSerial &&
            kept->size == now.size && kept->print == now.print) {
            out << "Started again on " << console::printable(file) << ": "
                << world.getTriangleCount() << " triangles" << std::endl;
            world.restartLevel();
            if (rebuildClub)
                rebuildClub();
            Scorecard::instance()->setScore(0);
            return true;
        }
    }
    // When the read failed, loadText is not called and error keeps the reason set in the switch.
    if (!read || !level.loadText(text, &error)) {
        out << "Could not start again: " << console::printable(describe(error, file))
            << "; the hole is kept as it was." << std::endl;
        return false;
    }
    out << "Started again on " << console::printable(file) << ": " << level.getTriangleCount()
        << " triangles" << std::endl;
    world.setLevel(level);
    // Taken after setLevel, so that the serial recorded is the one the world has with this level
    // in it.
    if (kept != nullptr)
        *kept = installedText(world.getTerrainSerial(), text);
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

// fenlark-sim LEVEL [--aim DEG] [--power P] [--shots FILE] [--svg OUT] [--search]
//
// Plays strokes on a level without a window, with the game's physics and rules, and reports
// for each where the ball came to rest, the strokes so far and whether it holed out. With
// --svg it draws the course from above with every path the ball took. With --search it looks
// for strokes that hole out within the level's par and prints them as a shot file. With
// --sweep it plays first strokes on a grid around the best line and reports the shares that
// hole out in one, within par, and fall off the course.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ShotPlay.h"
#include "ShotSearch.h"
#include "ShotSweep.h"
#include "TopView.h"
#include "core/ConsoleOutput.h"
#include "course/Level.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/CommandLine.h"

using namespace fenlark_tools;

namespace {

const char* const usage =
    "usage: fenlark-sim LEVEL [--aim DEG] [--power P] [--shots FILE] [--svg OUT]\n"
    "                   [--search [--strokes N]] [--idle FRAMES] [--roll-at-rest] [--sweep]\n"
    "  --aim DEG, --power P  one stroke: aim in degrees (0 drives the ball toward -z, 90\n"
    "                        toward -x) and strike power, 0 to 30 (10 per second of swing)\n"
    "  --shots FILE          strokes from a file, one \"aim power\" a line; # comments\n"
    "  --svg OUT             draw the course from above with the ball's paths\n"
    "  --search              find strokes that hole out within par (or --strokes N, up to\n"
    "                        1000) and print them as a shot file\n"
    "  --record FILE         with --search: also write the shot file to FILE\n"
    "  --idle FRAMES         frames the ball lies still before each stroke, 0 to 1000 (the\n"
    "                        game's forward swing takes up to 10); a ball at rest is held\n"
    "                        where it lies until struck, as a round holds it\n"
    "  --roll-at-rest        step the ball at rest every frame, as the single-hole game\n"
    "                        does, so that idle frames may move it\n"
    "  --sweep               play first strokes on a grid around the best line (aim -10\n"
    "                        to +10 by 1, power -5 to +5 by 0.5) and report the shares\n"
    "                        holed in one, holed within par and fallen off; the line is\n"
    "                        --aim/--power, the first of --shots, or the best one found\n"
    "Exit status: 0 holed out (or strokes found), 1 not holed (or none found), 2 errors.\n";

// The game writes its console lines ("Score: N", the on-screen messages) to its console
// stream; the report goes to standard output, so the game's lines are dropped.
FILE* openReport() {
    static std::ostream nowhere(nullptr);
    console::setOutput(&nowhere);
    return stdout;
}

std::string point(const Vector3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y),
                  double(v.z));
    return buffer;
}

// The most strokes a search looks for, and the most frames the ball lies still before one.
constexpr int mostStrokes = 1000;
constexpr int mostIdleFrames = 1000;

} // namespace

int main(int argc, char** argv) {
    growHeapsInLargeSteps();
    std::string levelFile, shotsFile, svgFile, recordFile;
    float aim = 0.0f, power = 10.0f;
    bool oneShot = false, search = false, sweep = false, rollAtRest = false;
    int strokesAllowed = 0, idleFrames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        const bool numberOption =
            a == "--aim" || a == "--power" || a == "--strokes" || a == "--idle";
        if (numberOption) {
            if (!hasValue) {
                std::cerr << "fenlark-sim: " << a << " needs a value\n" << usage;
                return 2;
            }
            const char* text = argv[++i];
            std::string error;
            bool read = false;
            if (a == "--aim") {
                // The aim is never wrapped: any finite number of degrees is a direction.
                read = readOptionNumber(a, text, -INFINITY, INFINITY, aim, error);
                oneShot = true;
            } else if (a == "--power") {
                read = readOptionNumber(a, text, 0.0f, Club::maxPower, power, error);
                oneShot = true;
            } else if (a == "--strokes") {
                read = readOptionCount(a, text, 0, mostStrokes, strokesAllowed, error);
            } else {
                read = readOptionCount(a, text, 0, mostIdleFrames, idleFrames, error);
            }
            if (!read) {
                std::cerr << "fenlark-sim: " << error << '\n';
                return 2;
            }
        } else if (a == "--shots" && hasValue) {
            shotsFile = argv[++i];
        } else if (a == "--record" && hasValue) {
            recordFile = argv[++i];
        } else if (a == "--svg" && hasValue) {
            svgFile = argv[++i];
        } else if (a == "--search") {
            search = true;
        } else if (a == "--roll-at-rest") {
            rollAtRest = true;
        } else if (a == "--sweep") {
            sweep = true;
        } else if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (levelFile.empty() && !a.empty() && a[0] != '-') {
            levelFile = a;
        } else {
            std::cerr << "fenlark-sim: unexpected argument \"" << console::printable(a) << "\"\n"
                      << usage;
            return 2;
        }
    }
    if (levelFile.empty()) {
        std::cerr << usage;
        return 2;
    }

    // The names go to a terminal as they were given, but never their control characters.
    const std::string levelName = console::printable(levelFile);
    std::vector<Shot> shots;
    if (!shotsFile.empty()) {
        std::string text, reason;
        int line = 0;
        std::string message;
        if (!readShotFile(shotsFile, text, reason)) {
            std::cerr << console::printable(shotsFile) << ": " << reason << '\n';
            return 2;
        }
        if (!parseShots(text, shots, line, message)) {
            std::cerr << console::printable(shotsFile) << ':' << line << ": " << message << '\n';
            return 2;
        }
    }
    if (oneShot || (shotsFile.empty() && !search && !sweep))
        shots.push_back(Shot{aim, power});

    // Read once, for the par and for the hole.
    std::string levelText, reason;
    if (!readFile(levelFile, levelText, &reason)) {
        std::cerr << levelName << ": " << reason << '\n';
        return 2;
    }
    const int par = statedPar(levelText);

    FILE* report = openReport();
    HeadlessHole hole;
    hole.setHoldAtRest(!rollAtRest);
    LevelError error;
    if (!hole.loadText(levelText, &error)) {
        std::cerr << describe(error, levelName) << '\n';
        return 2;
    }
    std::fprintf(report, "%s: par %d, tee %s\n", levelName.c_str(), par,
                 point(hole.world().getTeePosition()).c_str());
    if (!hole.ballRestsOnTee()) {
        std::fprintf(report, "the ball does not come to rest on the tee (strokes %d)\n",
                     hole.strokes());
        return 1;
    }
    std::fprintf(report, "ball at rest on the tee at %s\n",
                 point(hole.ball().getState().position).c_str());

    if (sweep) {
        const int sweepPar = par > 0 ? par : 3;
        Shot line;
        if (!shots.empty()) {
            line = shots.front();
        } else {
            // The best first stroke: the easiest one that holes out alone if there is any,
            // else the first of the strokes that hole out within par.
            std::vector<Shot> found;
            if (bestHoleInOne(hole, line)) {
                found.push_back(line);
            } else {
                SearchOptions options;
                options.maxStrokes = sweepPar;
                if (!searchShots(hole, options, found, nullptr)) {
                    std::fprintf(report, "no strokes found that hole out within %d\n",
                                 options.maxStrokes);
                    return 1;
                }
            }
            line = found.front();
        }
        const SweepGrid grid;
        const SweepFigures f = sweepShots(hole, line, sweepPar, grid);
        auto share = [&](int n) { return f.shots ? 100.0 * n / f.shots : 0.0; };
        std::fprintf(report,
                     "sweep around aim %g power %g: %d first strokes, aim %+g to %+g by %g, "
                     "power %+g to %+g by %g\n",
                     double(line.aimDegrees), double(line.power), f.shots, -double(grid.aimSpan),
                     double(grid.aimSpan), double(grid.aimStep), -double(grid.powerSpan),
                     double(grid.powerSpan), double(grid.powerStep));
        std::fprintf(report,
                     "holed in one %.1f%% (%d), within par %.1f%% (%d), fell off %.1f%% (%d)",
                     share(f.holedInOne), f.holedInOne, share(f.withinPar), f.withinPar,
                     share(f.fellOff), f.fellOff);
        if (f.unfinished > 0)
            std::fprintf(report, ", never at rest %d", f.unfinished);
        std::fprintf(report, "\n");
        std::fflush(report);
        return 0;
    }

    if (search) {
        SearchOptions options;
        options.maxStrokes = strokesAllowed > 0 ? strokesAllowed : (par > 0 ? par : 3);
        if (!searchShots(hole, options, shots, &std::cerr)) {
            std::fprintf(report, "no strokes found that hole out within %d\n", options.maxStrokes);
            return 1;
        }
        std::string found = "# strokes that hole out " + levelName + ": aim (degrees) power\n";
        for (const Shot& s : shots) {
            // The shortest text that reads back as the same float.
            char line[64];
            char* end = std::to_chars(line, line + 30, s.aimDegrees).ptr;
            *end++ = ' ';
            end = std::to_chars(end, line + 62, s.power).ptr;
            found += std::string(line, end) + '\n';
        }
        std::fputs(found.c_str(), report);
        if (!recordFile.empty()) {
            FILE* out = std::fopen(recordFile.c_str(), "wb");
            if (!out || std::fputs(found.c_str(), out) < 0 || std::fclose(out) != 0) {
                std::cerr << console::printable(recordFile) << ": cannot write the shots\n";
                return 2;
            }
        }
    }

    std::vector<DrawnPath> paths;
    for (std::size_t i = 0; i < shots.size() && !hole.isHoled(); ++i) {
        const ShotResult r = hole.play(shots[i], idleFrames);
        paths.push_back(DrawnPath{r.path, r.end});
        const Vector3 cup = hole.world().getHolePosition();
        std::string what;
        switch (r.end) {
        case StrokeEnd::holed:
            what = "holed";
            break;
        case StrokeEnd::rest: {
            const double dx = double(r.restPosition.x) - cup.x;
            const double dz = double(r.restPosition.z) - cup.z;
            char d[48];
            std::snprintf(d, sizeof d, ", %.3f from the cup", std::sqrt(dx * dx + dz * dz));
            what = "rest at " + point(r.restPosition) + d;
            break;
        }
        case StrokeEnd::offCourse:
            what = "off the course: stroke penalty, back on the tee";
            break;
        case StrokeEnd::frameCap:
        case StrokeEnd::refused: // a headless hole always has its ball: never seen
            what = "still moving at " + point(r.restPosition) + ", given up";
            break;
        }
        std::fprintf(report, "stroke %zu: aim %g power %g: %s after %d frames; strokes %d\n", i + 1,
                     double(shots[i].aimDegrees), double(shots[i].power), what.c_str(), r.frames,
                     r.strokes);
    }
    if (hole.isHoled())
        std::fprintf(report, "holed out in %d strokes (par %d)\n", hole.strokes(), par);
    else
        std::fprintf(report, "not holed after %d strokes (par %d)\n", hole.strokes(), par);

    if (!svgFile.empty()) {
        FILE* out = std::fopen(svgFile.c_str(), "wb");
        const std::string svg = drawTopView(hole.world(), paths);
        if (!out || std::fwrite(svg.data(), 1, svg.size(), out) != svg.size() ||
            std::fclose(out) != 0) {
            std::cerr << console::printable(svgFile) << ": cannot write the picture\n";
            return 2;
        }
    }
    std::fflush(report);
    return hole.isHoled() ? 0 : 1;
}

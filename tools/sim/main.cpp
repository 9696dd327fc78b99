// fenlark-sim LEVEL [--aim DEG] [--power P] [--shots FILE] [--svg OUT] [--search]
//
// Plays strokes on a level without a window, with the game's physics and rules, and reports
// for each where the ball came to rest, the strokes so far and whether it holed out. With
// --svg it draws the course from above with every path the ball took. With --search it looks
// for strokes that hole out within the level's par and prints them as a shot file. With
// --sweep it plays first strokes on a grid around the best line and reports the shares that
// hole out in one, within par, and fall off the course. With --map it plays every first
// stroke of a whole turn at every power and paints how each ends into a PNG picture.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MapPicture.h"
#include "ShotMap.h"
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

// Printed to standard output for --help, with status 0, and to standard error when the arguments
// cannot be used, with status 2. The limits in the text are typed by hand, so a change to
// mostStrokes, mostIdleFrames or mostThreads has to be made here as well.
const char* const usage =
    "usage: fenlark-sim LEVEL [--aim DEG] [--power P] [--shots FILE] [--svg OUT]\n"
    "                   [--search [--strokes N]] [--idle FRAMES] [--roll-at-rest] [--sweep]\n"
    "                   [--map OUT.png [--from X Y Z] [--threads N]]\n"
    "  --aim DEG, --power P  one stroke: aim in degrees (0 drives the ball toward -z, 90\n"
    "                        toward -x) and strike power, 0 to 30 (10 per second of swing);\n"
    "                        --aim cup aims from the tee straight at the cup\n"
    "  --shots FILE          strokes from a file, one \"aim power\" a line; # comments;\n"
    "                        played in order as one go at the hole, each from where the\n"
    "                        one before left the ball (the tee after a penalty), until\n"
    "                        the ball is holed; --aim/--power add one stroke after them\n"
    "  --svg OUT             draw the course from above with the ball's paths, a grid and\n"
    "                        each stroke's height; with --sweep, every stroke of the sweep\n"
    "                        coloured by how it ended\n"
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
    "  --map OUT.png         play a first stroke at every aim (0 to 359 by 1) and power\n"
    "                        (0.25 to 30 by 0.25) and paint how each ends: holed, at rest\n"
    "                        (by distance to the cup), fell off, never at rest; on a lattice\n"
    "                        (every 10 degrees, power 2) whether par can still be made\n"
    "  --from X Y Z          with --map: the ball is let down there, not on the tee\n"
    "  --threads N           with --map: strokes played on N threads, 1 to 256 (default:\n"
    "                        one per core); the map is the same whatever N\n"
    "Exit status: 0 holed out (or strokes found), 1 not holed (or none found), 2 errors.\n";

// The game writes its console lines ("Score: N", the on-screen messages) to its console
// stream; the report goes to standard output, so the game's lines are dropped.
FILE* openReport() {
    // A stream with no buffer fails every write, which discards the text. It is static because the
    // console is given its address and goes on using it after this function has returned.
    static std::ostream nowhere(nullptr);
    console::setOutput(&nowhere);
    return stdout;
}

// Three decimals for each coordinate, as in "(1.500, 0.000, -12.250)". A text longer than the
// buffer is cut off at 95 characters, never written past its end.
std::string point(const Vector3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f, %.3f)", double(v.x), double(v.y),
                  double(v.z));
    return buffer;
}

// Writes the picture; false, with a message naming the file, when it cannot.
bool writeTopView(const std::string& fileName, const std::string& svg) {
    // Binary mode keeps the bytes as they are given, with no line ending translated.
    FILE* out = std::fopen(fileName.c_str(), "wb");
    bool written = out && std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
    // The file is closed even after a short write. The result of the close counts too, because
    // buffered bytes may only reach the disk then, and a full disk can first show up here.
    if (out && std::fclose(out) != 0)
        written = false;
    if (!written)
        std::cerr << console::printable(fileName) << ": cannot write the picture\n";
    return written;
}

// The most strokes a search looks for, and the most frames the ball lies still before one.
constexpr int mostStrokes = 1000;
constexpr int mostIdleFrames = 1000;
// The least that --threads accepts is 1, so a count of 0 in main can stand for "not given".
constexpr int mostThreads = 256;
// How far from the origin --from may put the ball: far beyond any course, and small enough
// for the physics' floats to stay exact to a hundredth.
constexpr float farthestPlace = 1.0e5f;

} // namespace

// Runs in a fixed order: read the arguments, refuse combinations that clash, read the shot file,
// load the level, let the ball settle on the tee, then carry out one mode. The map and the sweep
// return from their own blocks. A search instead leaves its strokes in shots and goes on to the
// loop that plays given strokes, so both end in the same report and exit status.
int main(int argc, char** argv) {
    growHeapsInLargeSteps();
    std::string levelFile, shotsFile, svgFile, recordFile, mapFile;
    // What a plain "fenlark-sim LEVEL" plays: one stroke at aim 0 and power 10. Giving only one of
    // --aim and --power leaves the other at its value here, so --power 12 plays aim 0, power 12.
    float aim = 0.0f, power = 10.0f;
    bool oneShot = false, search = false, sweep = false, aimAtCup = false, rollAtRest = false;
    // Zero means "not given" for all three. --strokes 0 is therefore accepted and leaves the limit
    // to the level's par.
    int strokesAllowed = 0, idleFrames = 0, threads = 0;
    std::optional<Vector3> from;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Only asks whether another argument follows, not what it looks like, so "--aim -10" takes
        // -10 as its value. A --map, --shots, --record or --svg that comes last matches none of
        // its branches and ends as an unexpected argument.
        const bool hasValue = i + 1 < argc;
        const bool numberOption =
            a == "--aim" || a == "--power" || a == "--strokes" || a == "--idle" || a == "--threads";
        if (numberOption) {
            if (!hasValue) {
                std::cerr << "fenlark-sim: " << a << " needs a value\n" << usage;
                return 2;
            }
            const char* text = argv[++i];
            std::string error;
            bool read = false;
            if (a == "--aim" && std::string_view(text) == "cup") {
                // Only notes the wish: the angle depends on where the ball lies, which is not
                // known until the level is loaded and any earlier strokes are played. Until then
                // the stroke carries whatever aim holds.
                aimAtCup = oneShot = read = true;
            } else if (a == "--aim") {
                // The last --aim wins: "--aim cup --aim 30" plays 30 degrees.
                aimAtCup = false;
                // The aim is never wrapped: any finite number of degrees is a direction.
                read = readOptionNumber(a, text, -INFINITY, INFINITY, aim, error);
                oneShot = true;
            } else if (a == "--power") {
                read = readOptionNumber(a, text, 0.0f, Club::maxPower, power, error);
                oneShot = true;
            } else if (a == "--threads") {
                read = readOptionCount(a, text, 1, mostThreads, threads, error);
            } else if (a == "--strokes") {
                read = readOptionCount(a, text, 0, mostStrokes, strokesAllowed, error);
            } else {
                read = readOptionCount(a, text, 0, mostIdleFrames, idleFrames, error);
            }
            if (!read) {
                std::cerr << "fenlark-sim: " << error << '\n';
                return 2;
            }
        } else if (a == "--from") {
            // The three values are at i + 1 to i + 3, so i + 3 must still be below argc. With argc
            // 6 and --from at 2, they are arguments 3, 4 and 5, and the test lets them through.
            if (i + 3 >= argc) {
                std::cerr << "fenlark-sim: --from needs three numbers, X Y Z\n" << usage;
                return 2;
            }
            float xyz[3];
            for (float& v : xyz) {
                std::string error;
                if (!readOptionNumber(a, argv[++i], -farthestPlace, farthestPlace, v, error)) {
                    std::cerr << "fenlark-sim: " << error << '\n';
                    return 2;
                }
            }
            from = Vector3(xyz[0], xyz[1], xyz[2]);
        } else if (a == "--map" && hasValue) {
            mapFile = argv[++i];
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
            // Acts as soon as it is reached, so an error in an earlier argument is reported
            // instead, and arguments after it are not looked at.
            std::cout << usage;
            return 0;
        } else if (levelFile.empty() && !a.empty() && a[0] != '-') {
            // Takes the first bare word only. A second one, an empty argument or an unknown option
            // goes to the error below. A level whose name begins with a dash has to be given with
            // a path, such as ./-hole.txt.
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
    // Options that the chosen mode would not use are refused, not silently dropped.
    const bool mapMode = !mapFile.empty();
    // The first rule that is broken supplies the message; an empty text means that the options fit
    // together. --svg with --search is not among the clashes, because the strokes found are played
    // afterwards and their paths can be drawn.
    std::string clash;
    if (mapMode && (sweep || search || oneShot || !shotsFile.empty() || !svgFile.empty()))
        clash = "--map plays every first stroke itself: it takes no --aim, --power, --shots, "
                "--search, --sweep or --svg";
    else if (!mapMode && (from || threads > 0))
        clash = "--from and --threads belong to --map";
    else if (sweep && search)
        clash = "--sweep and --search are two reports: choose one";
    else if (!search && (!recordFile.empty() || strokesAllowed > 0))
        clash = "--record and --strokes belong to --search";
    else if (idleFrames > 0 && (sweep || mapMode))
        clash = "--idle applies to strokes played one by one, not to --sweep or --map";
    if (!clash.empty()) {
        std::cerr << "fenlark-sim: " << clash << '\n';
        return 2;
    }

    // The names go to a terminal as they were given, but never their control characters.
    const std::string levelName = console::printable(levelFile);
    // Holds the file's strokes in their order, then the one from --aim and --power. The default
    // stroke is added only when no shot file, search, sweep or map is asked for.
    std::vector<Shot> shots;
    if (!shotsFile.empty()) {
        std::string text, reason;
        int line = 0;
        std::string message;
        if (!readShotFile(shotsFile, text, reason)) {
            std::cerr << console::printable(shotsFile) << ": " << reason << '\n';
            return 2;
        }
        // A file that cannot be read is reported by name alone, one that cannot be parsed by name
        // and line.
        if (!parseShots(text, shots, line, message)) {
            std::cerr << console::printable(shotsFile) << ':' << line << ": " << message << '\n';
            return 2;
        }
    }
    if (oneShot || (shotsFile.empty() && !search && !sweep && !mapMode))
        shots.push_back(Shot{aim, power});
    // The stroke that --aim cup turns toward the cup from wherever the ball then lies.
    const std::size_t cupShot = aimAtCup ? shots.size() - 1 : std::size_t(-1);

    // Read once, for the par and for the hole.
    std::string levelText, reason;
    // The text is kept because it is used three times: for the stated par, for the hole below and
    // by the map, which is made from the text and not from the loaded hole.
    if (!readFile(levelFile, levelText, &reason)) {
        std::cerr << levelName << ": " << reason << '\n';
        return 2;
    }
    // A par of 0 or less is treated as none from here on: the sweep and the search then work with
    // 3 strokes, and the map's title says NO PAR.
    const int par = statedPar(levelText);

    // Comes before the hole is loaded and played, so that none of the game's own lines from those
    // steps can mix with the report.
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
    // Every mode passes through this check, the map too, even when --from puts its ball elsewhere.
    // The level itself was read without error, so a failure gives status 1 and not 2.
    if (!hole.ballRestsOnTee()) {
        std::fprintf(report, "the ball does not come to rest on the tee (strokes %d)\n",
                     hole.strokes());
        return 1;
    }
    std::fprintf(report, "ball at rest on the tee at %s\n",
                 point(hole.ball().getState().position).c_str());
    const Vector3 cup = hole.world().getHolePosition();
    // Index 0 means that the cup stroke is the first, with no shot file's strokes before it. It
    // has to be aimed here because a sweep takes shots.front() as its line and never reaches the
    // loop at the end. After a file of three strokes the index is 3, and the loop aims it once
    // those have been played.
    if (cupShot == 0)
        shots[0].aimDegrees = aimToward(hole.ball().getState().position, cup);

    if (mapMode) {
        MapSettings settings;
        settings.threads = threads;
        ShotMap map;
        std::string why;
        // from is empty unless --from was given. The report and the title use map.from, the place
        // the map's strokes were really played from.
        if (!makeShotMap(levelText, par, from, settings, map, why)) {
            std::cerr << levelName << ": " << why << '\n';
            return 2;
        }
        const int total = int(map.cells.size());
        // Percent of all cells, or 0 for an empty map instead of a division by zero. On the grid
        // that the usage describes, 360 aims by 120 powers make 43200 cells, so 432 of them holed
        // give 1.0%.
        auto share = [&](int n) { return total ? 100.0 * n / total : 0.0; };
        std::fprintf(
            report, "map: %d first strokes from %s, aim 0 to %g by %g, power %g to %g by %g\n",
            total, point(map.from).c_str(), double(map.aimOf(map.aims - 1)), double(map.aimStep),
            double(map.powerOf(0)), double(map.powerOf(map.powers - 1)), double(map.powerStep));
        const int holed = map.count(StrokeEnd::holed), off = map.count(StrokeEnd::offCourse);
        const int rest = map.count(StrokeEnd::rest);
        const std::vector<Shot> never = map.unfinished();
        std::fprintf(report,
                     "holed in one %.1f%% (%d), at rest %.1f%% (%d), fell off %.1f%% (%d), "
                     "never at rest %d\n",
                     share(holed), holed, share(rest), rest, share(off), off, int(never.size()));
        // withinPar is 1 where par can still be made and 0 where it cannot. A cell with any other
        // value has no answer and is counted in neither, so the two add up to the resting places
        // that were tried.
        int within = 0, beyond = 0;
        for (const MapCell& c : map.cells) {
            within += c.withinPar == 1;
            beyond += c.withinPar == 0;
        }
        if (within + beyond > 0)
            std::fprintf(report,
                         "from %d resting places of the lattice, par %d can still be made from "
                         "%d and not from %d\n",
                         within + beyond, par, within, beyond);
        // Each is listed with its aim and power, so that a stroke from the tee can be played again
        // by itself with --aim and --power.
        for (const Shot& n : never)
            std::fprintf(report, "never at rest: aim %g power %g\n", double(n.aimDegrees),
                         double(n.power));
        std::string title = levelName + (par > 0 ? "  PAR " + std::to_string(par) : "  NO PAR") +
                            (from ? "  FROM " + point(map.from) : "  FROM THE TEE");
        const Picture picture = paintShotMap(map, title);
        if (!writePng(mapFile, picture, why)) {
            std::cerr << console::printable(mapFile) << ": " << why << '\n';
            return 2;
        }
        std::fprintf(report, "map written to %s (%d by %d pixels)\n",
                     console::printable(mapFile).c_str(), picture.width, picture.height);
        std::fflush(report);
        // A map that was made and written is a success, however few of its strokes hole out.
        return 0;
    }

    if (sweep) {
        // The strokes a swept stroke may take in all to count as within par; 3 when the level
        // states none.
        const int sweepPar = par > 0 ? par : 3;
        Shot line;
        if (!shots.empty()) {
            // Only the first stroke is swept around. When a shot file and --aim are both given,
            // that is the file's first, and the rest are ignored.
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
        std::vector<SweptStroke> played;
        // The strokes with their paths are collected only when there is a picture to draw;
        // otherwise a null pointer is passed and only the figures come back.
        const SweepFigures f =
            sweepShots(hole, line, sweepPar, grid, svgFile.empty() ? nullptr : &played);
        // Shares are of the strokes played, f.shots, and 0 when there were none.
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
        // Continues the line begun above, which is why the newline is printed separately after it.
        if (f.unfinished > 0)
            std::fprintf(report, ", never at rest %d", f.unfinished);
        std::fprintf(report, "\n");
        // A hole with a hazard: a stroke that falls off is played again from the tee, and
        // may still make par from there. How often par is made without that rescue:
        if (f.fellOff > 0)
            std::fprintf(report,
                         "within par without a penalty %.1f%% (%d); rescued from the tee after "
                         "falling off %.1f%% (%d)\n",
                         share(f.withinParOnCourse), f.withinParOnCourse,
                         share(f.withinPar - f.withinParOnCourse),
                         f.withinPar - f.withinParOnCourse);
        for (const Shot& s : f.unfinishedShots)
            std::fprintf(report, "never at rest: aim %g power %g\n", double(s.aimDegrees),
                         double(s.power));
        if (!svgFile.empty()) {
            std::vector<DrawnPath> paths;
            for (const SweptStroke& s : played)
                paths.push_back(DrawnPath{s.result.path, s.result.end});
            TopViewOptions style;
            style.byOutcome = true;
            if (!writeTopView(svgFile, drawTopView(hole.world(), paths, style)))
                return 2;
        }
        std::fflush(report);
        return 0;
    }

    if (search) {
        SearchOptions options;
        // --strokes comes first, then the par, then 3. On a par 4, --strokes 5 searches up to 5
        // strokes; without it the search stops at 4.
        options.maxStrokes = strokesAllowed > 0 ? strokesAllowed : (par > 0 ? par : 3);
        if (!searchShots(hole, options, shots, &std::cerr)) {
            std::fprintf(report, "no strokes found that hole out within %d\n", options.maxStrokes);
            return 1;
        }
        // The leading # makes this line a comment to --shots, so the text can be fed straight back
        // in. levelName is already free of control characters, so a line break in a file's name
        // cannot split the comment and leave a stray line of strokes.
        std::string found = "# strokes that hole out " + levelName + ": aim (degrees) power\n";
        for (const Shot& s : shots) {
            // The shortest text that reads back as the same float.
            char line[64];
            // The limits of 30 and 62 leave room in the 64 characters for the space between the
            // numbers. The shortest text of a float is at most about 15 characters, so neither
            // conversion can run out of room. Aim 12.5 and power 9.75 become "12.5 9.75".
            char* end = std::to_chars(line, line + 30, s.aimDegrees).ptr;
            *end++ = ' ';
            end = std::to_chars(end, line + 62, s.power).ptr;
            // to_chars writes no terminating null, so the string is built from the two ends.
            found += std::string(line, end) + '\n';
        }
        std::fputs(found.c_str(), report);
        if (!recordFile.empty()) {
            FILE* out = std::fopen(recordFile.c_str(), "wb");
            // Tested from left to right, so nothing is written or closed when the file did not
            // open. A failure ends the run here, after the strokes were printed but before they
            // are played.
            if (!out || std::fputs(found.c_str(), out) < 0 || std::fclose(out) != 0) {
                std::cerr << console::printable(recordFile) << ": cannot write the shots\n";
                return 2;
            }
        }
    }

    std::vector<DrawnPath> paths;
    // Stops at the stroke that holes out; any strokes left in the list are neither played nor
    // reported.
    for (std::size_t i = 0; i < shots.size() && !hole.isHoled(); ++i) {
        // Aimed only now, from where the strokes before it left the ball. Without --aim cup,
        // cupShot is the largest index there is and never matches.
        if (i == cupShot)
            shots[i].aimDegrees = aimToward(hole.ball().getState().position, cup);
        const ShotResult r = hole.play(shots[i], idleFrames);
        paths.push_back(DrawnPath{r.path, r.end});
        std::string what;
        switch (r.end) {
        case StrokeEnd::holed:
            what = "holed";
            break;
        case StrokeEnd::rest: {
            // Measured on the level, with the height left out: a ball 3 away in x and 4 in z is
            // 5.000 from the cup, however much higher or lower it lies.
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
        // Strokes are numbered from 1. r.strokes is the hole's own count, which can run ahead of
        // that number once a penalty has been added.
        std::fprintf(report, "stroke %zu: aim %g power %g: %s after %d frames; strokes %d\n", i + 1,
                     double(shots[i].aimDegrees), double(shots[i].power), what.c_str(), r.frames,
                     r.strokes);
    }
    if (hole.isHoled())
        std::fprintf(report, "holed out in %d strokes (par %d)\n", hole.strokes(), par);
    else
        std::fprintf(report, "not holed after %d strokes (par %d)\n", hole.strokes(), par);

    // Drawn whether or not the ball was holed. A picture that cannot be written gives status 2,
    // even after holing out.
    if (!svgFile.empty() && !writeTopView(svgFile, drawTopView(hole.world(), paths)))
        return 2;
    std::fflush(report);
    return hole.isHoled() ? 0 : 1;
}

/*
 * Runs the fenlark-gen command line. runGen hands pack requests on, then reads the options and
 * settles on one mode: compiling a single source file, or generating a course from a seed that was
 * given or derived from a date. Generating proves the holes first, then makes their names
 * distinct, and only then writes, hashes and reports them, because the renaming changes the level
 * text. Messages about errors go to err and results to out, and the returned number is the exit
 * status.
 */
#include "GenTool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

#include "HoleProof.h"
#include "Pack.h"
#include "ShotPlay.h"
#include "core/ConsoleOutput.h"
#include "core/DaySeed.h"
#include "shapes/ShapeSource.h"

namespace fenlark_tools {

const char* const genUsage =
    "usage: fenlark-gen --compile HOLE.src [-o OUT]\n"
    "       fenlark-gen --seed N [--holes K] --out DIR [--threads T] [--progress]\n"
    "       fenlark-gen --daily YYYY-MM-DD --out DIR [--threads T] [--progress]\n"
    "       fenlark-gen --pack COURSE DIR [--force]\n"
    "  --compile HOLE.src  compile a hole written in shapes into a level file, on standard\n"
    "                      output or to OUT\n"
    "  --pack COURSE DIR   copy a course, every hole it names and the pictures and sounds\n"
    "                      beside it into DIR, to share: DIR/course.course names its holes\n"
    "                      inside DIR; an existing file is refused unless --force is given\n"
    "  --seed N            make holes from seed N on (0 to 18446744073709551615), prove each\n"
    "                      on the real physics and pass over those that fail\n"
    "  --holes K           how many holes, 1 to 18 (default 9)\n"
    "  --daily DATE        the nine holes of that day (UTC), and its code\n"
    "  --out DIR           where the holes (holeN.txt, holeN.src) and course.course go\n"
    "  --threads T         threads to prove on, 1 to 256 (default: one a core); the holes\n"
    "                      are the same whatever the number\n"
    "  --progress          print \"hole K of N proved\" as each hole is found (the same holes)\n"
    "Exit status: 0 done, 1 too few holes passed the proof, 2 errors.\n";

namespace {

// Seeds tried per hole asked for before the generator gives up.
constexpr int triesPerHole = 40;

using dayseed::wholeNumber;

// Binary mode keeps line ends as they are, so the files are the same on each platform. The stream
// is closed before it is tested, because a full disk may show only when the last buffer is
// flushed. An existing file is replaced.
bool writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    f.close();
    return bool(f);
}

// 100.0 comes first so that the division is not done in whole numbers: 1 of 8 gives 12.5%. An
// empty total gives 0.0% instead of a division by zero.
std::string percent(int part, int all) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f%%", all > 0 ? 100.0 * part / all : 0.0);
    return b;
}

int compile(const std::string& file, const std::string& output, std::ostream& out,
            std::ostream& err) {
    const std::string shown = console::printable(file);
    std::string text, reason;
    if (!readFile(file, text, &reason)) {
        err << shown << ": " << reason << '\n';
        return 2;
    }
    std::string level;
    shapes::SourceError error;
    if (!shapes::compileToLevel(text, level, error)) {
        err << shown;
        // A line number above 0 is shown as file:line; otherwise the message follows the file name
        // alone.
        if (error.line > 0)
            err << ':' << error.line;
        err << ": " << console::printable(error.message) << '\n';
        return 2;
    }
    if (output.empty()) {
        // The stream is tested after the write, so output that could not be delivered ends in
        // status 2.
        out << level;
        return out ? 0 : 2;
    }
    if (!writeFile(output, level)) {
        err << console::printable(output) << ": cannot write the level\n";
        return 2;
    }
    return 0;
}

// The holes proven one after the other, each the first seed to pass after the one before, with
// a line "hole K of N proved" on out as each is found: the same holes as proven all at once,
// for a program that shows the progress. The tries are counted over the whole course.
CourseProof proveWithProgress(std::uint64_t seed, int holes, unsigned threads, int maxTries,
                              std::ostream& out) {
    CourseProof course;
    std::uint64_t next = seed;
    for (int k = 0; k < holes && course.seedsTried < maxTries; ++k) {
        // Asks for one hole with whatever is left of the budget: of 360 tries, a first hole that
        // took 5 leaves 355 for the second. The loop ends when the budget is spent or a call finds
        // no hole.
        CourseProof one = proveCourse(next, 1, threads, maxTries - course.seedsTried);
        course.seedsTried += one.seedsTried;
        if (one.holes.empty())
            break;
        // Read before the hole is moved out on the next line. Starting one past the seed that
        // passed keeps the same hole from being found again.
        next = one.holes.front().seed + 1;
        course.holes.push_back(std::move(one.holes.front()));
        // std::endl flushes, so a program reading the output sees the line at once and not when
        // the course is finished.
        out << "hole " << (k + 1) << " of " << holes << " proved" << std::endl;
    }
    course.complete = int(course.holes.size()) == holes;
    return course;
}

} // namespace

// The first hole of a name keeps it and later ones get a numeral: the second has before = 1 and
// takes numerals[0], "II". The index is capped at the table's end, which the 18 holes runGen
// allows do not reach.
void nameApart(std::vector<HoleProofResult>& holes) {
    static const char* const numerals[] = {"II",   "III", "IV",  "V",    "VI",    "VII",
                                           "VIII", "IX",  "X",   "XI",   "XII",   "XIII",
                                           "XIV",  "XV",  "XVI", "XVII", "XVIII", "XIX"};
    constexpr int count = int(sizeof numerals / sizeof numerals[0]);
    std::map<std::string, int> seen;
    for (HoleProofResult& h : holes) {
        const int before = seen[h.hole.name]++;
        if (before == 0)
            continue;
        const std::string named = h.hole.name + " " + numerals[std::min(before, count) - 1];
        // The name also stands in the level and source texts. It is replaced there only when it is
        // the whole first line, newline included, so a longer name that merely begins the same is
        // left alone.
        const std::string was = "# name " + h.hole.name + "\n", now = "# name " + named + "\n";
        for (std::string* text : {&h.level, &h.source})
            if (text->compare(0, was.size(), was) == 0)
                text->replace(0, was.size(), now);
        h.hole.name = named;
    }
}

namespace {

int generate(std::uint64_t seed, int holes, unsigned threads, const std::string& dir,
             const std::string& daily, bool progress, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The folder is made before the proof, so a bad path fails at once and not after a long
    // search. The error_code forms report failure without throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        err << console::printable(dir) << ": cannot make the folder\n";
        return 2;
    }
    // The budget is for the whole course, not for each hole: nine holes may use 9 * 40 = 360
    // seeds, however unevenly they fall.
    CourseProof course = progress
                             ? proveWithProgress(seed, holes, threads, holes * triesPerHole, out)
                             : proveCourse(seed, holes, threads, holes * triesPerHole);
    // Has to come before the loop below, which writes the level texts and folds them into the
    // code.
    nameApart(course.holes);
    const std::filesystem::path folder(dir);
    std::string courseText =
        daily.empty()
            ? "# Made by fenlark-gen from seed " + std::to_string(seed) + ".\ntitle Seed " +
                  std::to_string(seed) + "\n"
            : "# Made by fenlark-gen for " + daily + ".\ntitle Daily nine " + daily + "\n";
    courseText += "limit 10\n";
    int totalPar = 0;
    // Starting value of the hash. Each level is hashed on top of the code so far, so the code
    // depends on the text of the levels and on their order; the sources do not enter it.
    std::uint32_t code = 2166136261u;
    for (std::size_t i = 0; i < course.holes.size(); ++i) {
        const HoleProofResult& h = course.holes[i];
        const std::string name = "hole" + std::to_string(i + 1);
        if (!writeFile(folder / (name + ".txt"), h.level) ||
            !writeFile(folder / (name + ".src"), h.source)) {
            err << console::printable((folder / name).string()) << ": cannot write the hole\n";
            return 2;
        }
        courseText += "hole " + name + ".txt\n";
        totalPar += h.par;
        code = fnv1a32(h.level, code);
        const SweepFigures& f = h.sweep;
        out << name << ": seed " << h.seed << ", " << h.hole.name << " (" << h.hole.description
            << "): par " << h.par << ", aces " << percent(f.holedInOne, f.shots) << ", within par "
            << percent(f.withinPar, f.shots) << ", fell off " << percent(f.fellOff, f.shots)
            << " of " << f.shots << " strokes\n";
    }
    for (const PassedOver& p : course.passedOver)
        out << "passed over: seed " << p.seed << ": " << p.reason << '\n';
    // Written after the hole files, so it names only holes that were written. A failure above
    // returns early and leaves the earlier files in the folder.
    if (!writeFile(folder / "course.course", courseText)) {
        err << console::printable((folder / "course.course").string())
            << ": cannot write the course\n";
        return 2;
    }
    out << course.holes.size() << " holes, par " << totalPar << ", " << course.seedsTried
        << " seeds tried\n";
    if (!daily.empty()) {
        char hex[16];
        // Padded with zeros to eight digits, so a small value keeps the same width: 0x1a2b prints
        // as 00001a2b.
        std::snprintf(hex, sizeof hex, "%08x", unsigned(code));
        out << "Daily nine for " << daily << ": " << course.holes.size() << " holes, par "
            << totalPar << ", code " << hex << '\n';
    }
    // A short course is still written and reported above; only the status and this message tell it
    // from a full one.
    if (!course.complete) {
        err << "fenlark-gen: only " << course.holes.size() << " of " << holes
            << " holes passed the proof in " << course.seedsTried << " seeds\n";
        return 1;
    }
    return out ? 0 : 2;
}

} // namespace

bool dailySeed(const std::string& date, std::uint64_t& seed) {
    return dayseed::readDay(date, seed);
}

int runGen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Checked before anything is parsed, because the loop below would refuse --pack as an unknown
    // argument.
    if (isPackRequest(args))
        return runPack(args, out, err);
    std::string compileFile, output, dir, daily;
    // Nine holes unless --holes says otherwise. threads stays 0 when not given, which cannot be
    // confused with a choice since --threads refuses values below 1.
    std::uint64_t seed = 0, holes = 9, threads = 0;
    // Seed 0 is valid, so whether --seed was given needs its own flag and cannot be read from the
    // value.
    bool haveSeed = false, haveHoles = false, progress = false;
    auto bad = [&](const std::string& what) {
        err << "fenlark-gen: " << console::printable(what) << '\n' << genUsage;
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << genUsage;
            return 0;
        }
        if (a == "--progress") {
            progress = true;
            continue;
        }
        // Options that take a value are picked out first, so that one check covers a missing
        // value. The next argument is taken as it stands, even if it begins with a dash. A
        // repeated option overwrites the earlier value.
        const bool takesValue = a == "--compile" || a == "-o" || a == "--seed" || a == "--holes" ||
                                a == "--out" || a == "--daily" || a == "--threads";
        if (!takesValue)
            return bad("unknown argument \"" + a + "\"");
        if (i + 1 >= args.size())
            return bad(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--compile") {
            compileFile = v;
        } else if (a == "-o") {
            output = v;
        } else if (a == "--out") {
            dir = v;
        } else if (a == "--daily") {
            daily = v;
            // The date fills the same seed variable as --seed; the mode check below refuses the
            // two together, so neither overwrites the other unnoticed.
            if (!dailySeed(v, seed))
                return bad("--daily " + v + ": not a day written YYYY-MM-DD");
        } else if (a == "--seed") {
            if (!wholeNumber(v, UINT64_MAX, seed))
                return bad("--seed " + v + ": not a whole number from 0 to 18446744073709551615");
            haveSeed = true;
        } else if (a == "--holes") {
            if (!wholeNumber(v, 18, holes) || holes < 1)
                return bad("--holes " + v + ": not a whole number from 1 to 18");
            haveHoles = true;
        } else if (!wholeNumber(v, 256, threads) || threads < 1) {
            // Only --threads gets this far, since takesValue let no other name through.
            return bad("--threads " + v + ": not a whole number from 1 to 256");
        }
    }
    // An empty file name or date counts as not given, so --compile "" alone ends in the message
    // below.
    const int modes = int(!compileFile.empty()) + int(haveSeed) + int(!daily.empty());
    if (modes != 1)
        return bad("give one of --compile, --seed and --daily");
    if (!compileFile.empty()) {
        if (!dir.empty() || haveHoles || progress)
            return bad("--compile takes -o, not --out, --holes or --progress");
        return compile(compileFile, output, out, err);
    }
    if (!output.empty())
        return bad("-o goes with --compile; holes go to --out DIR");
    if (dir.empty())
        return bad("--out DIR: where the holes go");
    if (!daily.empty() && haveHoles)
        return bad("the day's course is nine holes: --holes goes with --seed");
    // The casts lose nothing: holes is at most 18 and threads at most 256.
    return generate(seed, int(holes), unsigned(threads), dir, daily, progress, out, err);
}

} // namespace fenlark_tools

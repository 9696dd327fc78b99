#include "Pack.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <system_error>

#include "ShotPlay.h"
#include "core/ConsoleOutput.h"
#include "core/TextFile.h"
#include "play/round/Course.h"

namespace fenlark_tools {

namespace fs = std::filesystem;

namespace {

// The packed course's own name: the one the docs and the generator's courses use.
constexpr const char* packedCourseName = "course.course";

// One file to copy into the pack: from where, to which path inside it.
struct PackedFile {
    fs::path source;
    fs::path inside; // relative to the pack's folder
};

// The path of file relative to folder when it lies inside it; empty when it does not (an
// absolute path elsewhere, or one that climbs out with "..").
fs::path insideFolder(const std::string& file, const std::string& folder) {
    std::error_code ec;
    const fs::path base = fs::absolute(folder.empty() ? "." : folder, ec).lexically_normal();
    const fs::path path = fs::absolute(file, ec).lexically_normal();
    if (ec)
        return {};
    const fs::path relative = path.lexically_relative(base);
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return {};
    return relative;
}

// The wanted name, or the first of "stem-2.ext", "stem-3.ext"... that is not taken yet.
fs::path freeName(const fs::path& wanted, const std::set<fs::path>& taken) {
    if (!taken.count(wanted))
        return wanted;
    for (int n = 2;; ++n) {
        fs::path candidate =
            wanted.parent_path() /
            (wanted.stem().string() + "-" + std::to_string(n) + wanted.extension().string());
        if (!taken.count(candidate))
            return candidate;
    }
}

bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    f.close();
    return bool(f);
}

// Why a file cannot be written at dir/inside, or "" when it can, with where in at: every
// folder on the way must be a plain folder (never a link that leads out of the pack), and the
// file itself free, or, with force, a file or link to replace that is not the source packed.
std::string placeProblem(const fs::path& dir, const PackedFile& file, bool force, fs::path& at) {
    std::error_code ec;
    at = dir;
    for (auto part = file.inside.begin(); part != file.inside.end(); ++part) {
        at /= *part;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (!fs::exists(status))
            return "";
        if (std::next(part) != file.inside.end()) {
            if (fs::is_symlink(status) || !fs::is_directory(status))
                return "is not a plain folder; the pack puts files in it";
            continue;
        }
        if (fs::is_directory(status))
            return "is a folder where the pack puts a file";
        if (fs::equivalent(at, file.source, ec))
            return "is the very file being packed: pack into another folder";
        if (!force)
            return "exists already; --force replaces it";
    }
    return "";
}

// Puts one file in its place: a file or link there already (--force) is removed first, the
// link itself and never what it leads to.
bool place(const fs::path& target, const fs::path& source, const std::string* text) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        return false;
    if (fs::exists(fs::symlink_status(target, ec)) && !fs::remove(target, ec))
        return false;
    if (text)
        return writeText(target, *text);
    return fs::copy_file(source, target, ec);
}

// The course text with each hole line naming its place in the pack; every other line as it
// was, so the comments, the title and the limit read as the author wrote them.
std::string rewrittenCourse(std::string_view text, const Course& course,
                            const std::vector<fs::path>& holePlaces) {
    std::map<int, std::string> holeAt;
    for (std::size_t i = 0; i < course.holes.size(); ++i)
        holeAt[course.holes[i].line] = holePlaces[i].generic_string();
    std::string result;
    std::size_t pos = 0;
    std::string_view line;
    int number = 0;
    while (textfile::nextLine(text, pos, line)) {
        ++number;
        const auto hole = holeAt.find(number);
        if (hole != holeAt.end())
            result += "hole " + hole->second;
        else
            result += line;
        result += '\n';
    }
    return result;
}

const char* const packUsageLine = "fenlark-gen --pack COURSE DIR [--force]";

} // namespace

bool isPackRequest(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--pack")
            return true;
    return false;
}

int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string courseFile, dirName;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pack" && courseFile.empty() && i + 2 < args.size()) {
            courseFile = args[i + 1];
            dirName = args[i + 2];
            i += 2;
        } else if (args[i] == "--force") {
            force = true;
        } else if (args[i] == "--pack") {
            err << "fenlark-gen: --pack needs a course file and a folder: " << packUsageLine
                << '\n';
            return 2;
        } else {
            err << "fenlark-gen: " << console::printable(args[i])
                << ": --pack takes only its course file, its folder and --force: " << packUsageLine
                << '\n';
            return 2;
        }
    }
    if (courseFile.empty() || dirName.empty()) {
        err << "fenlark-gen: --pack needs a course file and a folder: " << packUsageLine << '\n';
        return 2;
    }

    // The course as a round reads it: its lines, then every hole loaded in full.
    std::string text, reason;
    if (!readFile(courseFile, text, &reason, Course::maxFileBytes)) {
        err << console::printable(courseFile) << ": " << reason << '\n';
        return 2;
    }
    Course course;
    std::string error;
    if (!readCourseText(text, courseFile, course, &error)) {
        err << console::printable(error) << '\n';
        return 2;
    }
    for (CourseHole& hole : course.holes)
        if (!loadCourseHole(course, hole, &error)) {
            err << console::printable(error) << '\n';
            return 2;
        }

    // Every file's place in the pack: the course file and the pictures and sounds at its top,
    // the holes of the course's folder where they lie, the others by their own names.
    const fs::path dir(dirName);
    std::set<fs::path> taken{packedCourseName};
    std::vector<PackedFile> files;
    for (const char* asset : courseAssetFiles) {
        const fs::path source = fs::path(course.folder.empty() ? "." : course.folder) / asset;
        std::error_code ec;
        taken.insert(asset);
        if (fs::is_regular_file(source, ec))
            files.push_back({source, asset});
    }
    const std::size_t assets = files.size();
    std::vector<fs::path> holePlaces(course.holes.size());
    std::map<fs::path, fs::path> placeOfSource; // a hole listed twice is copied once
    std::string renamed; // the holes given another path, said once they are packed
    // Holes inside the course's folder first, so that one copied in from outside never takes
    // the path a hole of the folder already has.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < course.holes.size(); ++i) {
            const CourseHole& hole = course.holes[i];
            std::error_code ec;
            const fs::path key = fs::weakly_canonical(hole.file, ec);
            if (const auto seen = placeOfSource.find(key); seen != placeOfSource.end()) {
                holePlaces[i] = seen->second;
                continue;
            }
            const fs::path inside = insideFolder(hole.file, course.folder);
            if ((pass == 0) == inside.empty())
                continue;
            const fs::path place =
                freeName(inside.empty() ? fs::path(hole.file).filename() : inside, taken);
            taken.insert(place);
            placeOfSource[key] = place;
            holePlaces[i] = place;
            files.push_back({hole.file, place});
            if (place != inside)
                renamed += console::printable(course.file) + ':' + std::to_string(hole.line) +
                           ": " + console::printable(hole.file) +
                           (inside.empty() ? " lies outside the course's folder" : " is taken") +
                           "; packed as " + console::printable(place.generic_string()) + '\n';
        }

    // Nothing is written while any place is not free.
    std::error_code ec;
    const fs::file_status dirStatus = fs::status(dir, ec);
    if (fs::exists(dirStatus) && !fs::is_directory(dirStatus)) {
        err << console::printable(dirName) << ": is not a folder\n";
        return 2;
    }
    int refused = 0;
    std::vector<PackedFile> places = files;
    places.push_back({fs::path(courseFile), packedCourseName});
    std::set<fs::path> told;
    for (const PackedFile& f : places) {
        fs::path at;
        const std::string why = placeProblem(dir, f, force, at);
        if (why.empty())
            continue;
        ++refused;
        if (told.insert(at).second)
            err << console::printable(at.string()) << ": " << why << '\n';
    }
    if (refused > 0) {
        err << "fenlark-gen: nothing packed\n";
        return 2;
    }

    const std::string packedText = rewrittenCourse(text, course, holePlaces);
    for (const PackedFile& f : places) {
        const fs::path target = dir / f.inside;
        if (!place(target, f.source, f.inside == packedCourseName ? &packedText : nullptr)) {
            err << console::printable(target.string()) << ": cannot be written; the pack in "
                << console::printable(dirName) << " is incomplete\n";
            return 2;
        }
    }
    out << renamed;
    const std::size_t holeFiles = files.size() - assets;
    out << console::printable(course.title) << ": " << course.holes.size() << " holes ("
        << holeFiles << " files) and " << assets << " pictures and sounds packed into "
        << console::printable(dirName) << "; play it with fenlark "
        << console::printable((dir / packedCourseName).string()) << '\n';
    if (assets == 0)
        out << "no pictures or sounds beside " << console::printable(courseFile)
            << ": the packed course plays with the installed game's own\n";
    return 0;
}

} // namespace fenlark_tools

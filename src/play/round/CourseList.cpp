/*
 * Gathers the courses for the title screen into one list of entries. listCourses sends the shipped
 * files, then the player's folder, then the opened file through readEntry, which wraps loadCourse
 * and turns a failure into an entry with a reason, so one bad file does not end the list. Trouble
 * with the folder itself becomes an entry through folderError. bestRoundOf later uses an entry's
 * loaded course to look up its best round.
 */
#include "play/round/CourseList.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view courseExtension = ".course";

CourseEntry readEntry(const std::string& file) {
    CourseEntry entry;
    entry.file = file;
    std::string error;
    try {
        if (loadCourse(file, entry.course, &error)) {
            entry.ok = true;
            entry.title = entry.course.title;
            return entry;
        }
    } catch (const std::bad_alloc&) {
        error = file + ": not enough memory to read it";
    }
    // Leaves nothing of a half-read course in the entry. The title then comes from the file name:
    // "links.course" is shown as "links".
    entry.course = Course{};
    entry.title = fs::path(file).stem().string();
    entry.error = error.empty() ? file + ": cannot be read" : error;
    return entry;
}

CourseEntry folderError(const std::string& folder, const std::string& reason) {
    CourseEntry entry;
    entry.file = folder;
    entry.title = fs::path(folder).filename().string();
    entry.error = folder + ": " + reason;
    return entry;
}

// The name must be longer than the extension and must not start with a dot, so ".course" and
// ".old.course" are passed over. The match is case-sensitive.
bool isCourseName(const std::string& name) {
    return name.size() > courseExtension.size() && name.front() != '.' &&
           name.compare(name.size() - courseExtension.size(), courseExtension.size(),
                        courseExtension) == 0;
}

// The *.course files of folder, sorted by name; what cannot be read goes to entries.
std::vector<std::string> courseFiles(const std::string& folder, std::vector<CourseEntry>& entries) {
    std::vector<std::string> files;
    std::error_code ec;
    // A folder that does not exist gives an empty list and no problem entry.
    if (!fs::exists(folder, ec))
        return files;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        entries.push_back(folderError(folder, ec.message()));
        return files;
    }
    // Only names are gathered here: the files themselves are read once sorted and capped.
    for (; it != end; it.increment(ec)) {
        if (ec) {
            entries.push_back(folderError(folder, ec.message()));
            break;
        }
        const std::string name = it->path().filename().string();
        if (!isCourseName(name))
            continue;
        files.push_back(it->path().string());
    }
    // Directory order is unspecified, so sorting before the cut makes the same files stay listed
    // on every start.
    std::sort(files.begin(), files.end());
    if (files.size() > maxUserCourses) {
        // With 103 files, left is 3 and the entry ends in "3 are not listed".
        const std::size_t left = files.size() - maxUserCourses;
        files.resize(maxUserCourses);
        entries.push_back(folderError(folder, "more than " + std::to_string(maxUserCourses) +
                                                  " course files: " + std::to_string(left) +
                                                  (left == 1 ? " is" : " are") + " not listed"));
    }
    return files;
}

// Equal text settles it even for a file that does not exist. Otherwise the file system decides, so
// "a.course" and "./a.course" match; with ec given, a failed lookup counts as different instead of
// throwing.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || fs::equivalent(a, b, ec);
}

} // namespace

// A null, empty or relative value is passed over, so a relative XDG path falls through to home.
std::string userCourseFolder(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::string(xdgDataHome) + "/fenlark/courses";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/fenlark/courses";
    return "";
}

std::vector<CourseEntry> listCourses(const std::string& installedDataDir, const char* xdgDataHome,
                                     const char* home, const std::string& openedFile) {
    std::vector<CourseEntry> entries;
    try {
        const fs::path shipped = installedDataDir.empty() ? fs::path() : fs::path(installedDataDir);
        for (const char* name : shippedCourses)
            entries.push_back(readEntry((shipped / name).string()));

        const std::string folder = userCourseFolder(xdgDataHome, home);
        if (!folder.empty()) {
            // Collected apart so that the folder's problems are listed after its courses.
            std::vector<CourseEntry> problems;
            for (const std::string& file : courseFiles(folder, problems))
                entries.push_back(readEntry(file));
            entries.insert(entries.end(), problems.begin(), problems.end());
        }

        if (!openedFile.empty()) {
            // Compared with the entries actually listed, so an opened file that the cap left out
            // of the player's folder is still added here.
            const bool listed =
                std::any_of(entries.begin(), entries.end(),
                            [&](const CourseEntry& e) { return sameFile(e.file, openedFile); });
            if (!listed)
                entries.push_back(readEntry(openedFile));
        }
    } catch (const std::bad_alloc&) {
        entries.push_back(folderError(installedDataDir, "not enough memory to list the courses"));
    }
    return entries;
}

// The key finds the course by title, assistance and hole contents, while roundHash also covers the
// limit. A new limit therefore keeps the key but no longer matches a best made under the old one.
std::optional<RoundBest> bestRoundOf(const Bests& bests, const CourseEntry& entry, bool assisted) {
    if (!entry.ok)
        return std::nullopt;
    const Course& c = entry.course;
    return bests.round(RoundKey{c.title, assisted, c.holesHash()}, c.roundHash());
}

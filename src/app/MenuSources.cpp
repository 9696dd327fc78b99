/*
 * Looks for courses in the installed folder, then the player's own, then the opened path, and
 * reads each file as it is found. An entry therefore already carries its loaded course or the
 * error that stopped it. Nothing is kept between calls, so a new call sees the disk as it is then.
 */
#include "app/MenuSources.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace menusources {

namespace {

CourseEntry entryOf(const std::string& file) {
    CourseEntry entry;
    entry.file = file;
    std::string error;
    entry.ok = loadCourse(file, entry.course, &error);
    if (entry.ok)
        entry.title = entry.course.title;
    else {
        // A course that failed to load has no title to show, so its file name stands in:
        // "/a/b/my.course" is listed as "my.course".
        entry.title = std::filesystem::path(file).filename().string();
        entry.error = error;
    }
    return entry;
}

std::string userCourses(const char* xdgDataHome, const char* home) {
    namespace fs = std::filesystem;
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "fenlark" / "courses").string();
    if (home != nullptr && fs::path(home).is_absolute())
        return (fs::path(home) / ".local" / "share" / "fenlark" / "courses").string();
    return "";
}

} // namespace

std::vector<CourseEntry> listCourses(const std::string& installedDataDir, const char* xdgDataHome,
                                     const char* home, const std::string& openedFile) {
    namespace fs = std::filesystem;
    std::vector<CourseEntry> list;
    std::error_code ec;
    const fs::path shipped = installedDataDir.empty() ? fs::path(".") : fs::path(installedDataDir);
    for (const char* name : {"front.course", "back.course", "full.course"}) {
        // Without a data folder the entry keeps the bare name, "front.course" and not
        // "./front.course".
        const fs::path file = installedDataDir.empty() ? fs::path(name) : shipped / name;
        if (fs::exists(file, ec))
            list.push_back(entryOf(file.string()));
    }
    const std::string folder = userCourses(xdgDataHome, home);
    std::vector<std::string> own;
    if (!folder.empty() && fs::is_directory(folder, ec)) {
        fs::directory_iterator it(folder, ec), end;
        // Errors land in ec instead of being thrown: a folder that stops being readable ends the
        // scan and keeps the files found so far.
        for (; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".course")
                own.push_back(it->path().string());
    }
    // A directory is walked in no particular order, so the paths are sorted before they are read.
    std::sort(own.begin(), own.end());
    for (const std::string& file : own)
        list.push_back(entryOf(file));
    if (!openedFile.empty())
        list.push_back(entryOf(openedFile));
    return list;
}

} // namespace menusources

// CourseList: the courses a player can choose from, for the title screen: the three that ship
// with the game, the player's own, and one opened by path.
//
//   INSTALLED/front.course, back.course, full.course      in that order
//   $XDG_DATA_HOME/fenlark/courses/*.course               sorted by file name
//     ($HOME/.local/share/fenlark/courses when that is unset or not an absolute path)
//   the file opened by path                               last, unless already listed
//
// Every course is read in full with loadCourse (each hole through the level reader), so that
// one listed as playable is playable. A course file that cannot be read or played is listed
// with its error rather than hidden, so that the player sees why a course of theirs is not
// there. A user folder that is missing lists nothing; one that cannot be read is listed as an
// entry with its error. At most maxUserCourses of the folder are read, so that a folder of
// thousands of files cannot stall the title screen; the rest are named in one entry.
//
// Nothing here prints or throws.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "play/round/Bests.h"
#include "play/round/Course.h"

struct CourseEntry {
    std::string file;  // as opened
    std::string title; // the course's title; the file's name without ".course" when not ok
    bool ok = false;
    std::string error; // when not ok: "FILE:LINE: reason", as loadCourse gives it
    Course course;     // when ok
};

// The names of the shipped courses, in the order listed.
inline constexpr const char* shippedCourses[] = {"front.course", "back.course", "full.course"};
inline constexpr std::size_t maxUserCourses = 100;

// installedDataDir is the folder of the shipped courses: the installed data folder, or the
// source tree's data/ for a game run from its build; "" means the current folder. The XDG
// variables count only when they are absolute paths. openedFile may be empty.
std::vector<CourseEntry> listCourses(const std::string& installedDataDir, const char* xdgDataHome,
                                     const char* home, const std::string& openedFile);

// The player's own course folder: $XDG_DATA_HOME/fenlark/courses, or
// $HOME/.local/share/fenlark/courses; empty when neither is an absolute path.
std::string userCourseFolder(const char* xdgDataHome, const char* home);

// The best round kept for a course (played plainly, or with the shot preview when assisted),
// as the round itself looks it up; none for a course not ok or without a best.
std::optional<RoundBest> bestRoundOf(const Bests& bests, const CourseEntry& entry,
                                     bool assisted = false);

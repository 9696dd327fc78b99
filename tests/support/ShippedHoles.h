// The shipped holes, for the tests and benchmarks that go over every one: the hole the game
// starts with, "level.txt", then the course's files under levels/ in name order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

inline std::vector<std::string> shippedHoles(const std::filesystem::path& data) {
    std::vector<std::string> course;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(data / "levels", error))
        if (e.path().extension() == ".txt")
            course.push_back(e.path().string());
    std::sort(course.begin(), course.end());
    course.insert(course.begin(), (data / "level.txt").string());
    return course;
}

} // namespace testsupport

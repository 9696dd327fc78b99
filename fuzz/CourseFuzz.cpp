// Course files as a player might download them: the course reader, and the name and par
// reader of hole files over the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "play/round/Course.h"

namespace {

constexpr int fuzzedLimit = 10;

bool plainText(std::string_view s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Course course;
    std::string error;
    if (readCourseText(text, "dir/f.txt", course, &error)) {
        check(!course.title.empty() && course.title.size() <= 100 && plainText(course.title));
        check(course.limit >= 1 && course.limit <= Course::maxLimit);
        check(!course.holes.empty() && course.holes.size() <= std::size_t(Course::maxHoles));
        int lastLine = 0;
        for (const CourseHole& h : course.holes) {
            check(!h.file.empty() && plainText(h.file));
            check(h.line > lastLine);
            lastLine = h.line;
        }
        check(course.folder == "dir");
    } else {
        check(error.rfind("dir/f.txt", 0) == 0);
    }

    HoleInfo info;
    int line = -1;
    std::string why;
    if (readHoleInfo(text, fuzzedLimit, info, line, why)) {
        check(info.par >= 0 && info.par <= fuzzedLimit);
        check(info.name.size() <= HoleInfo::maxNameLength && plainText(info.name));
    } else {
        // The line to blame is one of the text's, and the reason says what is wrong there.
        check(line >= 1 && !why.empty());
    }
    return 0;
}

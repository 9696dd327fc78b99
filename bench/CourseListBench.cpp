// Listing the courses for the title screen: the three shipped courses read in full (every
// hole through the level reader, 36 hole files in all), then the same with a folder of the
// player's own holding n copies of the front nine, the cost of a full folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "play/round/CourseList.h"

namespace {

// A folder of the benchmark's own under the temporary folder, removed at the end.
struct Folder {
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fenlark-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
    std::string root;
};

void BM_ListShippedCourses(benchmark::State& state) {
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto entries = listCourses(FENLARK_DATA, "/nonexistent-xdg", nullptr, "");
        listed = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["courses"] = double(listed);
}
BENCHMARK(BM_ListShippedCourses)->Unit(benchmark::kMillisecond);

void BM_ListWithUserCourses(benchmark::State& state) {
    Folder dir;
    if (dir.root.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = dir.root + "/fenlark/courses";
    std::filesystem::create_directories(folder);
    std::string front;
    {
        std::ifstream in(std::string(FENLARK_DATA) + "/front.course");
        for (std::string line; std::getline(in, line);)
            front += (line.rfind("hole ", 0) == 0
                          ? "hole " + std::string(FENLARK_DATA) + "/" + line.substr(5)
                          : line) +
                     "\n";
    }
    for (std::int64_t i = 0; i < state.range(0); ++i)
        std::ofstream(folder + "/copy" + std::to_string(i) + ".course") << front;
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto entries = listCourses(FENLARK_DATA, dir.root.c_str(), nullptr, "");
        listed = entries.size();
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["courses"] = double(listed);
}
BENCHMARK(BM_ListWithUserCourses)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

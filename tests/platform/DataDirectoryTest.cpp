// The installed game finds its data folder from its own location, for any prefix, and a
// program outside an installed layout finds none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DataDirectory.h"

namespace fs = std::filesystem;

namespace {

// Builds throwaway install trees in a temporary folder and checks which data folder, if any,
// belongs to a program's path. One test hands paths to the lookup function as strings, while the
// other copies a probe program into such trees, runs it and reads the folder it prints. Both work
// under the fixture's root, which exists only between SetUp and TearDown.
class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so this string must be writable and afterwards holds
        // the real folder name.
        std::string pattern = (fs::temp_directory_path() / "fenlark-datadir-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        // Expected folders are compared as text, so links in the temporary path are resolved
        // first; a program reading its own location may report the resolved form.
        root = fs::canonical(pattern);
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A prefix with the program's folder and, when asked, a data folder holding level.txt.
    fs::path makePrefix(const std::string& name, const std::string& binDir, bool withData,
                        bool withMarker = true) {
        const fs::path prefix = root / name;
        fs::create_directories(prefix / binDir);
        if (withData) {
            fs::create_directories(prefix / "share/games/fenlark");
            if (withMarker)
                std::ofstream(prefix / "share/games/fenlark/level.txt") << "# a hole\n";
        }
        return prefix;
    }

    fs::path root;
};

TEST_F(DataDirectoryTest, IsFoundBesideAnInstalledProgramAndOnlyThere) {
    const fs::path installed = makePrefix("usr", "games", true);
    const fs::path deep = makePrefix("opt/a b/c", "games", true); // spaces and depth
    // Its data folder is complete, so only the name "bin" can explain the empty result.
    const fs::path wrongBin = makePrefix("local", "bin", true);
    const fs::path noData = makePrefix("bare", "games", false);
    const fs::path noMarker = makePrefix("empty", "games", true, false);
    // Made without the file so that a folder can take its name; a mere check that level.txt exists
    // would accept it.
    const fs::path markerIsFolder = makePrefix("odd", "games", true, false);
    fs::create_directories(markerIsFolder / "share/games/fenlark/level.txt");

    // No program file is put into these trees, so the answer must come from the path and the data
    // folder alone.
    struct Case {
        const char* what;
        std::string exe;
        std::string expected;
    } cases[] = {
        {"installed", (installed / "games/fenlark").string(),
         (installed / "share/games/fenlark").string()},
        {"any prefix", (deep / "games/fenlark").string(), (deep / "share/games/fenlark").string()},
        {"dotted path to the same program", (installed / "games/./fenlark").string(),
         (installed / "share/games/fenlark").string()},
        {"program not in a games folder", (wrongBin / "bin/fenlark").string(), ""},
        {"no data folder", (noData / "games/fenlark").string(), ""},
        {"data folder without level.txt", (noMarker / "games/fenlark").string(), ""},
        {"level.txt is a folder", (markerIsFolder / "games/fenlark").string(), ""},
        {"relative path", "usr/games/fenlark", ""},
        {"empty path", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, platform::dataDirectoryFor(c.exe));
    }
}

// The shell runs the command, hence the quotes around a path that may hold spaces. A non-zero exit
// is recorded as a failure, yet the output is still returned.
std::string run(const fs::path& program) {
    const std::string command = "\"" + program.string() + "\"";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        EXPECT_EQ(0, pclose(p));
    } else {
        ADD_FAILURE() << "cannot run " << program;
    }
    // The probe ends its line even when it finds no folder, so dropping one newline turns that
    // answer into "".
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The running program reads its own location from the system, also when started through a
// symbolic link from elsewhere.
TEST_F(DataDirectoryTest, TheRunningProgramFindsItsOwnInstall) {
    const fs::path prefix = makePrefix("usr", "games", true);
    const fs::path installed = prefix / "games/fenlark";
    fs::copy_file(FENLARK_DATADIR_PROBE, installed);
    const fs::path link = root / "launcher";
    // The link lies directly in root, outside any "games" folder, so judging by the path used for
    // starting would find nothing.
    fs::create_symlink(installed, link);
    const fs::path notInstalled = makePrefix("build", "bin", true) / "bin/fenlark";
    fs::copy_file(FENLARK_DATADIR_PROBE, notInstalled);

    EXPECT_EQ((prefix / "share/games/fenlark").string(), run(installed));
    EXPECT_EQ((prefix / "share/games/fenlark").string(), run(link));
    EXPECT_EQ("", run(notInstalled));
    EXPECT_EQ("", run(FENLARK_DATADIR_PROBE)); // the build folder is no install
}

} // namespace

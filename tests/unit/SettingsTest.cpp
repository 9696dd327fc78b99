// The settings file: where it lives, a round trip of every setting, the owner's comments kept,
// damaged files refused with the defaults used and left byte for byte as they were, the
// atomic write (no temporary file left, an unwritable folder or a folder in the file's place
// reported, links and permissions kept), and the names a player may type.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "play/Settings.h"

namespace {

namespace fs = std::filesystem;

// Every setting away from its default, so that a round trip that dropped any would show.
Settings changed() {
    Settings s;
    s.fullScreen = true;
    s.windowWidth = 1280;
    s.windowHeight = 800;
    s.sound = false;
    s.volume = 37;
    s.aids = false;
    s.preview = true;
    s.mouseSensitivity = 0.35f;
    s.framedCamera = false;
    s.players = 3;
    // The empty second name must keep its place, so that the third does not move up. The third
    // holds a two-byte letter, blanks and a #, which inside a value must not start a comment.
    s.names = {"Ann", "", "Zoë # 3"};
    s.antialias = Antialias::off;
    s.ghost = false;
    return s;
}

TEST(Settings, DefaultPathFollowsXdgConfigHomeWhenAbsolute) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/cfg", "/home/ann", "/cfg/fenlark/settings.ini"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/fenlark/settings.ini"},
        {"", "/home/ann", "/home/ann/.config/fenlark/settings.ini"},
        {nullptr, "/home/ann", "/home/ann/.config/fenlark/settings.ini"},
        {nullptr, "home/ann", ""},
        {"cfg", nullptr, ""},
        {nullptr, nullptr, ""},
    };
    // The two values are passed in, so the test leaves the real environment alone. A relative
    // XDG_CONFIG_HOME counts as unset and HOME is tried next; if that is not absolute either, the
    // path is empty, which load and save take as no place for the file.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, settings::defaultPath(c.xdg, c.home))
            << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
}

TEST(Settings, EverySettingSurvivesASaveAndALoad) {
    TempFolder dir;
    // The folders are made by the save.
    const std::string file = dir.path("config/fenlark/settings.ini");
    std::string why;
    ASSERT_TRUE(settings::save(file, changed(), why)) << why;
    Settings back;
    ASSERT_TRUE(settings::load(file, back, why)) << why;
    EXPECT_EQ(changed(), back);
    const std::string text = TempFolder::read(file);
    // The line break before the key ties the match to the start of a line, and the one after it to
    // the end of the value, so "volume = 370" would not pass.
    EXPECT_NE(std::string::npos, text.find("\nvolume = 37\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nfull_screen = yes\n")) << text;
    // An empty name is written with nothing after the equals sign, not even a blank. The three
    // names give name1 to name3 and no further key.
    EXPECT_NE(std::string::npos, text.find("\nname2 =\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("name4")) << text;
    // The defaults, too, come back as they were written.
    ASSERT_TRUE(settings::save(file, Settings{}, why)) << why;
    ASSERT_TRUE(settings::load(file, back, why)) << why;
    EXPECT_EQ(Settings{}, back);
    // back held three names from the first load, so an empty list shows that loading replaces the
    // old settings and does not merge into them.
    EXPECT_TRUE(back.names.empty());
}

// Smoothing is auto unless the file says yes or no; a file of an older game (true/false) is
// read as it meant, and anything else refuses the file.
TEST(Settings, SmoothingIsAutoYesOrNo) {
    struct Case {
        const char* value;
        bool ok;
        Antialias read;
        const char* written;
    } cases[] = {
        {"auto", true, Antialias::automatic, "auto"}, {"yes", true, Antialias::on, "yes"},
        {"true", true, Antialias::on, "yes"},         {"on", true, Antialias::on, "yes"},
        {"no", true, Antialias::off, "no"},           {"false", true, Antialias::off, "no"},
        {"off", true, Antialias::off, "no"},          {"Auto", false, Antialias::automatic, ""},
        {"", false, Antialias::automatic, ""},        {"2", false, Antialias::automatic, ""},
    };
    for (const Case& c : cases) {
        Settings s;
        int line = 0;
        std::string why;
        // The value under test stands on the second line, which is the line number a refusal must
        // report.
        const std::string text = std::string("sound = no\nantialias = ") + c.value + "\n";
        EXPECT_EQ(c.ok, settings::read(text, s, line, why)) << c.value;
        if (!c.ok) {
            EXPECT_EQ(2, line) << c.value;
            EXPECT_NE(std::string::npos, why.find("not auto, yes or no")) << c.value << ": " << why;
            // The good first line had turned sound off before the bad one was met. Full defaults
            // here show that a refused text leaves none of its earlier lines in force.
            EXPECT_EQ(Settings{}, s) << c.value;
            continue;
        }
        EXPECT_EQ(c.read, s.antialias) << c.value;
        std::string out;
        // Formatting over the old text rewrites the value in the game's own spelling: "true" and
        // "on" are read as on and come out as "yes".
        ASSERT_TRUE(settings::format(s, text, out, why)) << why;
        EXPECT_NE(std::string::npos, out.find(std::string("\nantialias = ") + c.written + "\n"))
            << c.value << ": " << out;
    }
    // A new file says auto: the default the game chooses for itself.
    std::string out, why;
    // With no old text to follow, format writes the whole file itself, each setting at its
    // default.
    ASSERT_TRUE(settings::format(Settings{}, "", out, why)) << why;
    EXPECT_NE(std::string::npos, out.find("\nantialias = auto\n")) << out;
}

TEST(Settings, TheEnvironmentWinsOverTheSmoothingSetting) {
    struct Case {
        Antialias setting;
        const char* environment;
        Antialias chosen;
    } cases[] = {
        {Antialias::automatic, nullptr, Antialias::automatic},
        {Antialias::on, nullptr, Antialias::on},
        {Antialias::off, nullptr, Antialias::off},
        {Antialias::on, "0", Antialias::off},
        {Antialias::automatic, "0", Antialias::off},
        {Antialias::off, "1", Antialias::on},
        {Antialias::automatic, "1", Antialias::on},
        // Only 0 and 1 mean anything: the setting stands for the rest.
        {Antialias::off, "", Antialias::off},
        {Antialias::on, "yes", Antialias::on},
        {Antialias::automatic, "00", Antialias::automatic},
    };
    // The environment's value must match as a whole: "00" is not "0", so automatic stands, and an
    // empty string acts as if the variable were unset.
    for (const Case& c : cases)
        EXPECT_EQ(c.chosen, settings::antialiasChosen(c.setting, c.environment))
            << int(c.setting) << ", " << (c.environment ? c.environment : "(unset)");
}

TEST(Settings, SoftwareRenderersAreToldFromGraphicsCards) {
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navy_flounder, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    // The word LLVM cannot decide this: the Radeon string contains it and is still a graphics
    // card, while llvmpipe is software. An empty name counts as a card.
    for (const Case& c : cases)
        EXPECT_EQ(c.software, settings::softwareRenderer(c.renderer)) << c.renderer;
}

TEST(Settings, AMissingFileGivesTheDefaults) {
    TempFolder dir;
    // Starting away from the defaults proves that load itself puts them back; a fresh Settings
    // would pass even if load did nothing.
    Settings s = changed();
    std::string why;
    // A missing file is the normal first start, so load reports success and the caller has nothing
    // to tell the player.
    EXPECT_TRUE(settings::load(dir.path("none/settings.ini"), s, why));
    EXPECT_EQ(Settings{}, s);
    // No place for the file at all (neither XDG_CONFIG_HOME nor HOME absolute) is said, and
    // nothing is written anywhere.
    s = changed();
    // An empty path is what defaultPath gives when it finds no place. Unlike a missing file it is
    // a failure, though the settings still become the defaults.
    EXPECT_FALSE(settings::load("", s, why));
    EXPECT_EQ(Settings{}, s);
    EXPECT_NE(std::string::npos, why.find("neither XDG_CONFIG_HOME nor HOME")) << why;
    // Cleared so that the next check sees the reason save gives, not the one load left behind.
    why.clear();
    EXPECT_FALSE(settings::save("", changed(), why));
    EXPECT_NE(std::string::npos, why.find("neither XDG_CONFIG_HOME nor HOME")) << why;
}

TEST(Settings, AKeyLeftOutKeepsItsDefaultAndOtherSpellingsAreRead) {
    TempFolder dir;
    const std::string file = dir.write("settings.ini", "; mine\r\n"
                                                       "  sound=off\r\n"
                                                       "\tvolume =  5\n"
                                                       "preview = TRUE\n"
                                                       "aids = true\n"
                                                       "mouse_sensitivity = 2.5\n"
                                                       "name3 =   Bo  \n");
    Settings s;
    std::string why;
    // One unreadable value refuses the whole file, however good the other lines are; yes and no
    // words are matched with their case.
    EXPECT_FALSE(settings::load(file, s, why)) << "TRUE is not read as yes";
    // The same file without the refused line. It mixes CRLF and LF endings, leading blanks and
    // tabs, and an equals sign with and without blanks around it; the owner may use these forms
    // freely.
    dir.write("settings.ini", "; mine\r\n"
                              "  sound=off\r\n"
                              "\tvolume =  5\n"
                              "aids = true\n"
                              "mouse_sensitivity = 2.5\n"
                              "name3 =   Bo  \n");
    ASSERT_TRUE(settings::load(file, s, why)) << why;
    Settings expected;
    expected.sound = false;
    expected.volume = 5;
    expected.mouseSensitivity = 2.5f;
    // name3 alone makes a list of three, the two before it empty, so a name keeps the number its
    // key gives it. The blanks around "Bo" are dropped.
    expected.names = {"", "", "Bo"};
    EXPECT_EQ(expected, s);
}

TEST(Settings, ASaveKeepsTheOwnersCommentsAndTheOrderOfKeys) {
    TempFolder dir;
    const std::string file = dir.write("settings.ini", "# my settings\n"
                                                       "volume = 20\n"
                                                       "\n"
                                                       "; quieter at night\n"
                                                       "sound = yes\n");
    Settings s;
    std::string why;
    ASSERT_TRUE(settings::load(file, s, why)) << why;
    s.volume = 90;
    s.sound = false;
    ASSERT_TRUE(settings::save(file, s, why)) << why;
    const std::string text = TempFolder::read(file);
    // Position 0 means the owner's lines come first and unbroken: the comments, the empty line and
    // volume before sound stay as they were, with just the two values replaced in place.
    EXPECT_EQ(0u, text.find("# my settings\n"
                            "volume = 90\n"
                            "\n"
                            "; quieter at night\n"
                            "sound = no\n"))
        << text;
    // The old file had no ghost line. A save adds the keys that were left out, so afterwards the
    // file holds the complete settings.
    EXPECT_NE(std::string::npos, text.find("\nghost = yes\n")) << text;
    Settings back;
    ASSERT_TRUE(settings::load(file, back, why)) << why;
    EXPECT_EQ(s, back);
}

// A file written on another system keeps its comments; a second save writes what the first did.
TEST(Settings, ACommentEndingInCarriageReturnsIsWrittenTheSameEverySave) {
    // The second comment ends in two carriage returns. Dropping one per save would write "; two\r"
    // the first time and "; two" the next, so the file would differ between saves; both must go at
    // once.
    const std::string old = "# mine\r\n; two\r\r\nvolume = 5\r\n";
    Settings s;
    int line = 0;
    std::string why, first, second;
    ASSERT_TRUE(settings::read(old, s, line, why)) << why;
    EXPECT_EQ(5, s.volume);
    ASSERT_TRUE(settings::format(s, old, first, why)) << why;
    EXPECT_EQ(0u, first.find("# mine\n; two\nvolume = 5\n")) << first;
    // The first output is fed back as the old text, as the next save would do with the file. Equal
    // results mean that saving unchanged settings settles after one write.
    ASSERT_TRUE(settings::format(s, first, second, why)) << why;
    EXPECT_EQ(first, second);
}

TEST(Settings, ADamagedFileIsRefusedNamingItsLineAndLeftAsItIs) {
    struct Case {
        std::string text;
        std::string where; // after the file's name
        std::string reason;
    } cases[] = {
        {"volume = 50\ncolour = red\n", ":2: ", "unknown setting \"colour\""},
        {"volume = 50\n# two\nvolume = 60\n", ":3: ", "volume is given twice (first on line 1)"},
        {"sound = maybe\n", ":1: ", "not yes or no"},
        {"volume = 101\n", ":1: ", "from 0 to 100"},
        {"volume = -1\n", ":1: ", "from 0 to 100"},
        {"volume =\n", ":1: ", "from 0 to 100"},
        {"mouse_sensitivity = 0\n", ":1: ", "from 0.1 to 10"},
        {"mouse_sensitivity = nan\n", ":1: ", "from 0.1 to 10"},
        {"mouse_sensitivity = 1e39\n", ":1: ", "from 0.1 to 10"},
        {"mouse_sensitivity = 1.5x\n", ":1: ", "from 0.1 to 10"},
        {"window_width = 100\n", ":1: ", "0 or a whole number from 320 to 16384"},
        {"window_height = 99999\n", ":1: ", "0 or a whole number from 200 to 16384"},
        {"players = 5\n", ":1: ", "from 1 to 4"},
        {"players = 0\n", ":1: ", "from 1 to 4"},
        {"[game]\n", ":1: ", "is no setting"},
        {"name1 = A\x1b[2Jnn\n", ":1: ", "has a control character"},
        {"name2 = " + std::string(25, 'x') + "\n", ":1: ", "longer than 24 characters"},
        {"name1 = \xff\xfe\n", ":1: ", "not UTF-8 text"},
        {"name5 = Dee\n", ":1: ", "unknown setting \"name5\""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string file = dir.write("settings.ini", c.text);
        // Loading into settings that differ from the defaults shows that a refusal resets them and
        // does not just leave them alone.
        Settings s = changed();
        std::string why;
        EXPECT_FALSE(settings::load(file, s, why)) << c.text;
        EXPECT_EQ(Settings{}, s) << c.text;
        // Position 0 fixes the message's form: the file's path, then the line, then the reason, as
        // in "settings.ini:2: " for the unknown key. For a repeated key the line is that of the
        // second use, and the reason names the first.
        EXPECT_EQ(0u, why.find(file + c.where)) << why;
        EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        // Nothing the player did: the game saves nothing, and the file stays byte for byte.
        EXPECT_TRUE(settings::saveChanged(file, s, s, why));
        EXPECT_EQ(c.text, TempFolder::read(file));
        // The folder must hold this file and nothing else, so a temporary file or a backup would
        // show. The empty braces are the end iterator of the directory walk.
        EXPECT_EQ(std::vector<fs::path>{fs::path(file)},
                  std::vector<fs::path>(fs::directory_iterator(dir.root), {}));
    }
}

TEST(Settings, AFileTooLargeOrNoRegularFileIsRefused) {
    TempFolder dir;
    const std::string large = dir.path("large.ini");
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(makeSparse(large, settings::maxFileBytes + 1));
    Settings s = changed();
    std::string why;
    EXPECT_FALSE(settings::load(large, s, why));
    EXPECT_EQ(Settings{}, s);
    // The reason follows the path directly, without a line number, since the size and not some
    // line is at fault.
    EXPECT_EQ(large + ": is larger than 65536 bytes", why);

    const std::string folder = dir.path("folder.ini");
    // Something inside the folder gives the test a thing that would be lost if a save removed or
    // replaced it.
    fs::create_directories(folder + "/inside");
    s = changed();
    EXPECT_FALSE(settings::load(folder, s, why));
    EXPECT_EQ(Settings{}, s);
    EXPECT_EQ(folder + ": is a folder, not a file", why);
    // A save never puts a file in place of the folder.
    EXPECT_FALSE(settings::save(folder, changed(), why));
    EXPECT_EQ(folder + ": is a folder, not a file", why);
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_FALSE(fs::exists(folder + ".new"));
}

TEST(Settings, ThePlayersChangeReplacesADamagedFileWithAGoodOne) {
    TempFolder dir;
    const std::string file = dir.write("settings.ini", "# keep me\nvolume = loud\n");
    Settings loaded;
    std::string why;
    ASSERT_FALSE(settings::load(file, loaded, why));
    // load failed but filled loaded with the defaults, so these are the settings the player had in
    // play, and volume is the one thing changed.
    Settings now = loaded;
    now.volume = 40;
    // saveChanged compares the settings as loaded with those of now. They differ, so it writes,
    // even over a file that load refused; with two equal values it writes nothing, as the damaged
    // files above rely on.
    ASSERT_TRUE(settings::saveChanged(file, loaded, now, why)) << why;
    const std::string text = TempFolder::read(file);
    EXPECT_EQ(0u, text.find("# keep me\n")) << text;
    // The unreadable value is gone while the comment above it stays: the old text still serves as
    // a pattern for the save although it could not be read as settings.
    EXPECT_EQ(std::string::npos, text.find("loud")) << text;
    Settings back;
    ASSERT_TRUE(settings::load(file, back, why)) << why;
    EXPECT_EQ(now, back);
}

TEST(Settings, ASettingThatWouldNotReadBackIsNotSaved) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each one spoils a single field of otherwise default settings, so the reason must come
        // from that field.
        void (*change)(Settings&);
        const char* reason;
    } cases[] = {
        {"volume", [](Settings& s) { s.volume = 200; }, "volume 200 is not from 0 to 100"},
        {"window", [](Settings& s) { s.windowWidth = 10; }, "is not 0 or from 320 to 16384"},
        {"sensitivity", [](Settings& s) { s.mouseSensitivity = 50.0f; }, "is not from 0.1 to 10"},
        {"players", [](Settings& s) { s.players = 9; }, "players 9 is not from 1 to 4"},
        // A line break in a name would write a setting of its own.
        {"name", [](Settings& s) { s.names = {"Ann\nvolume = 0"}; }, "has a control character"},
        {"blank", [](Settings& s) { s.names = {" Ann"}; }, "has blanks at an end"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string before = "volume = 10\n";
        const std::string file = dir.write("settings.ini", before);
        Settings s;
        c.change(s);
        std::string why;
        EXPECT_FALSE(settings::save(file, s, why)) << c.what;
        EXPECT_EQ(0u, why.find(file + ": ")) << why;
        EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        // The settings are checked before the file is touched: the old volume = 10 is still there,
        // and no temporary file was begun beside it.
        EXPECT_EQ(before, TempFolder::read(file)) << c.what;
        EXPECT_FALSE(fs::exists(file + ".new")) << c.what;
    }
}

TEST(Settings, TheWriteIsAtomicAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string file = dir.write("fenlark/settings.ini", "volume = 10\n");
    // An unusual mode on purpose: a newly created file commonly gets 0644, so 0600 after the save
    // shows that the old file's permissions were carried over to the one that replaced it.
    ASSERT_EQ(0, ::chmod(file.c_str(), 0600));
    std::string why;
    ASSERT_TRUE(settings::save(file, changed(), why)) << why;
    EXPECT_FALSE(fs::exists(file + ".new"));
    struct stat st;
    ASSERT_EQ(0, ::stat(file.c_str(), &st));
    // The mask drops the file type from st_mode and keeps the permission bits together with
    // setuid, setgid and sticky.
    EXPECT_EQ(0600u, st.st_mode & 07777u);

    // A regular file where the folder should be stops every user, root too: the save says so
    // and leaves nothing behind.
    dir.write("blocked", "not a folder\n");
    const std::string unwritable = dir.path("blocked/fenlark/settings.ini");
    EXPECT_FALSE(settings::save(unwritable, changed(), why));
    // The message names the settings file first and then the step that failed, as the refusals of
    // load do.
    EXPECT_EQ(0u, why.find(unwritable + ": cannot make the folder")) << why;
    EXPECT_EQ("not a folder\n", TempFolder::read(dir.path("blocked")));
}

TEST(Settings, ALinkedFileIsWrittenThroughTheLink) {
    TempFolder dir;
    const std::string real = dir.write("dotfiles/fenlark.ini", "# mine\n");
    fs::create_directories(dir.path("config/fenlark"));
    const std::string link = dir.path("config/fenlark/settings.ini");
    // A relative target is resolved from the link's own folder: two levels up from config/fenlark
    // is the temporary root, and dotfiles lies there.
    fs::create_symlink("../../dotfiles/fenlark.ini", link);
    std::string why;
    ASSERT_TRUE(settings::save(link, changed(), why)) << why;
    // Renaming a new file onto the link's path would put a regular file in the link's place and
    // leave the linked one old. The save must follow the link and replace its target.
    EXPECT_TRUE(fs::is_symlink(link));
    // The comment from the linked file heads the new text, so the old text was read through the
    // link as well.
    EXPECT_EQ(0u, TempFolder::read(real).find("# mine\n"));
    Settings back;
    ASSERT_TRUE(settings::load(link, back, why)) << why;
    EXPECT_EQ(changed(), back);
    // The temporary name is looked for at both ends, beside the real file and beside the link.
    EXPECT_FALSE(fs::exists(real + ".new"));
    EXPECT_FALSE(fs::exists(link + ".new"));
}

TEST(Settings, NamesAreTrimmedPrintableAndShort) {
    struct Case {
        std::string typed;
        bool ok;
        std::string result; // the name, or the reason
    } cases[] = {
        {"Ann", true, "Ann"},
        {"  Ann Lee\t", true, "Ann Lee"},
        {"Zoë", true, "Zoë"},
        {"李小龍", true, "李小龍"},
        {std::string(24, 'x'), true, std::string(24, 'x')},
        // Characters are counted, not bytes: 24 of them in 36 bytes.
        {std::string(12, 'x') + "éééééééééééé", true, std::string(12, 'x') + "éééééééééééé"},
        {std::string(25, 'x'), false, "is longer than 24 characters"},
        {"", false, "is empty"},
        {" \t ", false, "is empty"},
        {"A\tB", false, "has a control character"},
        {"A\x7f", false, "has a control character"},
        {"A\xc2\x85", false, "has a control character"}, // U+0085, a C1 control
        {"\xc0\xaf", false, "is not UTF-8 text"},        // overlong "/"
        {"\xed\xa0\x80", false, "is not UTF-8 text"},    // a surrogate
        {"Ann\xe2\x82", false, "is not UTF-8 text"},     // cut short
    };
    for (const Case& c : cases) {
        // The starting value is a marker: on refusal readName must leave the name as it was, so a
        // bad entry cannot wipe out the player's earlier one.
        std::string name = "before", why;
        EXPECT_EQ(c.ok, settings::readName(c.typed, name, why)) << c.typed;
        // On success the trimmed name is compared, otherwise the reason: "  Ann Lee\t" loses its
        // outer blanks and keeps the inner one, while "A\tB" is refused because its tab is inside.
        EXPECT_EQ(c.result, c.ok ? name : why) << c.typed;
        if (!c.ok) {
            EXPECT_EQ("before", name);
        }
    }
}

} // namespace

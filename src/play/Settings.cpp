/*
 * Reads and writes the settings file, with one table of fields driving both directions, so that a
 * key, its place in Settings and its limits are stated once. Going in, load fetches the text and
 * read splits it into lines, finds each key in the table and checks its value. Going out, save
 * fetches the old text, format puts the current values into it, and the result replaces the file.
 * Both ways apply the same limits, and readName judges names in each. Failures come back as false
 * with a reason in why, and results are handed over once the whole text has passed.
 */
#include "play/Settings.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <new>
#include <system_error>

#include "core/FileReader.h"
#include "core/FileWriter.h"
#include "core/TextFile.h"

namespace settings {

namespace {

// What a new file opens with; the owner's own comments are kept where they are on later saves.
const char* const newFileComments[] = {
    "# Fenlark's settings, written by the game: one \"key = value\" a line.",
    "# Lines starting with \"#\" or \";\" are comments and are kept as they are.",
};

// Decides which of a Field's members are used and which branch valueText and readValue take; a new
// kind needs a case in both, or it falls through to their final return false.
enum class Kind {
    flag,   // yes or no
    smooth, // auto, yes or no
    count,  // a whole number from low to high
    size,   // 0 (not chosen) or a whole number from low to high
    real,   // a number from minSensitivity to maxSensitivity
    player, // a name, or nothing
};

// Ties a key to its place in Settings by a pointer to member. The pointer that fits kind is set
// and the others stay null, so a pointer may be followed only after looking at kind. low and high
// matter to count and size alone.
struct Field {
    std::string_view key;
    Kind kind;
    bool Settings::*flag = nullptr;
    int Settings::*number = nullptr;
    int low = 0, high = 0;
    float Settings::*real = nullptr;
    int name = 0; // Kind::player: the index in names
    Antialias Settings::*smooth = nullptr;
};

// In the order a new file lists them.
const Field fields[] = {
    {"full_screen", Kind::flag, &Settings::fullScreen},
    {"window_width", Kind::size, nullptr, &Settings::windowWidth, Settings::minWindowWidth,
     Settings::maxWindowSide},
    {"window_height", Kind::size, nullptr, &Settings::windowHeight, Settings::minWindowHeight,
     Settings::maxWindowSide},
    {"sound", Kind::flag, &Settings::sound},
    {"volume", Kind::count, nullptr, &Settings::volume, 0, 100},
    {"aids", Kind::flag, &Settings::aids},
    {"preview", Kind::flag, &Settings::preview},
    {"mouse_sensitivity", Kind::real, nullptr, nullptr, 0, 0, &Settings::mouseSensitivity},
    {"framed_camera", Kind::flag, &Settings::framedCamera},
    {"antialias", Kind::smooth, nullptr, nullptr, 0, 0, nullptr, 0, &Settings::antialias},
    {"ghost", Kind::flag, &Settings::ghost},
    {"players", Kind::count, nullptr, &Settings::players, 1, Settings::maxPlayers},
    {"name1", Kind::player, nullptr, nullptr, 0, 0, nullptr, 0},
    {"name2", Kind::player, nullptr, nullptr, 0, 0, nullptr, 1},
    {"name3", Kind::player, nullptr, nullptr, 0, 0, nullptr, 2},
    {"name4", Kind::player, nullptr, nullptr, 0, 0, nullptr, 3},
};

// The match is exact, capitals included. The pointer leads into the constant table, so the field
// and its key stay valid for as long as the program runs, which lets callers keep the key as a
// view in their maps.
const Field* findField(std::string_view key) {
    for (const Field& f : fields)
        if (f.key == key)
            return &f;
    return nullptr;
}

std::string numberText(float f) {
    // The shortest text that reads back to the same float.
    char buffer[32];
    // to_chars ignores the locale and writes no closing zero, so the decimal mark is a point
    // everywhere and the string is built from the two ends.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    return ec == std::errc() ? std::string(buffer, end) : "1";
}

std::string rangeText(const Field& f) {
    return std::to_string(f.low) + " to " + std::to_string(f.high);
}

// The value's text for f, or why it cannot be written. has is false for a name beyond those
// given: its key is left out.
bool valueText(const Field& f, const Settings& s, std::string& value, bool& has, std::string& why) {
    has = true;
    switch (f.kind) {
    case Kind::flag:
        value = s.*f.flag ? "yes" : "no";
        return true;
    case Kind::smooth:
        switch (s.*f.smooth) {
        case Antialias::automatic:
            value = "auto";
            return true;
        case Antialias::on:
            value = "yes";
            return true;
        case Antialias::off:
            value = "no";
            return true;
        }
        // Reached when the member holds something other than the three enumerators; refusing it
        // keeps a value that read would reject out of the file.
        why = std::string(f.key) + " is not auto, yes or no";
        return false;
    case Kind::count:
    case Kind::size: {
        const int v = s.*f.number;
        // Zero passes for a size whatever low is, as it stands for not chosen. A count has no such
        // way out: players at 0 is refused because its range starts at 1.
        if (!(v >= f.low && v <= f.high) && !(f.kind == Kind::size && v == 0)) {
            why = std::string(f.key) + " " + std::to_string(v) + " is not " +
                  (f.kind == Kind::size ? "0 or " : "") + "from " + rangeText(f);
            return false;
        }
        value = std::to_string(v);
        return true;
    }
    case Kind::real: {
        const float v = s.*f.real;
        // Put as a negated "within range" so that NaN, which fails every comparison, is refused
        // too.
        if (!(v >= Settings::minSensitivity && v <= Settings::maxSensitivity)) {
            why = std::string(f.key) + " " + numberText(v) + " is not from " +
                  numberText(Settings::minSensitivity) + " to " +
                  numberText(Settings::maxSensitivity);
            return false;
        }
        value = numberText(v);
        return true;
    }
    case Kind::player:
        if (std::size_t(f.name) >= s.names.size()) {
            has = false;
            return true;
        }
        value = s.names[std::size_t(f.name)];
        // A name has to read back as it was. readName trims, so a clean copy that differs means
        // blanks at an end, the one failure that leaves reason empty. An empty name skips the
        // check and is written as a key with no value.
        if (!value.empty()) {
            std::string clean, reason;
            if (!readName(value, clean, reason) || clean != value) {
                why = "player " + std::to_string(f.name + 1) + "'s name " +
                      (reason.empty() ? "has blanks at an end" : reason);
                return false;
            }
        }
        return true;
    }
    return false;
}

// Takes these lower-case words alone: "Yes" or "1" returns false and leaves out as it was.
bool readFlag(std::string_view v, bool& out) {
    if (v == "yes" || v == "true" || v == "on") {
        out = true;
        return true;
    }
    if (v == "no" || v == "false" || v == "off") {
        out = false;
        return true;
    }
    return false;
}

// Reads one value into s; why says what is wrong with it otherwise.
bool readValue(const Field& f, std::string_view v, Settings& s, std::string& why) {
    const std::string shown = std::string(f.key) + " " + textfile::quoted(v) + ": ";
    switch (f.kind) {
    case Kind::flag:
        if (!readFlag(v, s.*f.flag)) {
            why = shown + "not yes or no";
            return false;
        }
        return true;
    case Kind::smooth: {
        bool on = false;
        if (v == "auto") {
            s.*f.smooth = Antialias::automatic;
            return true;
        }
        if (!readFlag(v, on)) {
            why = shown + "not auto, yes or no";
            return false;
        }
        s.*f.smooth = on ? Antialias::on : Antialias::off;
        return true;
    }
    case Kind::count:
    case Kind::size: {
        int n = 0;
        if (f.kind == Kind::size && v == "0") {
            s.*f.number = 0;
            return true;
        }
        if (!textfile::readWholeNumber(v, f.low, f.high, n)) {
            why = shown + "not " + (f.kind == Kind::size ? "0 or " : "") + "a whole number from " +
                  rangeText(f);
            return false;
        }
        s.*f.number = n;
        return true;
    }
    case Kind::real: {
        float x = 0.0f;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
        // The whole value must be used up: for "1.5x" end stops at the x, short of the value's
        // end, and the line is refused. from_chars also accepts "nan", which would slip past both
        // range comparisons, hence isfinite.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(x) ||
            x < Settings::minSensitivity || x > Settings::maxSensitivity) {
            why = shown + "not a number from " + numberText(Settings::minSensitivity) + " to " +
                  numberText(Settings::maxSensitivity);
            return false;
        }
        s.*f.real = x;
        return true;
    }
    case Kind::player: {
        std::string name, reason;
        if (!v.empty() && !readName(v, name, reason)) {
            why = std::string(f.key) + ": the name " + reason;
            return false;
        }
        // Grows the list but never shrinks it, so the name keys may come in any order. Starting
        // from an empty list, name3 alone makes three entries, the first two empty.
        if (s.names.size() <= std::size_t(f.name))
            s.names.resize(std::size_t(f.name) + 1);
        s.names[std::size_t(f.name)] = name;
        return true;
    }
    }
    return false;
}

// One line of a settings file: a comment (or blank), or a key and its value.
struct Line {
    bool comment = true;
    // Views, not copies: the text given to splitLine has to outlive the Line.
    std::string_view key, value;
};

// Splits a line; false, with why, for a line that is neither a comment nor "key = value".
bool splitLine(std::string_view raw, Line& line, std::string& why) {
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    const std::string_view t = textfile::trim(raw);
    line = Line{};
    if (t.empty() || t.front() == '#' || t.front() == ';')
        return true;
    // The first "=" divides the line, so a value may hold more of them: "name1 = A=B" gives the
    // value "A=B". An empty key, as in "= 5", passes here and is turned away by findField as
    // unknown.
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        why = textfile::quoted(t) + " is no setting: a setting is \"key = value\"";
        return false;
    }
    line.comment = false;
    line.key = textfile::trim(t.substr(0, eq));
    line.value = textfile::trim(t.substr(eq + 1));
    return true;
}

} // namespace

// Works on a Settings of its own, so out is untouched when any line fails, and a key the text
// leaves out keeps its default. badLine counts from 1 and follows each line as it is read,
// comments included; it names the faulty line only when the result is false.
bool read(std::string_view text, Settings& out, int& badLine, std::string& why) {
    Settings s;
    std::map<std::string_view, int> seen; // key: the line that gave it
    std::size_t pos = 0;
    std::string_view raw;
    int number = 0;
    while (textfile::nextLine(text, pos, raw)) {
        badLine = ++number;
        Line line;
        if (!splitLine(raw, line, why))
            return false;
        if (line.comment)
            continue;
        const Field* f = findField(line.key);
        if (!f) {
            why = "unknown setting " + textfile::quoted(line.key);
            return false;
        }
        if (const auto [it, fresh] = seen.emplace(f->key, number); !fresh) {
            why = std::string(f->key) + " is given twice (first on line " +
                  std::to_string(it->second) + ")";
            return false;
        }
        if (!readValue(*f, line.value, s, why))
            return false;
    }
    out = std::move(s);
    return true;
}

// A relative path counts as not set: with XDG_CONFIG_HOME at "conf" and HOME at "/home/a" the
// result is "/home/a/.config/fenlark/settings.ini". The empty string, when neither will do, is
// what load and save report as settings not kept.
std::string defaultPath(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/fenlark/settings.ini";
    if (home && home[0] == '/')
        return std::string(home) + "/.config/fenlark/settings.ini";
    return "";
}

// out is set to the defaults before anything can go wrong, so the caller has usable settings even
// when the result is false.
bool load(const std::string& path, Settings& out, std::string& why) {
    out = Settings{};
    try {
        if (path.empty()) {
            why = "settings are not kept: neither XDG_CONFIG_HOME nor HOME is an absolute path";
            return false;
        }
        std::string text, reason;
        switch (filereader::read(path, maxFileBytes, text, reason)) {
        case filereader::ReadStatus::missing:
            // No file yet, as on a first start, is a success with the defaults.
            return true;
        case filereader::ReadStatus::failed:
            why = path + ": " + reason;
            return false;
        case filereader::ReadStatus::ok:
            break;
        }
        Settings kept;
        int line = 0;
        if (!read(text, kept, line, reason)) {
            why = path + ":" + std::to_string(line) + ": " + reason;
            return false;
        }
        out = std::move(kept);
        return true;
    } catch (const std::bad_alloc&) {
        out = Settings{};
        why = path + ": not enough memory to read it";
        return false;
    }
}

// Works in two passes: the first walks the old text and writes the current value where each key
// stood, the second adds the fields it lacked, in table order. With volume now 50, an old "# mine"
// and "volume = 30" become "# mine" and "volume = 50", followed by full_screen and the rest. text
// is set only on success.
bool format(const Settings& s, std::string_view old, std::string& text, std::string& why) {
    std::string result;
    std::map<std::string_view, bool> written;
    auto keyLine = [&](const Field& f) {
        std::string value;
        bool has = true;
        if (!valueText(f, s, value, has, why))
            return false;
        // Marked even when has is false, so that the second pass does not take up a left-out name
        // again.
        written[f.key] = true;
        if (has)
            result += std::string(f.key) + (value.empty() ? " =" : " = " + value) + "\n";
        return true;
    };

    // save also passes an empty old text for a file it could not read, so such a file starts
    // afresh with these comments.
    if (old.empty())
        for (const char* c : newFileComments)
            result += std::string(c) + "\n";
    std::size_t pos = 0;
    std::string_view raw;
    while (textfile::nextLine(old, pos, raw)) {
        Line line;
        std::string ignored;
        // Lines that are no good setting (what a damaged file held) are dropped: the new file
        // is one the game reads back.
        if (!splitLine(raw, line, ignored))
            continue;
        if (line.comment) {
            // Written with the game's line breaks: every carriage return at the end goes, so
            // that the next save writes the line as this one did.
            while (!raw.empty() && raw.back() == '\r')
                raw.remove_suffix(1);
            result += std::string(raw) + "\n";
            continue;
        }
        // Unknown keys and repeats are dropped, since read would refuse the new file for either.
        const Field* f = findField(line.key);
        if (!f || written.count(f->key))
            continue;
        if (!keyLine(*f))
            return false;
    }
    for (const Field& f : fields)
        if (!written.count(f.key) && !keyLine(f))
            return false;
    text = std::move(result);
    return true;
}

// The order matters: format must accept every value before the folder is made or the file
// replaced, so a setting out of range leaves the old file as it was.
bool save(const std::string& path, const Settings& s, std::string& why) {
    namespace fs = std::filesystem;
    try {
        if (path.empty()) {
            why = "settings are not kept: neither XDG_CONFIG_HOME nor HOME is an absolute path";
            return false;
        }
        std::string target, reason;
        bool linked = false;
        // From here on target is what gets checked, read and replaced, while the messages go on
        // naming path, the one the caller gave.
        if (!filewriter::finalTarget(path, target, linked, reason)) {
            why = path + ": " + reason;
            return false;
        }
        struct stat st;
        // A failing stat is no error here, as the file may simply not exist yet.
        if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            why = path + ": " +
                  (S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
            return false;
        }
        // The owner's comments are kept from a file that can be read; one that cannot (too
        // large, not text) is replaced as a whole.
        std::string old;
        if (filereader::read(target, maxFileBytes, old, reason) != filereader::ReadStatus::ok)
            old.clear();
        std::string text;
        if (!format(s, old, text, reason)) {
            why = path + ": " + reason;
            return false;
        }
        // The game makes its own folder; a link's target folder is the owner's to make.
        const fs::path folder = fs::path(target).parent_path();
        // ec stays clear when no folder is to be made, so a link or a bare file name passes the
        // test below.
        std::error_code ec;
        if (!linked && !folder.empty())
            fs::create_directories(folder, ec);
        if (ec) {
            why = path + ": cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
        if (filewriter::replace(target, text, reason) != filewriter::ReplaceStatus::replaced) {
            why = path + ": " + reason;
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        why = path + ": not enough memory to save it";
        return false;
    }
}

// Equal settings count as saved without touching the disk, so a file that load refused stays as
// its owner left it until a setting changes.
bool saveChanged(const std::string& path, const Settings& before, const Settings& now,
                 std::string& why) {
    if (before == now)
        return true;
    return save(path, now, why);
}

// Walks the trimmed text one UTF-8 sequence at a time and counts code points, not bytes: "Zoë" is
// 4 bytes but 3 characters. name is set only when the whole text passes.
bool readName(std::string_view text, std::string& name, std::string& why) {
    const std::string_view t = textfile::trim(text);
    if (t.empty()) {
        why = "is empty";
        return false;
    }
    std::size_t characters = 0;
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        // The sequence's length from its first byte; 0 for a byte no sequence starts with.
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The gaps between the ranges are deliberate: 80 to BF only continue a sequence, C0 and C1
        // could start only overlong pairs, and F5 upwards lies past the last code point. That is
        // why the overlong test further down needs no case for two bytes.
        if (b < 0x80) {
            length = 1;
            code = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07u;
        }
        // Must come before the loop below, which reads up to t[i + length - 1]: a sequence cut off
        // by the end of the text stops here.
        if (length == 0 || i + length > t.size()) {
            why = "is not UTF-8 text";
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(t[i + k]);
            if ((c & 0xC0u) != 0x80u) {
                why = "is not UTF-8 text";
                return false;
            }
            // Each following byte adds its low six bits: for C3 AB, 3 shifted by six and joined
            // with 2B gives EB, the code of "ë".
            code = (code << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and what lies past the last code point are no text.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            why = "is not UTF-8 text";
            return false;
        }
        // Among these is the line feed, which would split the name's line in the settings file.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            why = "has a control character";
            return false;
        }
        i += length;
        ++characters;
    }
    if (characters > Settings::maxNameLength) {
        why = "is longer than " + std::to_string(Settings::maxNameLength) + " characters";
        return false;
    }
    name = std::string(t);
    return true;
}

// The environment wins over the setting only when it is exactly "0" or "1"; null, empty or any
// other text leaves the setting in force, automatic included.
Antialias antialiasChosen(Antialias setting, const char* environment) {
    const std::string_view env = environment ? environment : "";
    if (env == "0")
        return Antialias::off;
    if (env == "1")
        return Antialias::on;
    return setting;
}

// Looks for the names of Mesa's software renderers anywhere in the text, capitals mattering, so a
// longer string such as "llvmpipe (LLVM)" is recognised. An empty text gives false.
bool softwareRenderer(std::string_view renderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(name) != std::string_view::npos)
            return true;
    return false;
}

} // namespace settings

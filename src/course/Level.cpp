#include "course/Level.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/FileReader.h"
#include "course/NumberReader.h"
#include "course/Triangle.h"

namespace {

// Numbers on a face line: three vertex numbers, then red, green, blue and alpha.
constexpr int faceNumbers = 7;
using FaceEntry = std::array<float, faceNumbers>;

// Leaves the read loop from deep inside the line handling; never seen outside this file.
struct LoadFailure {
    std::string message;
};

enum class Section { header, vertices, faceCount, faces, done };

// Where a key's three numbers go.
enum class Slot { tee, hole, ballPosition, ballVelocity };

struct Key {
    std::string_view name;
    Slot slot;
    int LevelLines::*line; // where the key's line is recorded
};

// A number as an author would recognise it in a message.
std::string describe(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Reads up to count numbers from pos on. The first position without a number ends the line:
// it and everything after it read as 0.
void readNumbers(std::string_view line, std::size_t pos, float* out, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    for (int i = 0; i < count; ++i) {
        const numbers::Read read = numbers::readNumber(line, pos, out[i]);
        if (read == numbers::Read::outOfRange)
            throw LoadFailure{"number " + std::to_string(i + 1) +
                              " on this line lies outside the range of a float"};
        if (read == numbers::Read::none)
            return;
    }
}

std::int32_t readCountLine(std::string_view line, const char* what) {
    std::int32_t value = 0;
    if (numbers::readCount(line, value) == numbers::Read::outOfRange)
        throw LoadFailure{std::string("the ") + what + " count does not fit a 32-bit integer"};
    if (value < 1)
        throw LoadFailure{std::string("the ") + what +
                          " count must be at least 1, but this line gives " +
                          std::to_string(value)};
    return value;
}

// A stretch of vertex or face lines, counted by the first pass and read by one worker: it
// starts at its first line; count lines of its section follow, perhaps with comment lines
// among them.
struct Run {
    std::size_t begin;       // offset of its first line in the text
    int firstLine;           // that line's number
    std::int32_t firstEntry; // the vertex or face number of that line
    std::int32_t count;
};

// The first fault a worker met in its run; line 0: none.
struct Fault {
    int line = 0;
    std::int32_t entry = 0; // the vertex or face number of that line
    std::string message;
};

// Lines a run holds at most: small enough to spread a level over the workers, large enough
// that handing out runs costs nothing.
constexpr std::int32_t runLines = 8192;

// Calls f(line, number, entry) for each line of the run, split and cut exactly as the first
// pass split and cut it, comment lines left out; stops early when f returns false.
template <class F> void forEachLine(std::string_view text, const Run& run, F f) {
    std::size_t pos = run.begin;
    int number = run.firstLine;
    for (std::int32_t k = 0; k < run.count; ++number) {
        const std::size_t lf = text.find('\n', pos);
        std::string_view line;
        if (lf == std::string_view::npos) {
            line = text.substr(pos);
            pos = text.size();
        } else {
            line = text.substr(pos, lf - pos);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            pos = lf + 1;
        }
        if (line.size() > std::size_t(Level::maxLineLength))
            line = line.substr(0, Level::maxLineLength);
        if (!line.empty() && line[0] == '#')
            continue;
        if (!f(line, number, run.firstEntry + k))
            return;
        ++k;
    }
}

class Reader {
public:
    // lines, when given, records where each part is read; it must start out empty. text is
    // the whole text the lines come from.
    Reader(Level& level, LevelLines* lines, std::string_view text)
        : level(level), lines(lines), text(text) {}

    // Handles one line (without its line break), the number-th of the file; true once the
    // last face line is counted. The keys and counts are read here; the vertex and face lines
    // are only counted and read later by finish, on several threads for a large level.
    bool line(std::string_view line, int number) {
        lineNumber = number;
        switch (section) {
        case Section::header:
            header(line);
            break;
        case Section::vertices:
            entry(vertexRuns, vertexEntries, line);
            if (lines)
                lines->vertexLines.push_back(lineNumber);
            if (vertexEntries == vertexCount)
                section = Section::faceCount;
            break;
        case Section::faceCount:
            // The count is visible at once, but a failure later resets it with the triangles.
            faceCount = readCountLine(line, "face");
            level.triangleCount = faceCount;
            if (lines)
                lines->faceCountLine = lineNumber;
            section = Section::faces;
            break;
        case Section::faces:
            entry(faceRuns, faceEntries, line);
            if (lines)
                lines->faceLines.push_back(lineNumber);
            if (faceEntries == faceCount)
                section = Section::done;
            break;
        case Section::done:
            break;
        }
        return section == Section::done;
    }

    std::string missingMessage() const {
        switch (section) {
        case Section::header:
            return "the file ends before the vertex count line";
        case Section::vertices:
            return "the file ends after " + std::to_string(vertexEntries) + " of " +
                   std::to_string(vertexCount) + " vertex lines";
        case Section::faceCount:
            return "the file ends before the face count line";
        default:
            return "the file ends after " + std::to_string(faceEntries) + " of " +
                   std::to_string(faceCount) + " face lines";
        }
    }

    // Reads the vertex and face lines counted so far and, when the first pass read the whole
    // level (complete), builds the triangles. The first pass stopped at failure.line when it
    // failed; a fault in a vertex or face line before that, or on that line itself (which
    // was read before its length was found wrong), is the one the file reports, as a reader
    // going line by line would. Returns the triangles, or null with failure set; throws when
    // there is no memory for the tables themselves.
    //
    // Each line depends on nothing but itself and each triangle on its own corners alone, so
    // a large level is read and built on several threads; the result is the same bit for bit.
    Triangle** finish(bool complete, LevelError& failure) {
        vertices.resize(std::size_t(vertexEntries));
        std::vector<Fault> vertexFaults(vertexRuns.size());
        forEachRun(vertexRuns, vertexEntries, [&](std::size_t r) {
            forEachLine(text, vertexRuns[r],
                        [&](std::string_view line, int number, std::int32_t entry) {
                            return read(vertexFaults[r], number, entry,
                                        [&] { readVertex(line, vertices[std::size_t(entry)]); });
                        });
        });
        const Fault* fault = earliest(vertexFaults);

        // The lowest height counts the vertex lines before any fault, as they were read.
        const std::int32_t heights = fault ? fault->entry : vertexEntries;
        for (std::int32_t i = 0; i < heights; ++i)
            if (vertices[std::size_t(i)][1] < level.lowestHeight)
                level.lowestHeight = vertices[std::size_t(i)][1];

        // Every face line lies after every vertex line: read only when those were sound.
        Triangle** triangles = nullptr;
        std::vector<Fault> faceFaults(faceRuns.size());
        if (!fault) {
            if (complete)
                triangles = new Triangle*[std::size_t(faceEntries)]();
            forEachRun(faceRuns, faceEntries, [&](std::size_t r) {
                forEachLine(text, faceRuns[r],
                            [&](std::string_view line, int number, std::int32_t entry) {
                                return read(faceFaults[r], number, entry,
                                            [&] { readFace(line, entry, triangles); });
                            });
            });
            fault = earliest(faceFaults);
        }

        // The runs hold only lines the first pass took in, so any fault in them comes first.
        if (fault) {
            failure = LevelError{fault->line, fault->message};
            forget(fault->line);
            complete = false;
        }
        if (complete)
            return triangles;
        freeTriangles(triangles, faceEntries);
        return nullptr;
    }

private:
    // Levels smaller than this are read on one thread: starting threads would cost more.
    static constexpr std::int32_t parallelFrom = 20000;
    static constexpr std::size_t maxWorkers = 8;
    static inline const std::string outOfMemory = "not enough memory for this level";

    void entry(std::vector<Run>& runs, std::int32_t& entries, std::string_view line) {
        if (runs.empty() || runs.back().count == runLines)
            runs.push_back(Run{std::size_t(line.data() - text.data()), lineNumber, entries, 0});
        ++runs.back().count;
        ++entries;
    }

    // Runs work(r) for every run r, on up to maxWorkers threads when the runs hold many lines.
    template <class Work>
    static void forEachRun(const std::vector<Run>& runs, std::int32_t entries, Work work) {
        std::size_t workers = 1;
        if (entries >= parallelFrom)
            workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, maxWorkers);
        workers = std::min(workers, runs.size());
        std::atomic<std::size_t> next{0};
        auto loop = [&] {
            for (std::size_t r; (r = next.fetch_add(1)) < runs.size();)
                work(r);
        };
        std::vector<std::thread> threads;
        try {
            threads.reserve(workers);
            for (std::size_t w = 1; w < workers; ++w)
                threads.emplace_back(loop);
        } catch (const std::system_error&) {
            // No more threads to be had: those started and this one share the runs.
        } catch (const std::bad_alloc&) {
        }
        loop();
        for (std::thread& t : threads)
            t.join();
    }

    // Reads one line through readLine; false (ending the run) once the line is at fault, with
    // the fault recorded.
    template <class ReadLine>
    static bool read(Fault& fault, int number, std::int32_t entry, ReadLine readLine) {
        try {
            readLine();
            return true;
        } catch (const LoadFailure& f) {
            fault = Fault{number, entry, f.message};
        } catch (const std::bad_alloc&) {
            fault = Fault{number, entry, outOfMemory};
        }
        return false;
    }

    static const Fault* earliest(const std::vector<Fault>& faults) {
        for (const Fault& f : faults)
            if (f.line != 0)
                return &f; // the runs lie in line order
        return nullptr;
    }

    static void readVertex(std::string_view line, std::array<float, 3>& v) {
        v = {0.0f, 0.0f, 0.0f};
        if (!line.empty())
            readNumbers(line, 0, v.data(), 3);
    }

    // Reads face entry's line and, when triangles is given, builds its triangle there.
    void readFace(std::string_view line, std::int32_t entry, Triangle** triangles) const {
        FaceEntry f{};
        if (!line.empty())
            readNumbers(line, 0, f.data(), faceNumbers);
        std::size_t corner[3];
        for (int j = 0; j < 3; ++j) {
            // Checked as a float, so that no value outside the table ever reaches an integer.
            const float v = f[j];
            if (!(v > -1.0f && double(v) < double(vertexCount)))
                throw LoadFailure{"face " + std::to_string(entry) + " names vertex " + describe(v) +
                                  ", but there are " + std::to_string(vertexCount) + " vertices"};
            corner[j] = std::size_t(int(v)); // truncation toward zero: 1.9 names vertex 1
        }
        if (!triangles)
            return;
        auto at = [this](std::size_t i) {
            const std::array<float, 3>& v = vertices[i];
            return Vector3(v[0], v[1], v[2]);
        };
        Triangle* t = new Triangle(at(corner[0]), at(corner[1]), at(corner[2]));
        t->setDiffuseColor(f[3], f[4], f[5], f[6]);
        triangles[entry] = t;
    }

    // Takes back what the first pass recorded from line on: a reader going line by line
    // would have stopped before it.
    void forget(int line) {
        if (!lines)
            return;
        while (!lines->vertexLines.empty() && lines->vertexLines.back() >= line)
            lines->vertexLines.pop_back();
        while (!lines->faceLines.empty() && lines->faceLines.back() >= line)
            lines->faceLines.pop_back();
        if (lines->faceCountLine >= line)
            lines->faceCountLine = 0;
    }

    void header(std::string_view text) {
        static const Key keys[] = {
            {"@teePosition", Slot::tee, &LevelLines::teeLine},
            {"@holePosition", Slot::hole, &LevelLines::holeLine},
            {"@ballPosition", Slot::ballPosition, &LevelLines::ballPositionLine},
            {"@ballVelocity", Slot::ballVelocity, &LevelLines::ballVelocityLine},
        };
        if (!text.empty() && text[0] == '@') {
            for (const Key& key : keys) {
                // The key's last letter has never been compared; files rely on that.
                const std::size_t compared = key.name.size() - 1;
                if (text.substr(0, compared) != key.name.substr(0, compared))
                    continue;
                float v[3] = {0.0f, 0.0f, 0.0f};
                // A line that stops before the numbers' column reads as three zeros.
                if (text.size() >= key.name.size())
                    readNumbers(text, key.name.size(), v, 3);
                target(key) = Vector3(v[0], v[1], v[2]);
                if (lines)
                    lines->*key.line = lineNumber;
                return;
            }
            return; // no key of ours: skipped
        }
        vertexCount = readCountLine(text, "vertex");
        if (lines)
            lines->vertexCountLine = lineNumber;
        section = Section::vertices;
    }

    Vector3& target(const Key& key) {
        switch (key.slot) {
        case Slot::tee:
            return level.teePosition;
        case Slot::hole:
            return level.holePosition;
        case Slot::ballPosition:
            return level.ballStart.position;
        case Slot::ballVelocity:
            break;
        }
        return level.ballStart.velocity;
    }

    Level& level;
    LevelLines* lines;
    std::string_view text;
    int lineNumber = 0; // of the line being read
    Section section = Section::header;
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    // The lines counted so far, in runs. The tables are sized from the lines actually read,
    // never from the counts: a count is only a promise of the file.
    std::int32_t vertexEntries = 0;
    std::int32_t faceEntries = 0;
    std::vector<Run> vertexRuns;
    std::vector<Run> faceRuns;
    std::vector<std::array<float, 3>> vertices;
};

} // namespace

void growHeapsInLargeSteps() {
#ifdef __GLIBC__
    // Memory taken this way but never touched costs no resident memory.
    constexpr int heapStep = 64 << 20;
    mallopt(M_TOP_PAD, heapStep);
#endif
}

std::string describe(const LevelError& error, std::string_view file) {
    std::string text(file);
    if (error.line > 0)
        text += ":" + std::to_string(error.line);
    return text + ": " + (error.message.empty() ? std::string("cannot be read") : error.message);
}

void freeTriangles(Triangle** triangles, std::int32_t count) {
    if (!triangles)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        delete triangles[i];
    delete[] triangles;
}

bool Level::load(const char* fileName, LevelError* error, LevelLines* lines) {
    if (lines)
        *lines = LevelLines{}; // a file that cannot be read has no lines
    const std::string name = fileName ? fileName : "";
    std::string text, reason;
    // The data ends at a zero byte (loadText stops there), so reading stops there too.
    switch (filereader::read(name, maxFileBytes, text, reason, filereader::Ending::firstZeroByte)) {
    case filereader::ReadStatus::ok:
        break;
    case filereader::ReadStatus::missing:
        if (error)
            *error = LevelError{0, "cannot open " + name};
        return false;
    case filereader::ReadStatus::failed:
        if (error)
            *error = LevelError{0, reason};
        return false;
    }
    return loadText(text, error, lines);
}

bool Level::loadText(std::string_view text, LevelError* error, LevelLines* lines) {
    // A zero byte ends the data, as it ends a C string.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);

    if (lines)
        *lines = LevelLines{};
    Reader reader(*this, lines, text);
    int lineNumber = 0;
    std::size_t pos = 0;
    LevelError failure;
    bool complete = false;
    try {
        try {
            while (!complete) {
                ++lineNumber;
                const std::size_t lf = text.find('\n', pos);
                std::string_view line;
                bool overLong = false;
                if (lf == std::string_view::npos) {
                    line = text.substr(pos);
                    if (line.size() <= std::size_t(maxLineLength)) {
                        // What is left has no line break: never processed.
                        failure = LevelError{
                            lineNumber, line.empty() ? reader.missingMessage()
                                                     : "the last line has no line break, so it "
                                                       "is not read; " +
                                                           reader.missingMessage()};
                        break;
                    }
                    overLong = true;
                } else {
                    line = text.substr(pos, lf - pos);
                    if (!line.empty() && line.back() == '\r')
                        line.remove_suffix(1);
                    overLong = line.size() > std::size_t(maxLineLength);
                    pos = lf + 1;
                }
                if (overLong)
                    line = line.substr(0, maxLineLength);

                if (line.empty() || line[0] != '#')
                    complete = reader.line(line, lineNumber);

                if (overLong && !complete) {
                    failure =
                        LevelError{lineNumber, "the line is longer than " +
                                                   std::to_string(maxLineLength) + " characters"};
                    break;
                }
            }
        } catch (const LoadFailure& f) {
            failure = LevelError{lineNumber, f.message};
            complete = false;
        }
        triangles = reader.finish(complete, failure);
        if (triangles)
            return true;
    } catch (const std::bad_alloc&) {
        failure = LevelError{lineNumber, "not enough memory for this level"};
    }

    // The game hands even a failed level on, so it must describe a consistent empty list.
    triangles = nullptr;
    triangleCount = 0;
    if (error)
        *error = failure;
    return false;
}

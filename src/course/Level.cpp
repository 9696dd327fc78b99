#include "course/Level.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <fstream>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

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

class Reader {
public:
    // lines, when given, records where each part is read; it must start out empty.
    Reader(Level& level, LevelLines* lines) : level(level), lines(lines) {}

    // Handles one line (without its line break), the number-th of the file; true once the
    // last face line is read.
    bool line(std::string_view text, int number) {
        lineNumber = number;
        switch (section) {
        case Section::header:
            header(text);
            break;
        case Section::vertices:
            vertex(text);
            break;
        case Section::faceCount:
            // The count is visible at once, but a failure later resets it with the triangles.
            faceCount = readCountLine(text, "face");
            level.triangleCount = faceCount;
            if (lines)
                lines->faceCountLine = lineNumber;
            section = Section::faces;
            break;
        case Section::faces:
            face(text);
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
            return "the file ends after " + std::to_string(vertices.size()) + " of " +
                   std::to_string(vertexCount) + " vertex lines";
        case Section::faceCount:
            return "the file ends before the face count line";
        default:
            return "the file ends after " + std::to_string(faces.size()) + " of " +
                   std::to_string(faceCount) + " face lines";
        }
    }

    // Builds the triangles once every line has been read. Throws on a failed allocation after
    // freeing what it made. Each triangle depends on its own corners alone, so a large level
    // builds its frames on several threads; the result is the same bit for bit.
    Triangle** build() const {
        const std::size_t n = faces.size();
        Triangle** triangles = new Triangle*[n]();
        std::size_t workers = 1;
        if (n >= parallelFrom)
            workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, maxWorkers);
        const std::size_t share = (n + workers - 1) / workers;
        std::vector<char> failed(workers, 0);
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < workers; ++w) {
            const std::size_t from = w * share, to = std::min(n, from + share);
            auto work = [this, triangles, from, to, &failed, w] {
                failed[w] = buildRange(triangles, from, to) ? 0 : 1;
            };
            if (w + 1 == workers) {
                work(); // the last share on this thread
                break;
            }
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                work(); // no thread to be had: build this share here
            }
        }
        for (std::thread& t : threads)
            t.join();
        if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
            freeTriangles(triangles, std::int32_t(n)); // n is a face count: it fits
            throw std::bad_alloc();
        }
        return triangles;
    }

private:
    // Levels smaller than this build on one thread: starting threads would cost more.
    static constexpr std::size_t parallelFrom = 20000;
    static constexpr std::size_t maxWorkers = 8;

    // Builds triangles [from, to); false when memory ran out (what it built stays in the
    // array, null where it failed).
    bool buildRange(Triangle** triangles, std::size_t from, std::size_t to) const {
        try {
            for (std::size_t i = from; i < to; ++i) {
                const FaceEntry& f = faces[i];
                // Every vertex number was checked while its line was read.
                Triangle* t = new Triangle(vertices[std::size_t(f[0])], vertices[std::size_t(f[1])],
                                           vertices[std::size_t(f[2])]);
                t->setDiffuseColor(f[3], f[4], f[5], f[6]);
                triangles[i] = t;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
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

    void vertex(std::string_view text) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        if (!text.empty())
            readNumbers(text, 0, v, 3);
        vertices.emplace_back(v[0], v[1], v[2]);
        if (lines)
            lines->vertexLines.push_back(lineNumber);
        if (v[1] < level.lowestHeight)
            level.lowestHeight = v[1];
        if (std::int64_t(vertices.size()) == vertexCount)
            section = Section::faceCount;
    }

    void face(std::string_view text) {
        FaceEntry f{};
        if (!text.empty())
            readNumbers(text, 0, f.data(), faceNumbers);
        for (int j = 0; j < 3; ++j) {
            // Checked as a float, so that no value outside the table ever reaches an integer.
            const float v = f[j];
            if (!(v > -1.0f && double(v) < double(vertexCount)))
                throw LoadFailure{"face " + std::to_string(faces.size()) + " names vertex " +
                                  describe(v) + ", but there are " + std::to_string(vertexCount) +
                                  " vertices"};
            f[j] = float(int(v)); // truncation toward zero: 1.9 names vertex 1
        }
        faces.push_back(f);
        if (lines)
            lines->faceLines.push_back(lineNumber);
        if (std::int64_t(faces.size()) == faceCount)
            section = Section::done;
    }

    Level& level;
    LevelLines* lines;
    int lineNumber = 0; // of the line being read
    Section section = Section::header;
    std::int32_t vertexCount = 0;
    std::int32_t faceCount = 0;
    // Grown line by line, never sized from the counts: a count is only a promise of the file.
    std::vector<Vector3> vertices;
    std::vector<FaceEntry> faces;
};

} // namespace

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
    std::ifstream file;
    if (fileName)
        file.open(fileName, std::ios::binary);
    if (!file.is_open()) {
        if (error)
            *error = LevelError{0, "cannot open " + name};
        return false;
    }
    std::string text;
    try {
        // The data ends at a zero byte (loadText stops there), so reading stops there too: a
        // name like /dev/zero would otherwise be read until memory runs out.
        char chunk[65536];
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            const std::string_view got(chunk, std::size_t(file.gcount()));
            const std::size_t nul = got.find('\0');
            text.append(got.substr(0, nul));
            if (nul != std::string_view::npos)
                break;
        }
    } catch (const std::bad_alloc&) {
        if (error)
            *error = LevelError{0, "not enough memory to read " + name};
        return false;
    } catch (const std::exception&) {
        // The stream library throws when the name opens but cannot be read, as for a folder.
        if (error)
            *error = LevelError{0, "cannot read " + name};
        return false;
    }
    if (file.bad()) {
        if (error)
            *error = LevelError{0, "cannot read " + name};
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
    Reader reader(*this, lines);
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
        if (complete) {
            triangles = reader.build();
            return true;
        }
    } catch (const std::bad_alloc&) {
        failure = LevelError{lineNumber, "not enough memory for this level"};
        complete = false;
    }

    // The game hands even a failed level on, so it must describe a consistent empty list.
    triangles = nullptr;
    triangleCount = 0;
    if (error)
        *error = failure;
    return false;
}

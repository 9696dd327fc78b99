// Reading level files: the game's reader against one built on strtod, on the same generated
// text in the same run. Both read every number of every line and build the same triangles;
// the number readers are also timed alone, since building the triangle frames is most of a
// load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Terrain.h"
#include "course/Level.h"
#include "course/NumberReader.h"
#include "course/Triangle.h"

namespace {

using bench::Family;
using bench::TerrainShape;

// Keeps the text of one size at a time and makes it again only when n changes. The returned
// reference points at that one string, so a call with another n overwrites what an earlier caller
// holds. current is set after the text is built, so the two agree once the call returns.
const std::string& levelText(std::int64_t n) {
    static std::int64_t current = -1;
    static std::string text;
    if (current != n) {
        text = bench::makeLevelText(TerrainShape{Family::constantDensity, n});
        current = n;
    }
    return text;
}

// The reader as a C program would write it: line by line, strtod for the numbers, atoi for
// the counts. No checks beyond what keeps it in bounds; it exists to be timed.
std::int32_t strtodLoad(const std::string& text, Triangle**& out) {
    const char* p = text.c_str();
    const char* const end = p + text.size();
    std::vector<Vector3> vertices;
    std::vector<Triangle*> triangles;
    // -1 means the count has not been read yet. Together with the sizes of the two vectors, the
    // counts say what the next line holds: vertex count, vertices, face count, faces. For n = 100
    // that is a line "64", 64 vertex lines, a line "98" and 98 face lines.
    int vertexCount = -1, faceCount = -1;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        // A last line without a line feed ends at the end of the text; p then moves past end and
        // the loop stops.
        if (!lineEnd)
            lineEnd = end;
        // The comment line and the @teePosition and @holePosition lines are passed over here,
        // before they could be taken for a count.
        if (*p != '#' && *p != '@') {
            if (vertexCount < 0) {
                vertexCount = std::atoi(p);
            } else if (int(vertices.size()) < vertexCount) {
                char* q = nullptr;
                float v[3];
                const char* r = p;
                for (float& x : v) {
                    // strtod skips the blank before a number and leaves q just behind it, where
                    // the next call starts.
                    x = float(std::strtod(r, &q));
                    r = q;
                }
                vertices.emplace_back(v[0], v[1], v[2]);
            } else if (faceCount < 0) {
                faceCount = std::atoi(p);
            } else if (int(triangles.size()) < faceCount) {
                char* q = nullptr;
                // Three vertex numbers and four colour parts. A float holds whole numbers exactly
                // up to 16777216, and the largest course here has 708 * 708 = 501264 vertices, so
                // the vertex numbers survive the detour through float.
                float f[7];
                const char* r = p;
                for (float& x : f) {
                    x = float(std::strtod(r, &q));
                    r = q;
                }
                Triangle* t = new Triangle(vertices[std::size_t(f[0])], vertices[std::size_t(f[1])],
                                           vertices[std::size_t(f[2])]);
                t->setDiffuseColor(f[3], f[4], f[5], f[6]);
                triangles.push_back(t);
            }
        }
        p = lineEnd + 1;
    }
    // The caller owns the array and the triangles in it; loadBench hands both to freeTriangles.
    out = new Triangle*[triangles.size()];
    std::copy(triangles.begin(), triangles.end(), out);
    return std::int32_t(triangles.size());
}

void loadBench(benchmark::State& state, std::int64_t n, bool strtodReader) {
    // Fetched before the timed loop, so generating the text is not part of the load time.
    const std::string& text = levelText(n);
    for (auto _ : state) {
        Triangle** triangles = nullptr;
        std::int32_t count = 0;
        if (strtodReader) {
            count = strtodLoad(text, triangles);
        } else {
            Level level;
            if (!level.loadText(text))
                state.SkipWithError("the generated level did not load");
            // The pointer and the count are taken out before level leaves its scope, so that both
            // readers' results are freed by the same call below.
            triangles = level.triangles;
            count = level.triangleCount;
        }
        benchmark::DoNotOptimize(triangles);
        // Freeing up to a million triangles is kept out of the figure, which covers reading and
        // building alone.
        state.PauseTiming();
        freeTriangles(triangles, count);
        state.ResumeTiming();
    }
    // Both readers get the same text, so their bytes per second compare directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["triangles"] =
        double(TerrainShape{Family::constantDensity, n}.actualTriangles());
}

// Every number of the text, line by line, without building anything.
void numbersBench(benchmark::State& state, std::int64_t n, bool strtodReader) {
    const std::string& text = levelText(n);
    for (auto _ : state) {
        double sum = 0.0;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t lf = text.find('\n', pos);
            if (lf == std::string::npos)
                lf = text.size();
            if (text[pos] != '#' && text[pos] != '@') {
                if (strtodReader) {
                    const char* r = text.c_str() + pos;
                    char* q = nullptr;
                    for (;;) {
                        const double d = std::strtod(r, &q);
                        // strtod takes a line feed for blank space, so after a line's last number
                        // it runs on into the next line. A q beyond lf shows this: the number is
                        // dropped here and read again when its own line comes up. q == r means
                        // there was no number left, as at the end of the text.
                        if (q == r || q > text.c_str() + lf)
                            break;
                        // Narrowed to float, since that is what the game's reader delivers.
                        sum += float(d);
                        r = q;
                    }
                } else {
                    const std::string_view line(text.data() + pos, lf - pos);
                    std::size_t at = 0;
                    float v = 0.0f;
                    // Any result other than ok ends the line, whether its numbers have run out or
                    // one could not be read.
                    while (numbers::readNumber(line, at, v) == numbers::Read::ok)
                        sum += v;
                }
            }
            pos = lf + 1;
        }
        // Using the sum keeps the compiler from dropping the reading as work without a result.
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["triangles"] =
        double(TerrainShape{Family::constantDensity, n}.actualTriangles());
}

// Only the triangles a load builds, from corners already read: the floor under any reader.
void framesBench(benchmark::State& state, std::int64_t n) {
    const TerrainShape shape{Family::constantDensity, n};
    const int k = shape.squares();
    auto vertex = [&](int i, int j) {
        const float x = float(i) * shape.squareSize(), z = float(j) * shape.squareSize();
        return Vector3(x, shape.heightAt(x, z), z);
    };
    std::vector<Vector3> corners;
    // Six corners a square, in the order makeLevel gives its two faces, all worked out before
    // timing starts. For n = 100, k is 7: 49 squares, 294 corners and 98 triangles.
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            for (const Vector3& v : {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)})
                corners.push_back(v);
            for (const Vector3& v : {vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)})
                corners.push_back(v);
        }
    const std::int32_t count = std::int32_t(corners.size() / 3);
    for (auto _ : state) {
        // The pointer array is allocated inside the timing because a load has to allocate it too.
        // Colours are not set here.
        Triangle** triangles = new Triangle*[std::size_t(count)];
        for (std::int32_t t = 0; t < count; ++t)
            triangles[t] =
                new Triangle(corners[3 * std::size_t(t)], corners[3 * std::size_t(t) + 1],
                             corners[3 * std::size_t(t) + 2]);
        benchmark::DoNotOptimize(triangles);
        state.PauseTiming();
        freeTriangles(triangles, count);
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(count);
}

// Runs while the program's static objects are set up, before main, so the benchmarks are already
// registered when main starts. The size is the outer loop because levelText keeps a single text:
// in this order the four runs of a size that read text share it.
const bool registered = [] {
    for (std::int64_t n : {100, 1000, 10000, 100000, 1000000}) {
        const std::string tail = "/density/" + std::to_string(n);
        for (bool strtodReader : {true, false}) {
            const char* how = strtodReader ? "/strtod" : "/game";
            benchmark::RegisterBenchmark(("numbers" + tail + how).c_str(), numbersBench, n,
                                         strtodReader)
                ->Unit(benchmark::kMillisecond);
        }
        for (bool strtodReader : {true, false}) {
            const char* how = strtodReader ? "/strtod" : "/game";
            benchmark::RegisterBenchmark(("load" + tail + how).c_str(), loadBench, n, strtodReader)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("frames" + tail).c_str(), framesBench, n)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

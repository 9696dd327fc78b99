// Drawing the terrain in the game's 600 x 400 window under Mesa's software renderer: face by
// face (two material calls and one glBegin/glEnd pair per face, Triangle::draw) against the
// batch the game builds when a level is installed (TerrainBatch), and the batch's build.
//
// The courses are height maps of smooth hills with 10^2 to 10^6 faces, each face in its own
// colour, drawn with the game's projection and lighting in two views (see View below): the
// whole course in the picture, and the game's camera over a large course. One iteration
// clears the window, draws the terrain and waits for the renderer (glFinish); the swap is left
// out. Times are wall-clock: the software renderer works on threads of its own.
//
// Run: build/bench/draw/fenlark_draw_bench [Google Benchmark flags]. Without DISPLAY it starts
// its own Xvfb; with DISPLAY set it uses that server. By default it takes 5 repetitions and
// reports their aggregates, then prints the medians side by side with their ratio (unless
// --benchmark_format asks for another output).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "course/Triangle.h"
#include "render/Camera.h"
#include "render/TerrainBatch.h"

namespace {

using benchwindow::windowHeight;
using benchwindow::windowWidth;
constexpr float courseSide = 32.0f; // world units: a large hole
const std::int64_t sizes[] = {100, 1000, 10000, 100000, 1000000};

// ---- the courses and the two views ----

// Whole: a fixed square of 32 by 32 with ever smaller faces, seen whole from above at an
// angle, every face in the picture (the worst case for the batch, which saves the calls per
// face but not the renderer's work per face). Play: squares of one world unit, a course that
// grows with the face count, seen through the game's own camera (its start distance and
// angles) aimed at the middle, as while playing a large hole: most faces lie outside the view.
enum class View { whole, play };

const char* viewName(View v) {
    return v == View::whole ? "whole" : "play";
}

float heightAt(double x, double z) {
    return float(1.5 * std::sin(0.31 * x) * std::cos(0.23 * z) + 0.4 * std::sin(0.9 * x + 0.4 * z));
}

struct Course {
    View view = View::whole;
    std::int64_t wanted = 0;
    std::vector<std::unique_ptr<Triangle>> faces;
    std::vector<Triangle*> pointers;
    Vector3 middle;
    double covered = 0.0; // share of the window's pixels the terrain covers
};

int squaresOf(std::int64_t wanted) {
    return std::max(1, int(std::lround(std::sqrt(double(wanted) / 2.0))));
}

void aim(const Course& course) {
    glMatrixMode(GL_MODELVIEW);
    if (course.view == View::whole) {
        glLoadIdentity();
        gluLookAt(16.0, 26.0, 44.0, 16.0, 0.0, 15.0, 0.0, 1.0, 0.0);
    } else {
        Camera camera;
        camera.setTarget(course.middle);
        camera.apply();
    }
}

void drawFaceByFace(const Course& course) {
    for (const Triangle* t : course.pointers)
        t->draw();
}

// A benchmark of an empty picture would measure the wrong thing: the share of the window the
// terrain covers is reported with each result.
double coverage(const Course& course) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawFaceByFace(course);
    glFinish();
    std::vector<unsigned char> px(std::size_t(windowWidth) * windowHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    std::size_t lit = 0;
    for (std::size_t i = 0; i < px.size(); i += 3)
        lit += (px[i] | px[i + 1] | px[i + 2]) != 0 ? 1 : 0;
    return double(lit) / double(px.size() / 3);
}

// Two faces a square; the colours change from face to face so that no two neighbours share a
// material.
void makeCourse(Course& course, View view, std::int64_t wanted) {
    course = Course{};
    course.view = view;
    course.wanted = wanted;
    const int k = squaresOf(wanted);
    const double step = view == View::whole ? double(courseSide) / k : 1.0;
    auto vertex = [&](int i, int j) {
        const double x = i * step, z = j * step;
        return Vector3(float(x), heightAt(x, z), float(z));
    };
    std::uint32_t hash = 12345u;
    auto channel = [&] {
        hash = hash * 1664525u + 1013904223u;
        return float(0.2 + 0.8 * double(hash >> 8) / double(1u << 24));
    };
    course.faces.reserve(2 * std::size_t(k) * std::size_t(k));
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const Vector3 a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                          d = vertex(i, j + 1);
            // Corner order as the shipped levels have it: the normal points up.
            course.faces.push_back(std::make_unique<Triangle>(a, c, b));
            course.faces.push_back(std::make_unique<Triangle>(a, d, c));
        }
    for (auto& f : course.faces) {
        f->setDiffuseColor(channel(), channel(), channel(), 1.0f);
        course.pointers.push_back(f.get());
    }
    const double half = 0.5 * k * step;
    course.middle = Vector3(float(half), heightAt(half, half), float(half));
    aim(course);
    course.covered = coverage(course);
}

// One course at a time: a million faces with their frames take about half a gigabyte.
Course& courseOf(View view, std::int64_t wanted) {
    static Course course;
    if (course.view != view || course.wanted != wanted)
        makeCourse(course, view, wanted);
    aim(course);
    return course;
}

TerrainBatch& batchOf(const Course& course) {
    static TerrainBatch batch;
    if (!batch.isBuiltFrom(course.pointers.data(), std::int32_t(course.pointers.size())))
        batch.build(course.pointers.data(), std::int32_t(course.pointers.size()));
    return batch;
}

// ---- the benchmarks ----

void report(benchmark::State& state, const Course& course) {
    state.counters["faces"] = double(course.pointers.size());
    state.counters["covered_pct"] = 100.0 * course.covered;
    state.counters["faces_per_s"] = benchmark::Counter(
        double(course.pointers.size()), benchmark::Counter::kIsIterationInvariantRate);
    if (course.covered == 0.0)
        state.SkipWithError("the terrain is not in the picture");
}

void faceByFace(benchmark::State& state, View view) {
    const Course& course = courseOf(view, state.range(0));
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawFaceByFace(course);
        glFinish();
    }
    report(state, course);
}

void batched(benchmark::State& state, View view) {
    const Course& course = courseOf(view, state.range(0));
    const TerrainBatch& batch = batchOf(course);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        batch.draw();
        glFinish();
    }
    report(state, course);
}

// What installing a level costs on top of the contact arrays.
void buildBatch(benchmark::State& state, View view) {
    const Course& course = courseOf(view, state.range(0));
    TerrainBatch batch;
    for (auto _ : state) {
        batch.build(course.pointers.data(), std::int32_t(course.pointers.size()));
        glFinish();
    }
    report(state, course);
}

// The console table as usual, then the medians of the two ways side by side.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name][r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedians, ms per frame (%d x %d, %s)\n", windowWidth, windowHeight,
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::printf("%-6s %10s %14s %14s %8s\n", "view", "faces", "face by face", "batched",
                    "ratio");
        for (View v : {View::whole, View::play}) {
            const std::string name = viewName(v);
            const auto& byFace = medians["DrawTerrain/" + name + "/faceByFace"];
            const auto& batch = medians["DrawTerrain/" + name + "/batched"];
            for (const auto& [args, t] : byFace) {
                const auto b = batch.find(args);
                if (b != batch.end())
                    std::printf("%-6s %10s %14.3f %14.3f %8.2f\n", name.c_str(), args.c_str(), t,
                                b->second, t / b->second);
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> medians;
};

void registerAll() {
    for (View v : {View::whole, View::play}) {
        const std::string name = viewName(v);
        for (std::int64_t n : sizes) {
            benchmark::RegisterBenchmark(("DrawTerrain/" + name + "/faceByFace").c_str(),
                                         faceByFace, v)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("DrawTerrain/" + name + "/batched").c_str(), batched, v)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            if (v == View::whole) // the build does not depend on the view
                benchmark::RegisterBenchmark("BuildTerrainBatch", buildBatch, v)
                    ->Arg(n)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    benchwindow::Arguments args(argc, argv);
    if (!benchwindow::open(args, "terrain drawing"))
        return 1;
    // What the game leaves behind once it runs: the flat shading the ball's model switches on
    // for good and the shininess of the club's material.
    glShadeModel(GL_FLAT);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
    registerAll();
    // Initialize takes the flags it knows out of the list.
    const bool ownFormat = benchwindow::hasFlag(args.count(), args.values(), "--benchmark_format");
    benchmark::Initialize(&args.count(), args.values());
    if (ownFormat) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}

// A large terrain's chunk lists compiled on several threads, each in a context sharing the
// window's lists: the same picture pixel for pixel and the same state left behind as drawing
// face by face, on courses whose first chunks hold only degenerate faces, whose chunks start
// on degenerate faces, or that end in a run of them (the normal left for the next frame is
// then that of a face before them, in a list another thread may have compiled). A small
// course still compiles on the window's thread alone.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GlWindow.h"
#include "TerrainSupport.h"
#include "course/Level.h"
#include "physics/World.h"
#include "render/GlState.h"
#include "render/Scene.h"
#include "render/TerrainBatch.h"

namespace {

using terrain_support::batchingHooks;
using terrain_support::capture;
using terrain_support::distinctColours;
using terrain_support::Grid;
using terrain_support::gridText;
using terrain_support::Picture;

// The grid's level with count degenerate faces more at its end, in colours of their own.
std::string withTrailingDegenerate(const std::string& text, int count) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Two keys, the vertex count, the vertices, then the face count.
    const std::size_t faceCountLine = 3 + std::stoul(lines[2]);
    lines[faceCountLine] = std::to_string(std::stoul(lines[faceCountLine]) + count);
    for (int d = 0; d < count; ++d)
        lines.push_back(std::to_string(d) + " " + std::to_string(d) + " " + std::to_string(d + 1) +
                        " 0.25 0.5 " + std::to_string(d % 7 / 7.0) + " 1");
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Two frames of the world, face by face or batched, from the same starting state: a light
// from the side, a caller's normal and colour that the first faces without a normal take.
Picture drawFrames(World& world, bool batched) {
    scene::setTerrainBatching(batched);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(gltest::ensureWindow());
        if (frame == 0) {
            render::setFixedState();
            glNormal3f(0.3f, 0.9f, 0.3f);
            glColor3f(1.0f, 1.0f, 1.0f);
            const GLfloat light[4] = {0.5f, 0.7f, 0.5f, 0.0f};
            glLightfv(GL_LIGHT0, GL_POSITION, light);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 0.25, 500.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(10.0, 9.0, 22.0, 10.0, 0.0, 8.0, 0.0, 1.0, 0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        world.draw();
    }
    Picture p = capture();
    scene::setTerrainBatching(true);
    return p;
}

} // namespace

TEST(TerrainThreads, LargeCoursesCompiledOnSeveralThreadsShowTheFaceByFacePicture) {
    struct Case {
        const char* name;
        Grid grid;
        int trailingDegenerate;
    };
    const Case cases[] = {
        // 14 644 degenerate faces first: whole chunks before any normal is sent.
        {"degenerate chunks first", {.squares = 130, .leadingDegenerate = 14644}, 0},
        // The last chunks hold nothing but degenerate faces.
        {"degenerate chunks last", {.squares = 110}, 9000},
        {"a bumpy grid with copies at its end", {.squares = 120, .copiesAtEnd = true}, 3},
    };
    ASSERT_TRUE(gltest::ensureWindow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(nullptr);
        world.setPacing(false);
        world.setHooks(batchingHooks());
        Level level;
        ASSERT_TRUE(
            level.loadText(withTrailingDegenerate(gridText(c.grid, 13u), c.trailingDegenerate)));
        ASSERT_GE(level.triangleCount, TerrainBatch::parallelFrom);
        world.setLevel(level);
        const TerrainBatch& batch = scene::terrainBatch();
        ASSERT_TRUE(batch.isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(batch.compileThreads(), 1u) << "compiled on the window's thread alone";
        }
        EXPECT_GT(batch.chunkCount(), 100);

        const Picture byFace = drawFrames(world, false);
        const Picture batched = drawFrames(world, true);
        EXPECT_GT(distinctColours(byFace.pixels), 120);
        terrain_support::expectSame(byFace, batched);

        // Drawn without culling, every face of every thread's lists goes out once.
        batch.draw(false);
        EXPECT_EQ(batch.chunkCount(), batch.drawnChunks());
        EXPECT_EQ(world.getTriangleCount(), batch.drawnFaces());
    }
}

TEST(TerrainThreads, ASmallCourseCompilesOnTheWindowsThread) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level level;
    ASSERT_TRUE(level.loadText(gridText({.squares = 40}, 3u)));
    ASSERT_LT(level.triangleCount, TerrainBatch::parallelFrom);
    world.setLevel(level);
    ASSERT_TRUE(scene::terrainBatch().isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
    EXPECT_EQ(1u, scene::terrainBatch().compileThreads());
    terrain_support::expectSame(drawFrames(world, false), drawFrames(world, true));
}

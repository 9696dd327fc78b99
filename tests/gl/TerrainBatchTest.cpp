// The batched terrain against drawing it triangle by triangle: the same screenshot pixel for
// pixel on bumpy courses of a few hundred and of tens of thousands of faces (thousands of chunks)
// with their own colours and normals, the same GL state left behind for the next frame,
// the batch following each new level, and a rebuilt level releasing the display lists it replaces.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TempFolder.h"
#include "TerrainSupport.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "render/GlState.h"
#include "render/Scene.h"
#include "render/TerrainBatch.h"

namespace {

const std::string tmp = processTempDir();

using terrain_support::batchingHooks;
using terrain_support::capture;
using terrain_support::distinctColours;
using terrain_support::Grid;
using terrain_support::gridText;
using terrain_support::Picture;

// The same starting state for both pictures: the game's projection, and what the club or an
// earlier frame would leave.
void startFrame(GLenum shadeModel, float shininess) {
    ASSERT_TRUE(gltest::ensureWindow());
    render::setFixedState();
    glShadeModel(shadeModel);
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glNormal3f(0.3f, 0.9f, 0.3f);
    glColor3f(1.0f, 1.0f, 1.0f);
    // A light from the side, so that each tilt of a face gives another shade and highlight.
    const GLfloat light[4] = {0.5f, 0.7f, 0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    gluLookAt(4.0, 7.0, 12.0, 4.0, 0.0, 4.0, 0.0, 1.0, 0.0);
}

// Two frames of the world, the second one's screenshot and the state it leaves: the cup
// marker of the second frame is lit by the material the first frame's terrain left.
Picture drawFrames(World& world, bool batched, GLenum shadeModel, float shininess) {
    scene::setTerrainBatching(batched);
    Picture p{};
    for (int frame = 0; frame < 2; ++frame) {
        if (frame == 0)
            startFrame(shadeModel, shininess);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        world.draw();
    }
    p = capture();
    scene::setTerrainBatching(true);
    return p;
}

// Display lists alive among the first names: the game makes a handful, tests a few more.
int liveLists() {
    int n = 0;
    for (GLuint name = 1; name < 4096; ++name)
        n += glIsList(name) ? 1 : 0;
    return n;
}

} // namespace

TEST(TerrainBatch, SamePictureAndStateAsTriangleByTriangle) {
    struct Case {
        const char* name;
        Grid grid;
        bool withBall; // the ball's model switches to flat shading before the terrain
        GLenum shadeModel;
        float shininess;
    };
    const Case cases[] = {
        {"smooth, no ball, dull", {.squares = 12}, false, GL_SMOOTH, 3.0f},
        {"flat, no ball, shiny", {.squares = 12}, false, GL_FLAT, 40.0f},
        {"degenerate faces ahead of the first real one",
         {.squares = 12, .leadingDegenerate = 3},
         false,
         GL_SMOOTH,
         10.0f},
        {"the whole world with ball and cup",
         {.squares = 12, .leadingDegenerate = 2},
         true,
         GL_SMOOTH,
         20.0f},
        // Tens of thousands of faces in thousands of chunks.
        {"a large terrain", {.squares = 100}, false, GL_SMOOTH, 10.0f},
        // 14 644 degenerate faces first: several whole chunks go out before any normal is sent.
        {"many degenerate faces ahead of a large terrain",
         {.squares = 130, .leadingDegenerate = 14644},
         true,
         GL_FLAT,
         20.0f},
    };
    ASSERT_TRUE(gltest::ensureWindow());
    Ball ball(Vector3(4.0f, 1.0f, 6.0f), Vector3(), 0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.withBall ? &ball : nullptr);
        world.setPacing(false);
        world.setHooks(batchingHooks(tmp + "no-such-ball.bmp"));
        Level level;
        ASSERT_TRUE(level.loadText(gridText(c.grid, 7u)));
        ASSERT_GT(level.triangleCount, 300);
        world.setLevel(level);
        ASSERT_TRUE(
            scene::terrainBatch().isBuiltFrom(world.getTriangles(), world.getTriangleCount()));

        const Picture byTriangle = drawFrames(world, false, c.shadeModel, c.shininess);
        const Picture batched = drawFrames(world, true, c.shadeModel, c.shininess);

        // The comparison means something only on a picture of many faces and shades. The cup
        // marker is drawn unlit in one black, so every shade counted here is the terrain's.
        EXPECT_GT(distinctColours(byTriangle.pixels), 120);
        terrain_support::expectSame(byTriangle, batched);
        EXPECT_FALSE(batched.colorMaterial);
    }
}

TEST(TerrainBatch, FollowsEachNewLevelAndReleasesTheListItReplaces) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level first;
    ASSERT_TRUE(first.loadText(gridText({.squares = 4}, 1u)));
    world.setLevel(first);
    // The batch holds one list a chunk; the rest belong to others.
    const int otherLists = liveLists() - scene::terrainBatch().chunkCount();
    ASSERT_NE(0u, scene::terrainBatch().displayList());

    const Grid shapes[] = {{.squares = 6},
                           {.squares = 3, .leadingDegenerate = 1},
                           {.squares = 9},
                           {.squares = 6, .leadingDegenerate = 2},
                           {.squares = 4}};
    for (const Grid& shape : shapes) {
        SCOPED_TRACE(shape.squares);
        const GLuint old = scene::terrainBatch().displayList();
        Level level;
        ASSERT_TRUE(level.loadText(gridText(shape, unsigned(shape.squares))));
        world.setLevel(level);
        const GLuint now = scene::terrainBatch().displayList();
        EXPECT_TRUE(
            scene::terrainBatch().isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
        EXPECT_TRUE(glIsList(now));
        if (old != now) {
            EXPECT_FALSE(glIsList(old)) << "the replaced list should be deleted";
        }
        EXPECT_EQ(otherLists + scene::terrainBatch().chunkCount(), liveLists());
    }

    // A course without faces keeps no list at all.
    Level empty;
    world.setLevel(empty);
    EXPECT_EQ(0u, scene::terrainBatch().displayList());
    EXPECT_EQ(otherLists, liveLists());
    EXPECT_FALSE(scene::drawTerrainBatch(world));
}

// A large terrain keeps its chunks' lists only as long as its batch: a smaller course or an
// empty one leaves the lists of a small batch, or none.
TEST(TerrainBatch, ALargeTerrainReleasesEveryChunk) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level small;
    ASSERT_TRUE(small.loadText(gridText({.squares = 4}, 1u)));
    world.setLevel(small);
    const int smallChunks = scene::terrainBatch().chunkCount();
    const int otherLists = liveLists() - smallChunks;

    for (int squares : {100, 130}) {
        SCOPED_TRACE(squares);
        Level large;
        ASSERT_TRUE(large.loadText(gridText({.squares = squares}, 5u)));
        ASSERT_GT(large.triangleCount, 16384);
        world.setLevel(large);
        EXPECT_TRUE(scene::drawTerrainBatch(world));
        // One list a chunk, the small batch's lists gone.
        EXPECT_GE(scene::terrainBatch().chunkCount(), 2);
        EXPECT_EQ(otherLists + scene::terrainBatch().chunkCount(), liveLists());

        Level again;
        ASSERT_TRUE(again.loadText(gridText({.squares = 4}, 1u)));
        world.setLevel(again);
        EXPECT_EQ(otherLists + smallChunks, liveLists());
    }
    Level large;
    ASSERT_TRUE(large.loadText(gridText({.squares = 100}, 6u)));
    world.setLevel(large);
    Level empty;
    world.setLevel(empty);
    EXPECT_EQ(otherLists, liveLists());
}

TEST(TerrainBatch, IsNotUsedForTrianglesItWasNotBuiltFrom) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level batched;
    ASSERT_TRUE(batched.loadText(gridText({.squares = 5}, 3u)));
    world.setLevel(batched);
    EXPECT_TRUE(scene::drawTerrainBatch(world));

    // Installed without the hook: the batch still shows the old course, so the world must
    // draw the new one face by face.
    world.setHooks(WorldHooks{});
    Level other;
    ASSERT_TRUE(other.loadText(gridText({.squares = 6}, 4u)));
    world.setLevel(other);
    EXPECT_FALSE(scene::drawTerrainBatch(world));

    world.setHooks(batchingHooks());
    Level again;
    ASSERT_TRUE(again.loadText(gridText({.squares = 6}, 4u)));
    world.setLevel(again);
    EXPECT_TRUE(scene::drawTerrainBatch(world));
    scene::setTerrainBatching(false);
    EXPECT_FALSE(scene::drawTerrainBatch(world)) << "switched off, the world draws face by face";
    scene::setTerrainBatching(true);
}

// The batched terrain against drawing it triangle by triangle: the same screenshot pixel for
// pixel on bumpy courses of a few hundred and of tens of thousands of faces (compiled in parts)
// with their own colours and normals, the same GL state left behind for the next frame, the
// batch following each new level, and a rebuilt level releasing the display lists it replaces.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "render/GlState.h"
#include "render/Scene.h"
#include "render/TerrainBatch.h"

namespace {

const std::string tmp = ::testing::TempDir();

struct CourseShape {
    int squares;           // along each side of the height map
    int leadingDegenerate; // faces with coincident corners ahead of the first real one
};

// A height map of random bumps, so that neighbouring faces tilt every way, two faces a square
// with random colours (alpha included), degenerate faces where asked and in the middle, and a
// few coplanar copies in other colours: where two faces tie in depth the first drawn stays,
// so a change of order shows.
std::string courseText(const CourseShape& shape, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> height(-0.8f, 0.8f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int k = shape.squares;
    std::string text = "@teePosition 1 0.5 1\n@holePosition 4 0 4\n";
    text += std::to_string((k + 1) * (k + 1)) + "\n";
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i)
            text += std::to_string(i) + " " + std::to_string(height(rng)) + " " +
                    std::to_string(j) + "\n";
    std::vector<std::string> faces;
    auto face = [&](int a, int b, int c) {
        faces.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                        " " + std::to_string(unit(rng)) + " " + std::to_string(unit(rng)) + " " +
                        std::to_string(unit(rng)) + " " + std::to_string(unit(rng)) + "\n");
    };
    for (int d = 0; d < shape.leadingDegenerate; ++d)
        face(d, d, d + 1);
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const int a = j * (k + 1) + i, b = a + 1, c = a + k + 2, d = a + k + 1;
            face(a, b, c);
            face(a, c, d);
            if ((i + j) % 7 == 3)
                face(a, b, c);
            if ((i * j) % 11 == 5)
                face(c, c, a);
        }
    text += std::to_string(faces.size()) + "\n";
    for (const std::string& f : faces)
        text += f;
    return text;
}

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

struct Picture {
    std::vector<gltest::Pixel> pixels;
    GLfloat diffuse[4], specular[4], color[4], normal[3];
    GLboolean colorMaterial;
};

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
    p.pixels = gltest::readPixels();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, p.diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, p.specular);
    glGetFloatv(GL_CURRENT_COLOR, p.color);
    glGetFloatv(GL_CURRENT_NORMAL, p.normal);
    p.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    scene::setTerrainBatching(true);
    return p;
}

int distinctColours(const std::vector<gltest::Pixel>& px) {
    std::vector<bool> seen(1 << 24, false);
    int n = 0;
    for (const gltest::Pixel& q : px) {
        const int key = (q.r << 16) | (q.g << 8) | q.b;
        if (!seen[key]) {
            seen[key] = true;
            ++n;
        }
    }
    return n;
}

WorldHooks batchingHooks() {
    WorldHooks h;
    h.terrainChanged = [](const World& w) { scene::rebuildTerrain(w); };
    h.buildBallModel = [](Ball& b) { b.buildModel(); };
    return h;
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
        CourseShape shape;
        bool withBall; // the ball's model switches to flat shading before the terrain
        GLenum shadeModel;
        float shininess;
    };
    const Case cases[] = {
        {"smooth, no ball, dull", {12, 0}, false, GL_SMOOTH, 3.0f},
        {"flat, no ball, shiny", {12, 0}, false, GL_FLAT, 40.0f},
        {"degenerate faces ahead of the first real one", {12, 3}, false, GL_SMOOTH, 10.0f},
        {"the whole world with ball and cup", {12, 2}, true, GL_SMOOTH, 20.0f},
        // Past 16 384 faces the batch is compiled in parts on several threads.
        {"a terrain compiled in parts", {100, 0}, false, GL_SMOOTH, 10.0f},
        // 14 644 degenerate faces first put the end of the first part in the middle of the view.
        {"a part's end in view, after degenerate faces", {130, 14644}, true, GL_FLAT, 20.0f},
    };
    ASSERT_TRUE(gltest::ensureWindow());
    scene::setBallBitmap((tmp + "no-such-ball.bmp").c_str());
    Ball ball(Vector3(4.0f, 1.0f, 6.0f), Vector3(), 0.3f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.withBall ? &ball : nullptr);
        world.setPacing(false);
        world.setHooks(batchingHooks());
        Level level;
        ASSERT_TRUE(level.loadText(courseText(c.shape, 7u)));
        ASSERT_GT(level.triangleCount, 300);
        world.setLevel(level);
        ASSERT_TRUE(
            scene::terrainBatch().isBuiltFrom(world.getTriangles(), world.getTriangleCount()));

        const Picture byTriangle = drawFrames(world, false, c.shadeModel, c.shininess);
        const Picture batched = drawFrames(world, true, c.shadeModel, c.shininess);

        // The comparison means something only on a picture of many faces and shades.
        EXPECT_GT(distinctColours(byTriangle.pixels), 150);
        int differing = 0, firstX = -1, firstY = -1;
        for (std::size_t i = 0; i < byTriangle.pixels.size(); ++i) {
            const gltest::Pixel a = byTriangle.pixels[i], b = batched.pixels[i];
            if (a.r != b.r || a.g != b.g || a.b != b.b) {
                if (differing++ == 0) {
                    firstX = int(i) % gltest::windowWidth;
                    firstY = int(i) / gltest::windowWidth;
                }
            }
        }
        EXPECT_EQ(0, differing) << "first difference at (" << firstX << ", " << firstY << ")";

        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(byTriangle.diffuse[i], batched.diffuse[i]) << "diffuse " << i;
            EXPECT_EQ(byTriangle.specular[i], batched.specular[i]) << "specular " << i;
            EXPECT_EQ(byTriangle.color[i], batched.color[i]) << "colour " << i;
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(byTriangle.normal[i], batched.normal[i]) << "normal " << i;
        EXPECT_FALSE(batched.colorMaterial);
    }
}

TEST(TerrainBatch, FollowsEachNewLevelAndReleasesTheListItReplaces) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level first;
    ASSERT_TRUE(first.loadText(courseText({4, 0}, 1u)));
    world.setLevel(first);
    const int listsWithOneBatch = liveLists();
    ASSERT_NE(0u, scene::terrainBatch().displayList());

    const CourseShape shapes[] = {{6, 0}, {3, 1}, {9, 0}, {6, 2}, {4, 0}};
    for (const CourseShape& shape : shapes) {
        SCOPED_TRACE(shape.squares);
        const GLuint old = scene::terrainBatch().displayList();
        Level level;
        ASSERT_TRUE(level.loadText(courseText(shape, unsigned(shape.squares))));
        world.setLevel(level);
        const GLuint now = scene::terrainBatch().displayList();
        EXPECT_TRUE(
            scene::terrainBatch().isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
        EXPECT_TRUE(glIsList(now));
        if (old != now) {
            EXPECT_FALSE(glIsList(old)) << "the replaced list should be deleted";
        }
        EXPECT_EQ(listsWithOneBatch, liveLists());
    }

    // A course without faces keeps no list at all.
    Level empty;
    world.setLevel(empty);
    EXPECT_EQ(0u, scene::terrainBatch().displayList());
    EXPECT_EQ(listsWithOneBatch - 1, liveLists());
    EXPECT_FALSE(scene::drawTerrainBatch(world));
}

// A terrain compiled in parts keeps them only as long as its batch: a smaller course or an
// empty one leaves the lists of a small batch, or none.
TEST(TerrainBatch, ALargeTerrainReleasesEveryPart) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level small;
    ASSERT_TRUE(small.loadText(courseText({4, 0}, 1u)));
    world.setLevel(small);
    const int listsWithOneBatch = liveLists();

    for (int squares : {100, 130}) {
        SCOPED_TRACE(squares);
        Level large;
        ASSERT_TRUE(large.loadText(courseText({squares, 0}, 5u)));
        ASSERT_GT(large.triangleCount, 16384);
        world.setLevel(large);
        EXPECT_TRUE(scene::drawTerrainBatch(world));
        // The batch's list and at least two parts, the small batch's list gone.
        EXPECT_GE(liveLists(), listsWithOneBatch + 2);

        Level again;
        ASSERT_TRUE(again.loadText(courseText({4, 0}, 1u)));
        world.setLevel(again);
        EXPECT_EQ(listsWithOneBatch, liveLists());
    }
    Level large;
    ASSERT_TRUE(large.loadText(courseText({100, 0}, 6u)));
    world.setLevel(large);
    Level empty;
    world.setLevel(empty);
    EXPECT_EQ(listsWithOneBatch - 1, liveLists());
}

TEST(TerrainBatch, IsNotUsedForTrianglesItWasNotBuiltFrom) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    Level batched;
    ASSERT_TRUE(batched.loadText(courseText({5, 0}, 3u)));
    world.setLevel(batched);
    EXPECT_TRUE(scene::drawTerrainBatch(world));

    // Installed without the hook: the batch still shows the old course, so the world must
    // draw the new one face by face.
    world.setHooks(WorldHooks{});
    Level other;
    ASSERT_TRUE(other.loadText(courseText({6, 0}, 4u)));
    world.setLevel(other);
    EXPECT_FALSE(scene::drawTerrainBatch(world));

    world.setHooks(batchingHooks());
    Level again;
    ASSERT_TRUE(again.loadText(courseText({6, 0}, 4u)));
    world.setLevel(again);
    EXPECT_TRUE(scene::drawTerrainBatch(world));
    scene::setTerrainBatching(false);
    EXPECT_FALSE(scene::drawTerrainBatch(world)) << "switched off, the world draws face by face";
    scene::setTerrainBatching(true);
}

// Drawing only the chunks of the terrain in view: the frustum's box test against the clip
// coordinates of the boxes' corners, and the culled picture against drawing every face one by
// one, pixel for pixel, through the game's camera at several targets, distances and tilts, on
// the shipped holes and on large grids (bumpy faces in random colours with coplanar copies, and
// a flat grid of quarter-unit squares), with the state left for the next frame.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "TerrainSupport.h"
#include "course/Level.h"
#include "physics/World.h"
#include "render/Camera.h"
#include "render/Frustum.h"
#include "render/TerrainBatch.h"

namespace {

// ---- the box test ----

struct Matrices {
    GLfloat projection[16];
    GLfloat modelview[16];
};

Matrices gameMatrices(const Camera& camera) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 0.25, 500.0); // the game's projection
    glMatrixMode(GL_MODELVIEW);
    camera.apply();
    Matrices m;
    glGetFloatv(GL_PROJECTION_MATRIX, m.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.modelview);
    return m;
}

// The clip coordinates of a point, in double.
std::array<double, 4> clip(const Matrices& m, double x, double y, double z) {
    double eye[4], out[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = m.modelview[r] * x + m.modelview[4 + r] * y + m.modelview[8 + r] * z +
                 m.modelview[12 + r];
    for (int r = 0; r < 4; ++r)
        out[r] = m.projection[r] * eye[0] + m.projection[4 + r] * eye[1] +
                 m.projection[8 + r] * eye[2] + m.projection[12 + r] * eye[3];
    return {out[0], out[1], out[2], out[3]};
}

// Whether all eight corners fail one of GL's clip inequalities -w <= x, y, z <= w.
bool cornersAllOutsideOnePlane(const Matrices& m, const Frustum::Box& b) {
    for (int plane = 0; plane < 6; ++plane) {
        bool allOut = true;
        for (int corner = 0; corner < 8 && allOut; ++corner) {
            const auto c = clip(m, corner & 1 ? b.max[0] : b.min[0],
                                corner & 2 ? b.max[1] : b.min[1], corner & 4 ? b.max[2] : b.min[2]);
            const double v = c[plane / 2], w = c[3];
            allOut = plane % 2 == 0 ? w + v < 0.0 : w - v < 0.0;
        }
        if (allOut)
            return true;
    }
    return false;
}

bool anyCornerInside(const Matrices& m, const Frustum::Box& b) {
    for (int corner = 0; corner < 8; ++corner) {
        const auto c = clip(m, corner & 1 ? b.max[0] : b.min[0], corner & 2 ? b.max[1] : b.min[1],
                            corner & 4 ? b.max[2] : b.min[2]);
        if (std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && std::fabs(c[2]) <= c[3])
            return true;
    }
    return false;
}

// ---- courses ----

using terrain_support::batchingHooks;
using terrain_support::capture;
using terrain_support::distinctColours;
using terrain_support::expectSame;
using terrain_support::Grid;
using terrain_support::gridText;
using terrain_support::Picture;

// A k by k grid with the tee in its middle and the copies at the end, in spatial order or,
// shuffled, in none.
Grid largeGrid(int k, float size, float bump, bool shuffled = false) {
    const float mid = float(k) * size / 2.0f;
    return Grid{.squares = k,
                .size = size,
                .bump = bump,
                .copiesAtEnd = true,
                .shuffled = shuffled,
                .tee = {mid, 0.5f, mid},
                .cup = {1.0f, 0.0f, 1.0f}};
}

struct View {
    const char* name;
    float targetX, targetZ;  // fractions of the course's extent along x and z
    float orbit, tilt, zoom; // applied to the game's starting camera
    bool seesAll;            // the whole of a large course in the picture
};

// The game's start, close in, far out, from below the ground, looking straight down, along the
// ground at the near plane, at a corner, and looking away from the whole course.
const View views[] = {
    {"start", 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, false},
    {"close and low", 0.5f, 0.5f, 1.0f, -0.45f, -24.0f, false},
    {"far out", 0.5f, 0.5f, -0.7f, 0.3f, 60.0f, true},
    {"from below", 0.3f, 0.6f, 2.0f, -1.3f, -10.0f, false},
    {"straight down", 0.7f, 0.2f, 0.4f, 2.0f, -15.0f, false},
    {"along the ground", 0.5f, 0.5f, 3.0f, -0.5f, -24.0f, false},
    {"at a corner", 0.0f, 1.0f, 0.8f, -0.2f, -5.0f, false},
    {"away", 3.0f, 3.0f, 0.0f, 0.0f, -20.0f, false},
};

Camera cameraFor(const View& v, const World& world) {
    float lo[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, hi[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    for (int i = 0; i < world.getTriangleCount(); ++i)
        for (int j = 0; j < 3; ++j) {
            const Vector3& c = world.getTriangles()[i]->corner(j);
            const float p[3] = {c.x, c.y, c.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], p[a]);
                hi[a] = std::fmax(hi[a], p[a]);
            }
        }
    Camera camera;
    camera.setTarget(
        Vector3(lo[0] + v.targetX * (hi[0] - lo[0]), 0.3f, lo[2] + v.targetZ * (hi[2] - lo[2])));
    camera.orbit(v.orbit);
    camera.tilt(v.tilt);
    camera.zoom(v.zoom);
    return camera;
}

// Two frames, so that the second starts from the state the first one's terrain left.
template <typename Draw> Picture drawFrames(const Camera& camera, Draw draw) {
    Picture p{};
    EXPECT_TRUE(gltest::ensureWindow());
    const GLfloat light[4] = {0.4f, 0.8f, 0.3f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    const GLfloat grey[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
    glNormal3f(0.3f, 0.9f, 0.3f);
    gameMatrices(camera);
    for (int frame = 0; frame < 2; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
    }
    p = capture();
    return p;
}

int litPixels(const std::vector<gltest::Pixel>& px) {
    int n = 0;
    for (const gltest::Pixel& q : px)
        n += q.r + q.g + q.b > 0 ? 1 : 0;
    return n;
}

struct Course {
    std::string name;
    std::string text; // the level, or empty for file
    std::string file;
};

} // namespace

TEST(Frustum, ExcludesOnlyBoxesWhollyOutsideOneClipPlane) {
    ASSERT_TRUE(gltest::ensureWindow());
    struct Case {
        const char* name;
        Frustum::Box box;
        bool excluded;
    };
    // The game's camera from its start, aimed at (10, 0, 10).
    Camera camera;
    camera.setTarget(Vector3(10.0f, 0.0f, 10.0f));
    const Matrices m = gameMatrices(camera);
    const Vector3 eye = camera.getEye();
    const Case cases[] = {
        {"around the target", {{9, -1, 9}, {11, 1, 11}}, false},
        {"a point at the target", {{10, 0, 10}, {10, 0, 10}}, false},
        {"a huge box around everything", {{-1e4f, -1e4f, -1e4f}, {1e4f, 1e4f, 1e4f}}, false},
        {"enclosing the eye",
         {{eye.x - 1, eye.y - 1, eye.z - 1}, {eye.x + 1, eye.y + 1, eye.z + 1}},
         false},
        {"behind the eye",
         {{eye.x - 1 - 2 * (10 - eye.x), eye.y + 20, eye.z - 1 - 2 * (10 - eye.z)},
          {eye.x + 1 - 2 * (10 - eye.x), eye.y + 22, eye.z + 1 - 2 * (10 - eye.z)}},
         true},
        {"beyond the far plane", {{10 + 600, -1, 10 - 600}, {10 + 601, 1, 10 - 599}}, true},
        {"far to one side", {{10 + 200, -1, 10 + 200}, {10 + 201, 1, 10 + 201}}, true},
        {"far to the other side", {{10 - 200, -1, 10 - 200}, {10 - 199, 1, 10 - 199}}, true},
        {"high above the view", {{9, 200, 9}, {11, 201, 11}}, true},
        {"deep under the ground", {{9, -4000, 9}, {11, -3999, 11}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frustum f = Frustum::fromMatrices(m.projection, m.modelview);
        EXPECT_EQ(c.excluded, f.excludes(c.box));
        // The table itself agrees with GL's clip inequalities at the corners.
        EXPECT_EQ(c.excluded, cornersAllOutsideOnePlane(m, c.box));
    }

    // Random boxes under random views: an excluded box has all its corners outside one plane,
    // and a box with a corner inside is never excluded.
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f), pos(-60.0f, 60.0f), size(0.0f, 20.0f);
    int excluded = 0, kept = 0, nearMisses = 0;
    for (int view = 0; view < 20; ++view) {
        Camera random;
        random.setTarget(Vector3(pos(rng), pos(rng) / 10.0f, pos(rng)));
        random.orbit(angle(rng));
        random.tilt(angle(rng) / 2.0f);
        random.zoom(pos(rng) / 2.0f);
        const Matrices rm = gameMatrices(random);
        const Frustum f = Frustum::fromMatrices(rm.projection, rm.modelview);
        for (int i = 0; i < 500; ++i) {
            Frustum::Box b = Frustum::emptyBox();
            const float x = pos(rng) * 2, y = pos(rng) / 2, z = pos(rng) * 2;
            Frustum::extend(b, x, y, z);
            Frustum::extend(b, x + size(rng), y + size(rng) / 4, z + size(rng));
            const bool out = f.excludes(b);
            (out ? excluded : kept)++;
            if (out) {
                EXPECT_TRUE(cornersAllOutsideOnePlane(rm, b)) << "view " << view << " box " << i;
                EXPECT_FALSE(anyCornerInside(rm, b)) << "view " << view << " box " << i;
            } else if (cornersAllOutsideOnePlane(rm, b)) {
                // Kept for the margin: it lies within a hair of the plane, so half a unit more
                // on every side reaches over it.
                ++nearMisses;
                Frustum::Box grown = b;
                for (int a = 0; a < 3; ++a) {
                    grown.min[a] -= 0.5f;
                    grown.max[a] += 0.5f;
                }
                EXPECT_FALSE(cornersAllOutsideOnePlane(rm, grown))
                    << "view " << view << " box " << i;
            }
        }
    }
    // Both answers came up often enough for the checks to mean something.
    EXPECT_GT(excluded, 1000);
    EXPECT_GT(kept, 500);
    EXPECT_LT(nearMisses, 10);
}

TEST(TerrainCulling, SamePictureAndStateAsEveryFaceAtEachView) {
    std::vector<Course> courses = {
        {"bumpy grid of unit squares", gridText(largeGrid(72, 1.0f, 0.8f), 5u), ""},
        {"flat grid of quarter squares", gridText(largeGrid(180, 0.25f, 0.0f), 6u), ""},
        {"bumpy grid in no order", gridText(largeGrid(72, 1.0f, 0.8f, true), 7u), ""},
        {"shipped hole", "", std::string(FENLARK_DATA) + "/level.txt"},
    };
    for (int h = 1; h <= 9; ++h)
        courses.push_back(
            {"hole", "", std::string(FENLARK_DATA) + "/levels/hole" + std::to_string(h) + ".txt"});
    ASSERT_TRUE(gltest::ensureWindow());
    for (const Course& course : courses) {
        SCOPED_TRACE(course.name + " " + course.file);
        World world(nullptr);
        world.setPacing(false);
        world.setHooks(batchingHooks());
        Level level;
        ASSERT_TRUE(course.text.empty() ? level.load(course.file.c_str())
                                        : level.loadText(course.text));
        world.setLevel(level);
        const TerrainBatch& batch = scene::terrainBatch();
        ASSERT_TRUE(batch.isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
        const bool large = world.getTriangleCount() > 10000;
        const bool inOrder = course.name.find("no order") == std::string::npos;
        if (large) {
            EXPECT_GT(batch.chunkCount(), 100) << "a large course falls into many chunks";
        }

        // The same course cut much finer than the game cuts it: a shipped hole then falls
        // into many chunks too, with walls, blocks and ground meeting across chunks.
        TerrainBatch fine;
        fine.build(world.getTriangles(), world.getTriangleCount(), TerrainBatch::Cutting{2.0f, 1});
        EXPECT_GE(fine.chunkCount(), large ? 1000 : 5);
        auto terrainFaceByFace = [&world] {
            glColor3f(1.0f, 0.0f, 0.0f); // what World::draw leaves before the terrain
            for (int i = 0; i < world.getTriangleCount(); ++i)
                world.getTriangles()[i]->draw();
        };
        auto terrainFine = [&fine] {
            glColor3f(1.0f, 0.0f, 0.0f);
            fine.draw();
        };

        int viewsShowing = 0, viewsInColour = 0, viewsCulledFine = 0;
        for (const View& v : views) {
            SCOPED_TRACE(v.name);
            const Camera camera = cameraFor(v, world);
            scene::setTerrainBatching(false);
            const Picture everyFace = drawFrames(camera, [&world] { world.draw(); });
            scene::setTerrainBatching(true);
            const Picture culled = drawFrames(camera, [&world] { world.draw(); });
            expectSame(everyFace, culled);
            EXPECT_LE(batch.drawnChunks(), batch.chunkCount());
            // The faces in view each lie in a chunk drawn; a view of the whole course sees
            // every face, a view away from it none.
            const std::int64_t inView =
                batch.facesInView(world.getTriangles(), world.getTriangleCount());
            EXPECT_GE(inView, 0);
            EXPECT_LE(inView, batch.drawnFaces());
            if (large && v.seesAll) {
                EXPECT_EQ(world.getTriangleCount(), inView);
            }
            if (std::string(v.name) == "away") {
                EXPECT_EQ(0, inView);
            }
            if (large && inOrder && !v.seesAll) {
                EXPECT_LT(batch.drawnChunks(), batch.chunkCount()) << "part of it left out";
            }
            if (std::string(v.name) == "away") {
                EXPECT_EQ(0, batch.drawnChunks()) << "nothing of the course is in view";
                EXPECT_EQ(1, distinctColours(everyFace.pixels));
            }
            if (distinctColours(everyFace.pixels) > 100)
                ++viewsInColour;
            if (litPixels(everyFace.pixels) > gltest::windowWidth * gltest::windowHeight / 20)
                ++viewsShowing;

            const Picture terrainOnly = drawFrames(camera, terrainFaceByFace);
            const Picture culledFine = drawFrames(camera, terrainFine);
            expectSame(terrainOnly, culledFine);
            if (fine.drawnChunks() > 0 && fine.drawnChunks() < fine.chunkCount())
                ++viewsCulledFine;
        }
        // The comparisons mean something only on pictures of the course, and on the large
        // courses of many faces in their own colours.
        EXPECT_GE(viewsShowing, 4);
        if (large) {
            EXPECT_GE(viewsInColour, 5);
        }
        EXPECT_GE(viewsCulledFine, 3) << "views with part of the finely cut course left out";
        // Drawn without culling, the batch has no view to count faces in.
        fine.draw(false);
        EXPECT_EQ(-1, fine.facesInView(world.getTriangles(), world.getTriangleCount()));
    }
}

TEST(TerrainCulling, LargeCoursesFallIntoStripsAndEveryReplacedListIsReleased) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    struct Case {
        int squares;
        float size;
        bool shuffled;
        std::int32_t minChunks, maxChunks;
    };
    // A row's last few squares join the strip before them; the copies at the end, scattered
    // over the course, go sixteen to a chunk.
    const Case cases[] = {
        {100, 0.25f, false, 100 * 3, 100 * 3 + 60}, // rows of 25 units: strips of 8, 8 and 9
        {60, 1.0f, false, 60 * 7, 60 * 7 + 40},     // rows of 60 units: 6 strips of 8, one of 12
        {40, 0.25f, false, 40 * 2, 40 * 2 + 20},    // rows of 10 units: strips of 8 and 2
        {3, 1.0f, false, 1, 2},                     // a small course: one chunk or two
        {60, 1.0f, true, 7900 / 16, 7900 * 2 / 16}, // no order: sixteen faces a chunk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squares);
        const GLuint before = scene::terrainBatch().displayList();
        const std::int32_t beforeCount = scene::terrainBatch().chunkCount();
        Level level;
        ASSERT_TRUE(level.loadText(
            gridText(largeGrid(c.squares, c.size, 0.5f, c.shuffled), unsigned(c.squares))));
        world.setLevel(level);
        const TerrainBatch& batch = scene::terrainBatch();
        EXPECT_GE(batch.chunkCount(), c.minChunks);
        EXPECT_LE(batch.chunkCount(), c.maxChunks);
        for (std::int32_t k = 0; k < batch.chunkCount(); ++k)
            EXPECT_TRUE(glIsList(batch.displayList() + GLuint(k))) << "chunk " << k;
        // The lists of the batch it replaced are gone, all of them.
        for (std::int32_t k = 0; k < beforeCount; ++k) {
            const GLuint name = before + GLuint(k);
            const bool ours = name >= batch.displayList() &&
                              name < batch.displayList() + GLuint(batch.chunkCount());
            if (!ours) {
                EXPECT_FALSE(glIsList(name)) << "list " << name << " of the old batch";
            }
        }

        // Drawn without culling, every face goes out once.
        batch.draw(false);
        EXPECT_EQ(batch.chunkCount(), batch.drawnChunks());
        EXPECT_EQ(world.getTriangleCount(), batch.drawnFaces());
    }
}

TEST(TerrainCulling, LargeCoursesGetWiderChunksWithinTheBudget) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    struct Case {
        int squares;
        bool shuffled;
        float extent; // the game's cut
    };
    const Case cases[] = {
        {60, false, TerrainBatch::chunkExtent},    // 7 strips a row: well within the budget
        {300, false, 16.0f},                       // 38 strips a row at 8 units, 19 at 16
        {300, true, TerrainBatch::maxChunkExtent}, // no order: no extent helps, the widest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.squares) + (c.shuffled ? " shuffled" : ""));
        Level level;
        ASSERT_TRUE(level.loadText(gridText(largeGrid(c.squares, 1.0f, 0.5f, c.shuffled), 11u)));
        world.setLevel(level);
        const TerrainBatch& batch = scene::terrainBatch();
        ASSERT_TRUE(batch.isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
        const TerrainBatch::Cutting cut =
            TerrainBatch::gameCutting(world.getTriangles(), world.getTriangleCount());
        EXPECT_EQ(c.extent, cut.extent);
        EXPECT_EQ(TerrainBatch::minFacesPerChunk, cut.minFaces);

        // The game's batch is that cut; half its extent would have gone over the budget.
        TerrainBatch same, half;
        same.build(world.getTriangles(), world.getTriangleCount(), cut);
        EXPECT_EQ(same.chunkCount(), batch.chunkCount());
        if (c.extent > TerrainBatch::chunkExtent) {
            half.build(world.getTriangles(), world.getTriangleCount(),
                       TerrainBatch::Cutting{c.extent / 2.0f, cut.minFaces});
            EXPECT_GT(half.chunkCount(), TerrainBatch::chunkBudget);
        }
        if (!c.shuffled) {
            EXPECT_LE(batch.chunkCount(), TerrainBatch::chunkBudget);
            EXPECT_GT(batch.chunkCount(), 100);
        }

        // From the game's starting camera part of an ordered course is still left out; drawn
        // without culling, every face goes out once.
        const Camera camera = cameraFor(views[0], world);
        drawFrames(camera, [&world] { world.draw(); });
        if (!c.shuffled && c.squares > 100) {
            EXPECT_LT(batch.drawnChunks(), batch.chunkCount() / 2) << "most of it left out";
        }
        batch.draw(false);
        EXPECT_EQ(batch.chunkCount(), batch.drawnChunks());
        EXPECT_EQ(world.getTriangleCount(), batch.drawnFaces());
    }
}

TEST(TerrainCulling, ChunksAtTheViewsEdgeGoOutInPiecesCloseToTheFacesInView) {
    ASSERT_TRUE(gltest::ensureWindow());
    World world(nullptr);
    world.setPacing(false);
    world.setHooks(batchingHooks());
    // Wide enough that the game's cut widens its strips to 16 units: without pieces a strip
    // crossing the view's edge would be drawn up to 16 units beyond it.
    Level level;
    ASSERT_TRUE(level.loadText(gridText(largeGrid(300, 1.0f, 0.5f), 12u)));
    world.setLevel(level);
    const TerrainBatch& batch = scene::terrainBatch();
    ASSERT_TRUE(batch.isBuiltFrom(world.getTriangles(), world.getTriangleCount()));
    ASSERT_EQ(16.0f,
              TerrainBatch::gameCutting(world.getTriangles(), world.getTriangleCount()).extent);
    EXPECT_EQ(0, batch.chunksCut()) << "nothing is cut before a frame needs it";
    // The same cut with no corners kept: every piece sent from the faces themselves.
    TerrainBatch fromFaces(0);
    fromFaces.build(world.getTriangles(), world.getTriangleCount());
    auto terrainFaceByFace = [&world] {
        glColor3f(1.0f, 0.0f, 0.0f); // what World::draw leaves before the terrain
        for (int i = 0; i < world.getTriangleCount(); ++i)
            world.getTriangles()[i]->draw();
    };
    auto terrainFromFaces = [&fromFaces] {
        glColor3f(1.0f, 0.0f, 0.0f);
        fromFaces.draw();
    };

    // The start, close in, far out, straight down and at a corner: each sees part of it.
    for (const View* v : {&views[0], &views[1], &views[2], &views[4], &views[6]}) {
        SCOPED_TRACE(v->name);
        const Camera camera = cameraFor(*v, world);
        scene::setTerrainBatching(false);
        const Picture everyFace = drawFrames(camera, [&world] { world.draw(); });
        scene::setTerrainBatching(true);
        const Picture culled = drawFrames(camera, [&world] { world.draw(); });
        expectSame(everyFace, culled);
        // The matrices of the frame just drawn are still current.
        const std::int64_t inView =
            batch.facesInView(world.getTriangles(), world.getTriangleCount());
        ASSERT_GT(inView, 100);
        EXPECT_GE(batch.drawnFaces(), inView) << "every face in view goes out";
        EXPECT_LE(double(batch.drawnFaces()), 1.5 * double(inView));
        EXPECT_GT(batch.piecedChunks(), 0);
        // Only chunks found at a view's edge are cut, each into several pieces.
        EXPECT_GE(batch.chunksCut(), batch.piecedChunks());
        EXPECT_LT(batch.chunksCut(), batch.chunkCount());
        EXPECT_GT(batch.pieceCount(), 4 * std::int64_t(batch.chunksCut()));
        EXPECT_LT(inView, world.getTriangleCount() / 2) << "most of the course out of view";
        // The game's batch sends its pieces from the corners it keeps, within its budget.
        EXPECT_GT(batch.keptCornerFaces(), 0);
        EXPECT_LE(batch.keptCornerFaces(), TerrainBatch::cornerBudget);

        const Picture terrainOnly = drawFrames(camera, terrainFaceByFace);
        const Picture piecesFromFaces = drawFrames(camera, terrainFromFaces);
        expectSame(terrainOnly, piecesFromFaces);
        EXPECT_GT(fromFaces.piecedChunks(), 0);
        EXPECT_EQ(0, fromFaces.keptCornerFaces());
        EXPECT_EQ(batch.drawnFaces(), fromFaces.drawnFaces()) << "the same pieces either way";
        std::printf("[ view ] %s: %lld faces drawn, %lld in view, %d of %d chunks in pieces\n",
                    v->name, static_cast<long long>(batch.drawnFaces()),
                    static_cast<long long>(inView), batch.piecedChunks(), batch.drawnChunks());
    }
}

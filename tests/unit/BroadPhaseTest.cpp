// The contact index against the full scan. The index may only skip records that meet nothing,
// so the search with it must find the same fraction and normal, and leave the same state,
// bit for bit, in every sub-step. Terrains and shots are drawn from a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "physics/ContactIndex.h"

namespace {

using scene::Face;

// A small generator of our own, so that the terrains do not depend on the library's
// distributions.
struct Random {
    std::uint64_t state;

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high).
    float uniform(float low, float high) {
        const double u = double(next() >> 11) * 0x1p-53;
        return float(double(low) + (double(high) - double(low)) * u);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
};

std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::string hex(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%a, %a, %a)", double(v.x), double(v.y), double(v.z));
    return buf;
}

bool sameBits(const Vector3& a, const Vector3& b) {
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}

// A height map of k by k squares of the given size from (x0, z0), two faces per square with
// their normals up, heights drawn in [0, bump).
std::vector<Face> heightMap(Random& rnd, int k, float size, float bump, float x0 = 0.0f,
                            float z0 = 0.0f, float base = 0.0f) {
    std::vector<float> h(std::size_t(k + 1) * (k + 1));
    for (float& v : h)
        v = base + rnd.uniform(0.0f, bump);
    auto at = [&](int i, int j) {
        return Vector3(x0 + float(i) * size, h[std::size_t(j) * (k + 1) + i], z0 + float(j) * size);
    };
    std::vector<Face> faces;
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const Vector3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            faces.push_back(Face{a, b, c});
            faces.push_back(Face{a, c, d});
        }
    return faces;
}

// Triangles of any size and orientation in a box, with a few degenerate ones among them.
std::vector<Face> soup(Random& rnd, int n) {
    std::vector<Face> faces;
    for (int i = 0; i < n; ++i) {
        const Vector3 c(rnd.uniform(-5, 5), rnd.uniform(0, 3), rnd.uniform(-5, 5));
        const float s = rnd.uniform(0.2f, 3.0f);
        Face f;
        for (Vector3& p : f)
            p = c + Vector3(rnd.uniform(-s, s), rnd.uniform(-s, s), rnd.uniform(-s, s));
        if (i % 17 == 5)
            f[2] = f[1]; // two corners in one place
        if (i % 23 == 7)
            f[2] = f[0] + (f[1] - f[0]) * 0.5f; // three corners on a line
        faces.push_back(f);
    }
    return faces;
}

// One unit box of 12 faces, outward normals, resting at (x, y, z).
void addBox(std::vector<Face>& faces, Vector3 o, float s) {
    auto p = [&](int i, int j, int k) {
        return o + Vector3(float(i) * s, float(j) * s, float(k) * s);
    };
    const Vector3 c000 = p(0, 0, 0), c100 = p(1, 0, 0), c110 = p(1, 1, 0), c010 = p(0, 1, 0);
    const Vector3 c001 = p(0, 0, 1), c101 = p(1, 0, 1), c111 = p(1, 1, 1), c011 = p(0, 1, 1);
    // Quads a b c d split as floorSquare splits them; the winding makes each normal point out.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        faces.push_back(Face{a, b, c});
        faces.push_back(Face{a, c, d});
    };
    quad(c010, c110, c111, c011); // top
    quad(c000, c001, c101, c100); // bottom
    quad(c000, c010, c011, c001); // x low
    quad(c100, c101, c111, c110); // x high
    quad(c000, c100, c110, c010); // z low
    quad(c001, c011, c111, c101); // z high
}

struct Terrain {
    const char* name;
    std::vector<Face> (*make)(Random&);
    Vector3 low, high; // where shots start
};

const Terrain terrains[] = {
    {"rolling height map", [](Random& r) { return heightMap(r, 12, 1.0f, 0.6f); },
     Vector3(0.5f, 1.0f, 0.5f), Vector3(11.5f, 3.0f, 11.5f)},
    {"jagged height map", [](Random& r) { return heightMap(r, 10, 0.7f, 3.0f); },
     Vector3(0.3f, 3.3f, 0.3f), Vector3(6.7f, 6.0f, 6.7f)},
    {"fine height map", [](Random& r) { return heightMap(r, 30, 0.08f, 0.05f); },
     Vector3(0.3f, 0.36f, 0.3f), Vector3(2.1f, 1.5f, 2.1f)},
    {"triangle soup", [](Random& r) { return soup(r, 160); }, Vector3(-5, 0, -5), Vector3(5, 4, 5)},
    {"stacked floors, both sides",
     [](Random& r) {
         std::vector<Face> faces = heightMap(r, 8, 1.0f, 0.2f);
         std::vector<Face> upper = heightMap(r, 8, 1.0f, 0.2f, 0.0f, 0.0f, 1.6f);
         for (std::size_t i = 0; i < upper.size(); ++i) {
             if (i % 2 == 0)
                 std::swap(upper[i][1], upper[i][2]); // faces whose playing side is down
             faces.push_back(upper[i]);
         }
         std::vector<Face> top = heightMap(r, 8, 1.0f, 0.2f, 0.0f, 0.0f, 3.2f);
         faces.insert(faces.end(), top.begin(), top.end());
         return faces;
     },
     Vector3(0.5f, 0.6f, 0.5f), Vector3(7.5f, 4.5f, 7.5f)},
    {"wide ground with blocks",
     [](Random& r) {
         std::vector<Face> faces = scene::floorSquare(40.0f);
         for (int i = 0; i < 30; ++i)
             addBox(faces, Vector3(r.uniform(-6, 6), 0.0f, r.uniform(-6, 6)),
                    r.uniform(0.3f, 1.5f));
         std::vector<Face> ramp = heightMap(r, 6, 0.5f, 0.8f, -3.0f, -3.0f);
         faces.insert(faces.end(), ramp.begin(), ramp.end());
         return faces;
     },
     Vector3(-7, 0.31f, -7), Vector3(7, 3, 7)},
    {"far from the origin",
     [](Random& r) { return heightMap(r, 10, 1.0f, 0.5f, 3000.0f, -2000.0f); },
     Vector3(3000.5f, 0.9f, -1999.5f), Vector3(3009.5f, 2.5f, -1990.5f)},
};

struct Pair {
    scene::Table indexed, scanned;

    explicit Pair(const std::vector<Face>& faces) {
        Level a = scene::makeLevel(faces), b = scene::makeLevel(faces);
        indexed.world.setLevel(a);
        scanned.world.setLevel(b);
        scanned.world.setBroadPhase(false);
    }
};

const float frame = fenlark::frameSeconds;
const float gravityStep = float(double(frame) * double(-19.6f));
const double reach = double(fenlark::ballRadius) - double(0.0001f); // the ball's contact radius

// Every sub-step of every frame of many shots, searched both ways. The terrains' grids are
// of both kinds: some keep the triangles about the ball from one sub-step to the next, the
// others walk the grid each time.
TEST(BroadPhase, EverySubStepMatchesTheFullScan) {
    Random rnd{20261220};
    int keepNearby = 0, walkGrid = 0;
    for (const Terrain& terrain : terrains) {
        SCOPED_TRACE(terrain.name);
        Pair pair(terrain.make(rnd));
        ASSERT_TRUE(pair.indexed.world.getContactIndex().isBuilt());
        ++(pair.indexed.world.getContactIndex().favoursNearby() ? keepNearby : walkGrid);
        long subSteps = 0, contacts = 0, answered = 0;
        std::vector<std::int32_t> candidates;
        for (int shot = 0; shot < 40; ++shot) {
            Vector3 p(rnd.uniform(terrain.low.x, terrain.high.x),
                      rnd.uniform(terrain.low.y, terrain.high.y),
                      rnd.uniform(terrain.low.z, terrain.high.z));
            const float speed = shot % 5 == 0 ? 30.0f : 4.0f;
            Vector3 v(rnd.uniform(-speed, speed), rnd.uniform(-8.0f, 3.0f),
                      rnd.uniform(-speed, speed));
            bool diverged = false;
            for (int f = 0; f < 60 && !diverged; ++f) {
                const Vector3 after = v + Vector3(0.0f, gravityStep, 0.0f);
                Motion a(p, (v + after) / 2.0f, frame), b = a;
                for (int s = 0; s < World::maxSubSteps && a.timeLeft > 0.0f; ++s) {
                    const Vector3 end = a.position + a.velocity * a.timeLeft;
                    const ContactFound fi = pair.indexed.world.findContact(a, end);
                    const ContactFound fs = pair.scanned.world.findContact(b, end);
                    if (pair.indexed.world.getContactIndex().query(a.position, end, reach,
                                                                   candidates))
                        ++answered;
                    pair.indexed.world.collide(a, end);
                    pair.scanned.world.collide(b, end);
                    ++subSteps;
                    if (fs.fraction != 1.0f)
                        ++contacts;
                    const bool same =
                        bits(fi.fraction) == bits(fs.fraction) && sameBits(fi.normal, fs.normal) &&
                        sameBits(a.position, b.position) && sameBits(a.velocity, b.velocity) &&
                        bits(a.timeLeft) == bits(b.timeLeft);
                    if (!same) {
                        ADD_FAILURE() << "shot " << shot << " frame " << f << " sub-step " << s
                                      << ": indexed t " << fi.fraction << " n " << hex(fi.normal)
                                      << " p " << hex(a.position) << ", scanned t " << fs.fraction
                                      << " n " << hex(fs.normal) << " p " << hex(b.position);
                        diverged = true;
                        break;
                    }
                }
                p = a.position;
                v = a.velocity;
                if (p.x < terrain.low.x - 1 || p.x > terrain.high.x + 1 ||
                    p.z < terrain.low.z - 1 || p.z > terrain.high.z + 1 || p.y < terrain.low.y - 3)
                    break; // off the terrain: nothing more to meet
            }
        }
        // The shots must really meet the terrain, or the comparison proves little.
        EXPECT_GT(contacts, 100) << subSteps << " sub-steps";
        // And the index must have answered them, not left them to the scan.
        EXPECT_GT(answered, subSteps * 9 / 10) << subSteps << " sub-steps";
    }
    EXPECT_GT(keepNearby, 0);
    EXPECT_GT(walkGrid, 0);
}

// Whole steps with the rules: both worlds keep the same ball, frame after frame.
TEST(BroadPhase, WholeStepsMatchTheFullScan) {
    Random rnd{7};
    for (const Terrain& terrain : terrains) {
        SCOPED_TRACE(terrain.name);
        Pair pair(terrain.make(rnd));
        for (int shot = 0; shot < 6; ++shot) {
            const Vector3 p(rnd.uniform(terrain.low.x, terrain.high.x),
                            rnd.uniform(terrain.low.y, terrain.high.y),
                            rnd.uniform(terrain.low.z, terrain.high.z));
            const Vector3 v(rnd.uniform(-10, 10), rnd.uniform(-4, 2), rnd.uniform(-10, 10));
            for (scene::Table* t : {&pair.indexed, &pair.scanned}) {
                t->world.setBallPosition(p);
                t->world.setBallVelocity(v);
                t->ball.wake();
            }
            for (int f = 0; f < 90; ++f) {
                pair.indexed.step();
                pair.scanned.step();
                const BallState a = pair.indexed.world.getBallState();
                const BallState b = pair.scanned.world.getBallState();
                ASSERT_TRUE(sameBits(a.position, b.position) && sameBits(a.velocity, b.velocity))
                    << "shot " << shot << " frame " << f << ": " << hex(a.position) << " against "
                    << hex(b.position);
                ASSERT_EQ(pair.scanned.world.lastSubSteps(), pair.indexed.world.lastSubSteps());
                ASSERT_EQ(pair.scanned.world.isBallAtRest(), pair.indexed.world.isBallAtRest());
            }
        }
    }
}

// A point on one of the terrain's records: a corner, a point of an edge or of a face.
Vector3 pointOn(Random& rnd, const Face& f) {
    switch (rnd.below(3)) {
    case 0:
        return f[std::size_t(rnd.below(3))];
    case 1: {
        const int j = rnd.below(3);
        return f[std::size_t(j)] +
               (f[std::size_t((j + 1) % 3)] - f[std::size_t(j)]) * rnd.uniform(0.0f, 1.0f);
    }
    default: {
        float u = rnd.uniform(0.0f, 1.0f), w = rnd.uniform(0.0f, 1.0f);
        if (u + w > 1.0f) {
            u = 1.0f - u;
            w = 1.0f - w;
        }
        return f[0] + (f[1] - f[0]) * u + (f[2] - f[0]) * w;
    }
    }
}

// A path that passes a point of the face at about the contact radius, in any direction.
void grazingPath(Random& rnd, const Face& face, Vector3& start, Vector3& end) {
    Vector3 u(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1));
    u.normalize();
    Vector3 side = u.cross(Vector3(rnd.uniform(-1, 1), rnd.uniform(-1, 1), 1.0f));
    side.normalize();
    const float miss = float(reach * (1.0 + double(rnd.uniform(-2e-3f, 2e-3f))));
    const Vector3 nearest = pointOn(rnd, face) + side * miss;
    const float length = rnd.below(4) == 0 ? rnd.uniform(0.5f, 3.0f) : rnd.uniform(0.0f, 0.4f);
    const float before = rnd.uniform(0.0f, 1.0f) * length;
    start = nearest - u * before;
    end = nearest + u * (length - before);
}

// The record tests one by one over the path: every triangle with a record that reports a
// contact (a fraction other than 1.0 and not a NaN) must be among the candidates, which rise.
// Returns the records met.
long expectCandidatesHoldTheMetRecords(const World& w, const Vector3& start, const Vector3& end,
                                       const std::vector<std::int32_t>& candidates) {
    for (std::size_t k = 1; k < candidates.size(); ++k)
        if (candidates[k - 1] >= candidates[k]) {
            ADD_FAILURE() << "not rising at " << k;
            return 0;
        }
    auto listed = [&](std::int32_t i) {
        return std::binary_search(candidates.begin(), candidates.end(), i);
    };
    const Vector3 displacement = end - start;
    long met = 0;
    for (std::int32_t i = 0; i < w.getTriangleCount(); ++i) {
        float found[7];
        const FaceFrame& f = w.getFaceFrames()[i];
        found[0] =
            w.faceContactTime(start.transformPoint(f.toLocal), end.transformPoint(f.toLocal), f);
        for (int j = 0; j < 3; ++j) {
            const EdgeFrame& e = w.getEdgeFrames()[3 * i + j];
            found[1 + j] = w.edgeContactTime(start.transformPoint(e.toLocal),
                                             end.transformPoint(e.toLocal), e, displacement);
            found[4 + j] = w.cornerContactTime(start, end, w.getCornerRecords()[3 * i + j]);
        }
        for (int r = 0; r < 7; ++r) {
            if (found[r] == 1.0f || std::isnan(found[r]) || f.owner->isDegenerate())
                continue;
            ++met;
            if (!listed(i)) {
                ADD_FAILURE() << "triangle " << i << " record " << r << " meets the path at "
                              << found[r] << " but is not a candidate";
                return met;
            }
        }
    }
    return met;
}

// What a world's Nearby hands over for a path must be the query's triangles exactly (but the
// degenerate ones, which the search skips), in the same order, and every edge and corner that
// reports a contact must be one the reach tests keep.
void expectNearbyAsTheQuery(const World& w, const Vector3& start, const Vector3& end,
                            const std::vector<std::int32_t>& candidates,
                            ContactIndex::Nearby& nearby) {
    std::vector<const ContactIndex::Near*> near;
    ContactIndex::NearPath path;
    if (!w.getContactIndex().queryNear(start, end, reach, nearby, near, path)) {
        ADD_FAILURE() << "the nearby triangles refuse a path the grid answers";
        return;
    }
    Triangle* const* all = w.getTriangles();
    std::vector<const Triangle*> expected, got;
    std::vector<std::int32_t> ids; // of the expected
    for (const std::int32_t i : candidates)
        if (!all[i]->isDegenerate()) {
            expected.push_back(all[i]);
            ids.push_back(i);
        }
    for (const ContactIndex::Near* n : near)
        got.push_back(n->triangle);
    ASSERT_EQ(expected, got);
    const Vector3 displacement = end - start;
    for (std::size_t k = 0; k < near.size(); ++k) {
        const std::int32_t i = ids[k];
        for (int j = 0; j < 3; ++j) {
            const EdgeFrame& e = w.getEdgeFrames()[3 * i + j];
            const float edge = w.edgeContactTime(start.transformPoint(e.toLocal),
                                                 end.transformPoint(e.toLocal), e, displacement);
            const float corner = w.cornerContactTime(start, end, w.getCornerRecords()[3 * i + j]);
            EXPECT_TRUE(edge == 1.0f || ContactIndex::mayMeetEdge(*near[k], j, path))
                << "triangle " << i << " edge " << j << " meets the path at " << edge;
            EXPECT_TRUE(corner == 1.0f || ContactIndex::mayMeetCorner(*near[k], j, path))
                << "triangle " << i << " corner " << j << " meets the path at " << corner;
        }
    }
}

// The record tests one by one: every triangle with a record that reports a contact (a
// fraction other than 1.0 and not a NaN) must be among the candidates. The paths graze a
// point of the terrain at about the contact radius, where a margin too tight would show.
// A world's Nearby, kept from path to path, must hand over the same triangles; each path is
// followed by a short one from its end, which its region mostly holds.
TEST(BroadPhase, CandidatesHoldEveryRecordThatMeetsThePath) {
    Random rnd{99};
    for (const Terrain& terrain : terrains) {
        SCOPED_TRACE(terrain.name);
        const std::vector<Face> faces = terrain.make(rnd);
        scene::Table t;
        Level level = scene::makeLevel(faces);
        t.world.setLevel(level);
        const World& w = t.world;
        const ContactIndex& index = w.getContactIndex();
        std::vector<std::int32_t> candidates;
        ContactIndex::Nearby nearby;
        long met = 0, refused = 0;
        for (int q = 0; q < 800; ++q) {
            Vector3 start, end;
            const Face& face = faces[std::size_t(rnd.below(int(faces.size())))];
            if (q % 2 == 0) {
                grazingPath(rnd, face, start, end);
            } else {
                // Ends a hair inside the contact radius of the triangle's outermost corner
                // along one axis, coming from outside: the box of such a path lies barely
                // within reach of the triangle's box.
                const int axis = rnd.below(3);
                const float sign = rnd.below(2) ? 1.0f : -1.0f;
                Vector3 p = face[0];
                for (const Vector3& c : face)
                    if (c[axis] * sign > p[axis] * sign)
                        p = c;
                Vector3 out;
                out[axis] = sign;
                const float inside = q % 8 == 1 ? 1e-6f : rnd.uniform(0.0f, 3e-3f);
                end = p + out * float(reach * (1.0 - double(inside)));
                Vector3 across(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1));
                across[axis] = 0.0f;
                start = end + out * rnd.uniform(0.01f, 0.5f) + across * rnd.uniform(0.0f, 0.3f);
            }

            if (!index.query(start, end, reach, candidates)) {
                ++refused; // a path across most of the grid: the scan takes it
                continue;
            }
            SCOPED_TRACE(testing::Message() << "query " << q);
            met += expectCandidatesHoldTheMetRecords(w, start, end, candidates);
            expectNearbyAsTheQuery(w, start, end, candidates, nearby);
            const Vector3 next = end + (end - start) * 0.25f;
            if (index.query(end, next, reach, candidates))
                expectNearbyAsTheQuery(w, end, next, candidates, nearby);
            if (HasFailure())
                return;
        }
        EXPECT_GT(met, 100); // the grazing paths do meet records
        EXPECT_LT(refused, 80);
    }
}

// Paths hundreds of units long, as a ball struck at thousands of units a second takes in one
// sub-step, grazing the terrain's records at about the contact radius. Over such a length the
// contact tests' float rounding reaches well beyond the radius: a corner or an edge can report
// a contact from farther away than it does on short paths, which only the query's reach for
// the length covers. The terrain is wide, so that the index answers such paths.
TEST(BroadPhase, LongPathsKeepEveryRecordTheyMeet) {
    Random rnd{15000};
    std::vector<Face> faces;
    for (int i = 0; i < 80; ++i)
        addBox(faces, Vector3(rnd.uniform(-450, 450), rnd.uniform(-2, 2), rnd.uniform(-450, 450)),
               rnd.uniform(0.3f, 4.0f));
    for (int i = 0; i < 4; ++i) {
        const std::vector<Face> patch =
            heightMap(rnd, 6, 2.0f, 1.0f, rnd.uniform(-450, 430), rnd.uniform(-450, 430));
        faces.insert(faces.end(), patch.begin(), patch.end());
    }
    Pair pair(faces);
    const World& w = pair.indexed.world;
    ASSERT_TRUE(w.getContactIndex().isBuilt());
    std::vector<std::int32_t> candidates;
    long met = 0, answered = 0;
    const int queries = 600;
    for (int q = 0; q < queries; ++q) {
        SCOPED_TRACE(testing::Message() << "query " << q);
        const Face& face = faces[std::size_t(rnd.below(int(faces.size())))];
        Vector3 nearest, u;
        // From a little inside the radius to a fifth beyond it.
        const float miss = float(reach * (1.0 + double(rnd.uniform(-0.02f, 0.2f))));
        if (q % 2 == 0) {
            // Past a corner on the far side from the triangle's middle, going down (corners
            // catch no rising path) across the line from the middle: the path keeps as far
            // from the triangle's bounding ball as from the corner, where a reach too short
            // drops the triangle.
            const Vector3 corner = face[std::size_t(rnd.below(3))];
            Vector3 low = face[0], high = face[0];
            for (const Vector3& c : face)
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], c[k]);
                    high[k] = std::max(high[k], c[k]);
                }
            Vector3 out = corner - (low + high) * 0.5f;
            if (out.length() == 0.0f)
                continue;
            out.normalize();
            u = out.cross(Vector3(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1)));
            if (u.length() < 1e-3f)
                continue;
            u.normalize();
            if (u.y > 0.0f)
                u = u * -1.0f;
            nearest = corner + out * miss;
        } else {
            u = Vector3(rnd.uniform(-1, 1), rnd.uniform(-0.2f, 0.2f), rnd.uniform(-1, 1));
            u.normalize();
            Vector3 side = u.cross(Vector3(rnd.uniform(-1, 1), rnd.uniform(-1, 1), 1.0f));
            side.normalize();
            nearest = pointOn(rnd, face) + side * miss;
        }
        const float length = rnd.uniform(100.0f, 1000.0f);
        const float before = rnd.uniform(0.0f, 1.0f) * length;
        const Vector3 start = nearest - u * before, end = nearest + u * (length - before);

        if (!w.getContactIndex().query(start, end, reach, candidates))
            continue;
        ++answered;
        met += expectCandidatesHoldTheMetRecords(w, start, end, candidates);
        if (HasFailure())
            return;
        // And the search finds what the full scan finds.
        const Motion m(start, end - start, 1.0f);
        const ContactFound fi = pair.indexed.world.findContact(m, end);
        const ContactFound fs = pair.scanned.world.findContact(m, end);
        ASSERT_EQ(bits(fs.fraction), bits(fi.fraction))
            << "indexed t " << fi.fraction << ", scanned t " << fs.fraction;
        ASSERT_TRUE(sameBits(fs.normal, fi.normal))
            << hex(fi.normal) << " against " << hex(fs.normal);
    }
    EXPECT_GT(met, 200);                  // the paths do meet records
    EXPECT_GT(answered, queries * 3 / 4); // and the index answered most of them
}

// Cases the index must leave to the scan, and what the search does then.
TEST(BroadPhase, RefusesWhatItCannotBound) {
    scene::Table t;
    Level level = scene::makeLevel(scene::floorSquare(10.0f));
    t.world.setLevel(level);
    const ContactIndex& index = t.world.getContactIndex();
    std::vector<std::int32_t> out{42};
    const float inf = INFINITY, nan = NAN;
    const struct {
        const char* what;
        Vector3 start, end;
        double radius;
    } cases[] = {
        {"start not finite", Vector3(nan, 1, 0), Vector3(0, -1, 0), reach},
        {"end infinite", Vector3(0, 1, 0), Vector3(0, -inf, 0), reach},
        {"radius not finite", Vector3(0, 1, 0), Vector3(0, -1, 0), double(nan)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(index.query(c.start, c.end, c.radius, out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    // A path from far outside the grid to far beyond it, clamped to the grid's border cells,
    // still meets the floor as the scan does.
    Motion m(Vector3(-1e6f, 5.0f, 0.0f), Vector3(2e6f, -6.0f, 0.0f), 1.0f);
    const Vector3 end = m.position + m.velocity;
    Pair pair(scene::floorSquare(10.0f));
    const ContactFound a = pair.indexed.world.findContact(m, end);
    const ContactFound b = pair.scanned.world.findContact(m, end);
    EXPECT_EQ(bits(b.fraction), bits(a.fraction));
    EXPECT_TRUE(sameBits(b.normal, a.normal));
    EXPECT_NE(1.0f, a.fraction);
}

// The grid itself: a face far larger than the rest is kept aside, an empty terrain answers
// with nothing, and a new level replaces the old index.
TEST(BroadPhase, GridKeepsWideFacesAsideAndFollowsTheLevel) {
    Random rnd{3};
    std::vector<Face> faces = heightMap(rnd, 20, 0.5f, 0.1f);
    const std::vector<Face> ground = scene::floorSquare(500.0f, -1.0f);
    faces.insert(faces.end(), ground.begin(), ground.end());
    scene::Table t;
    Level level = scene::makeLevel(faces);
    t.world.setLevel(level);
    const ContactIndex& index = t.world.getContactIndex();
    ASSERT_TRUE(index.isBuilt());
    EXPECT_EQ(2u, index.wideCount());
    EXPECT_EQ(std::int32_t(faces.size()), index.triangleCount());
    std::vector<std::int32_t> out;
    // Far from the height map only the ground (triangles 800 and 801) can be met.
    ASSERT_TRUE(index.query(Vector3(-300, 0, -300), Vector3(-301, -1, -299), reach, out));
    EXPECT_EQ((std::vector<std::int32_t>{800, 801}), out);
    // Over the height map its own faces come first, then the ground.
    ASSERT_TRUE(index.query(Vector3(5, 0.5f, 5), Vector3(5.1f, -0.9f, 5), reach, out));
    ASSERT_GE(out.size(), 3u);
    EXPECT_LT(out.size(), 40u);
    EXPECT_EQ(801, out.back());

    Level empty = scene::makeLevel({});
    t.world.setLevel(empty);
    EXPECT_EQ(0, index.triangleCount());
    EXPECT_TRUE(index.query(Vector3(0, 1, 0), Vector3(0, -1, 0), reach, out));
    EXPECT_TRUE(out.empty());
}

} // namespace

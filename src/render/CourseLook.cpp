#include "render/CourseLook.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glut.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "course/Triangle.h"
#include "physics/Ball.h"
#include "physics/ContactIndex.h"
#include "physics/Hole.h"
#include "physics/World.h"
#include "render/LookTextures.h"
#include "render/TerrainBatch.h"

namespace {

constexpr double pi = 3.141592653589793;

// The sun: high and from one side, so that slopes facing it and slopes facing away differ
// clearly; the ambient light keeps the shaded side readable rather than black.
constexpr GLfloat sunDirection[4] = {0.55f, 0.8f, 0.35f, 0.0f};
constexpr GLfloat sunDiffuse[4] = {0.86f, 0.84f, 0.78f, 1.0f};
constexpr GLfloat sunAmbient[4] = {0.30f, 0.32f, 0.36f, 1.0f};
constexpr GLfloat noLight[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The sky: pale at the horizon, deep blue overhead; below the horizon a hazy far ground.
constexpr float skyHorizon[3] = {0.80f, 0.87f, 0.93f};
constexpr float skyTop[3] = {0.22f, 0.42f, 0.76f};
constexpr float farGround[3] = {0.42f, 0.55f, 0.40f};
constexpr float skyRadius = 300.0f; // inside the far plane (500) from every eye
// The rough around the course, and how far it reaches beyond it.
constexpr float rough[3] = {0.26f, 0.42f, 0.20f};
constexpr float roughReach = 250.0f;
constexpr float roughDrop = 0.6f;   // below the lowest point, where no water lies between
constexpr float waterMargin = 8.0f; // the water reaches beyond the course's edge
constexpr float water[3] = {0.16f, 0.38f, 0.62f};
// World units of ground per repeat of each texture: two mown stripes, a few planks, blocks.
constexpr float grassRepeat = 4.0f;
constexpr float timberRepeat = 2.0f;
constexpr float stoneRepeat = 2.0f;
constexpr float matSize = 1.3f; // the tee mat's side, world units

constexpr float poleHeight = 3.5f;
constexpr float clothLength = 1.4f;
constexpr float clothDepth = 0.9f;
constexpr int clothSegments = 8;

enum Material { grass, timber, stone, pool, materialCount };

// What a face is made of, by its tilt and its colour: steep faces are walls (grey ones stone),
// blue ones water, the rest grass.
Material materialOf(const Triangle& t) {
    const float* c = t.getDiffuseColor();
    const float r = c[0], g = c[1], b = c[2];
    if (b > r + 0.25f && b > g + 0.1f)
        return pool;
    const bool grey = std::fabs(r - g) < 0.06f && std::fabs(g - b) < 0.06f;
    if (grey)
        return stone;
    const Vector3 n = t.normal();
    if (n.y < 0.55f || (r > g && r > b))
        return timber;
    return grass;
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

Vector3 unitOr(Vector3 v, Vector3 fallback) {
    const double len = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    if (!(len > 1e-9))
        return fallback;
    return Vector3(float(v.x / len), float(v.y / len), float(v.z / len));
}

Vector3 crossOf(Vector3 a, Vector3 b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

using CornerKey = std::array<std::uint32_t, 3>;
CornerKey keyOf(const Vector3& v) {
    CornerKey k;
    std::memcpy(&k[0], &v.x, 4);
    std::memcpy(&k[1], &v.y, 4);
    std::memcpy(&k[2], &v.z, 4);
    return k;
}

void lerp3(const float* a, const float* b, float t) {
    glColor3f(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t);
}

// Whether the upward face t lies under (x, z) no higher than top, and then its height there.
bool heightUnder(const Triangle& t, float x, float z, float top, float& y) {
    if (t.isDegenerate() || t.normal().y < 0.3f)
        return false;
    const Vector3 &a = t.corner(0), &b = t.corner(1), &c = t.corner(2);
    const double d =
        (double(b.z) - c.z) * (double(a.x) - c.x) + (double(c.x) - b.x) * (double(a.z) - c.z);
    if (d == 0.0)
        return false;
    const double u =
        ((double(b.z) - c.z) * (double(x) - c.x) + (double(c.x) - b.x) * (double(z) - c.z)) / d;
    const double v =
        ((double(c.z) - a.z) * (double(x) - c.x) + (double(a.x) - c.x) * (double(z) - c.z)) / d;
    if (u < -1e-6 || v < -1e-6 || u + v > 1.0 + 1e-6)
        return false;
    y = float(u * a.y + v * b.y + (1.0 - u - v) * c.y);
    return y <= top;
}

// A face found within this distance of the vertical line still counts, which covers the
// footprint test's tolerance on any face the index does not list as wide.
constexpr double groundReach = 0.01;

// The height of the highest upward face under (x, z) no higher than top; false when none is.
// The cup follows the ground at some ninety points a frame, so the faces come from the
// contact index (those near the line down from top to below the course) rather than from a
// walk over every face, which at a million faces took most of a second a frame. The height
// found is the same: the highest wins whatever order the faces come in.
bool groundUnder(const World& world, float x, float z, float top, float& height) {
    Triangle* const* faces = world.getTriangles();
    const int count = world.getTriangleCount();
    static thread_local std::vector<std::int32_t> near;
    const ContactIndex& index = world.getContactIndex();
    const float floor = std::min(world.getLowestHeight(), top) - 1.0f;
    const bool indexed = index.isBuilt() && index.triangleCount() == count &&
                         index.query(Vector3(x, top, z), Vector3(x, floor, z), groundReach, near);
    bool found = false;
    auto consider = [&](int i) {
        float y = 0.0f;
        if (heightUnder(*faces[i], x, z, top, y) && (!found || y > height)) {
            height = y;
            found = true;
        }
    };
    if (indexed) {
        for (const std::int32_t i : near)
            if (i >= 0 && i < count)
                consider(i);
    } else {
        for (int i = 0; i < count; ++i)
            consider(i);
    }
    return found;
}

} // namespace

bool promisesHazard(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] != '#')
            continue;
        line.remove_prefix(1);
        auto skipBlanks = [&line] {
            while (!line.empty() && (line[0] == ' ' || line[0] == '\t'))
                line.remove_prefix(1);
        };
        skipBlanks();
        if (line.substr(0, 7) != "promise" || line.size() == 7 ||
            (line[7] != ' ' && line[7] != '\t'))
            continue;
        line.remove_prefix(7);
        skipBlanks();
        if (line.substr(0, 6) == "hazard" &&
            (line.size() == 6 || line[6] == ' ' || line[6] == '\t' || line[6] == '\r'))
            return true;
    }
    return false;
}

void CourseLook::useSunLight() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glLightfv(GL_LIGHT0, GL_POSITION, sunDirection);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, sunDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, noLight);
    glLightfv(GL_LIGHT0, GL_AMBIENT, noLight);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sunAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noLight);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, noLight);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

void CourseLook::sunLit(const float* c, Vector3 n, float* out) {
    const double sunLength = std::sqrt(double(sunDirection[0]) * sunDirection[0] +
                                       double(sunDirection[1]) * sunDirection[1] +
                                       double(sunDirection[2]) * sunDirection[2]);
    const double normalLength =
        std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    double facing = 0.0;
    if (normalLength > 1e-12)
        facing = (double(n.x) * sunDirection[0] + double(n.y) * sunDirection[1] +
                  double(n.z) * sunDirection[2]) /
                 (sunLength * normalLength);
    facing = std::max(facing, 0.0);
    for (int i = 0; i < 3; ++i)
        out[i] = clamp01(float(double(c[i]) * (double(sunAmbient[i]) + facing * sunDiffuse[i])));
}

void CourseLook::setSamplesAvailable(bool available) {
    samples_ = available;
    setAntialias(antialias_);
}

void CourseLook::setAntialias(bool on) {
    antialias_ = on;
    if (!samples_)
        return;
    if (antialias_)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}

bool CourseLook::preparedFor(const World& world) const {
    return world_ == &world && serial_ == world.getTerrainSerial();
}

void CourseLook::prepare(const World& world, bool hazard, int holeNumber) {
    world_ = &world;
    serial_ = world.getTerrainSerial();
    number_ = holeNumber;
    creases_.clear();
    ensureTextures();

    Triangle* const* faces = world.getTriangles();
    const int count = world.getTriangleCount();
    float lo = 0.0f, hi = 0.0f;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *faces[i];
        for (int j = 0; j < 3; ++j) {
            const Vector3& c = t.corner(j);
            if (!any) {
                box_[0] = box_[2] = c.x;
                box_[1] = box_[3] = c.z;
                lo = hi = c.y;
                any = true;
            }
            box_[0] = std::min(box_[0], c.x);
            box_[1] = std::min(box_[1], c.z);
            box_[2] = std::max(box_[2], c.x);
            box_[3] = std::max(box_[3], c.z);
            lo = std::min(lo, c.y);
            hi = std::max(hi, c.y);
        }
    }
    if (!any)
        box_[0] = box_[1] = box_[2] = box_[3] = 0.0f;
    lowest_ = lo;
    water_ = hazard && any;
    waterY_ = lo - waterDrop;
    const float heightRange = std::max(hi - lo, 1.0f);

    findCreases(world);
    // The edges' map is gone before the lists take their room in the driver.
    compileTerrain(world, lo, heightRange);
}

void CourseLook::findCreases(const World& world) {
    Triangle* const* faces = world.getTriangles();
    const int count = world.getTriangleCount();
    // The creases: each edge shared by two faces whose normals part by more than the angle.
    std::map<std::pair<CornerKey, CornerKey>, int> edges;
    const double creaseCos = std::cos(creaseDegrees * pi / 180.0);
    for (int i = 0; i < count; ++i) {
        const Triangle& t = *faces[i];
        if (t.isDegenerate())
            continue;
        for (int j = 0; j < 3; ++j) {
            const Vector3& a = t.corner(j);
            const Vector3& b = t.corner((j + 1) % 3);
            CornerKey ka = keyOf(a), kb = keyOf(b);
            if (kb < ka)
                std::swap(ka, kb);
            auto [it, fresh] = edges.emplace(std::make_pair(ka, kb), i);
            if (fresh || it->second < 0)
                continue;
            const Vector3 n0 = faces[it->second]->normal();
            const Vector3 n1 = t.normal();
            it->second = -1; // an edge is judged once, by its first two faces
            const double d = double(n0.x) * n1.x + double(n0.y) * n1.y + double(n0.z) * n1.z;
            if (d < creaseCos)
                creases_.insert(creases_.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        }
    }
}

void CourseLook::releaseTerrain() {
    if (buffers_[0] != 0)
        glDeleteBuffers(2, buffers_);
    buffers_[0] = buffers_[1] = 0;
    parts_.clear();
    pieces_.clear();
}

namespace {

// A corner of the terrain as the look draws it: where it is, where it falls on its texture and
// its lit colour. Corners alike in all of it are one, so that the renderer works each out once
// for all the faces that meet there.
struct LookCorner {
    float position[3];
    float texture[2];
    float colour[3];
    bool operator==(const LookCorner& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(LookCorner) == 8 * sizeof(float), "the corners are packed for the buffer");

struct LookCornerHash {
    std::size_t operator()(const LookCorner& c) const {
        std::uint32_t words[8];
        std::memcpy(words, &c, sizeof words);
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint32_t w : words)
            h = (h ^ w) * 1099511628211ull;
        return std::size_t(h ^ (h >> 29));
    }
};

// One part's corners and its faces' three corners each, numbered from the part's first.
struct PartGeometry {
    std::vector<LookCorner> corners;
    std::vector<std::uint32_t> indices;
};

// Runs job(i) for every i below count on a few threads, the calling one among them; where no
// thread can be started the calling one does it all.
void runOnThreads(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            job(i);
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8) - 1;
    for (std::size_t k = 0; k < wanted && count > 64; ++k) {
        try {
            helpers.emplace_back(work);
        } catch (const std::exception&) {
            break;
        }
    }
    work();
    for (std::thread& t : helpers)
        t.join();
}

} // namespace

void CourseLook::compileTerrain(const World& world, float lo, float heightRange) {
    releaseTerrain();
    Triangle* const* faces = world.getTriangles();
    const int count = world.getTriangleCount();
    if (faces == nullptr || count <= 0)
        return;
    // Each face's material, materialCount for a degenerate one (never drawn).
    std::vector<unsigned char> kind(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        kind[std::size_t(i)] = static_cast<unsigned char>(
            faces[i]->isDegenerate() ? int(materialCount) : int(materialOf(*faces[i])));
    // Four times the batch's budget of chunks: at a million faces the runs stay short enough
    // that those crossing the view's edges add less to the faces drawn.
    const std::vector<TerrainBatch::Run> runs =
        TerrainBatch::gameRuns(faces, count, 4 * TerrainBatch::chunkBudget);
    // The parts by material, then run: the order of the faces in one list of every face.
    std::vector<std::int32_t> partRun;
    for (int m = 0; m < materialCount; ++m) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            TerrainPart part{Frustum::emptyBox(), m, 0, 0, 0};
            const std::int32_t end = runs[k].first + runs[k].count;
            for (std::int32_t i = runs[k].first; i < end; ++i) {
                if (kind[std::size_t(i)] != m)
                    continue;
                ++part.faces;
                for (int j = 0; j < 3; ++j) {
                    const Vector3& c = faces[i]->corner(j);
                    Frustum::extend(part.box, c.x, c.y, c.z);
                }
            }
            if (part.faces > 0) {
                parts_.push_back(part);
                partRun.push_back(std::int32_t(k));
            }
        }
    }
    if (parts_.empty())
        return;
    // Each part's corners, and its pieces: a few faces each in the course's order, with their
    // box, so that a frame leaves out the faces of a part that lie well outside its view.
    std::vector<PartGeometry> geometry(parts_.size());
    std::vector<std::vector<Piece>> partPieces(parts_.size());
    auto build = [&](std::size_t p) {
        const int m = parts_[p].material;
        const TerrainBatch::Run& run = runs[std::size_t(partRun[p])];
        PartGeometry& g = geometry[p];
        std::vector<Piece>& own = partPieces[p];
        std::unordered_map<LookCorner, std::uint32_t, LookCornerHash> seen;
        seen.reserve(std::size_t(parts_[p].faces) * 2);
        g.indices.reserve(std::size_t(parts_[p].faces) * 3);
        const std::int32_t end = run.first + run.count;
        for (std::int32_t i = run.first; i < end; ++i) {
            if (kind[std::size_t(i)] != m)
                continue;
            if (own.empty() || own.back().indexCount >= 3 * facesPerPiece)
                own.push_back(Piece{Frustum::emptyBox(), std::uint32_t(g.indices.size()), 0});
            Piece& piece = own.back();
            const Triangle& t = *faces[i];
            const Vector3 n = t.normal();
            const float* c = t.getDiffuseColor();
            // Along a wall: the horizontal direction in its plane, so planks run level.
            const Vector3 along =
                unitOr(crossOf(Vector3(0.0f, 1.0f, 0.0f), n), Vector3(1.0f, 0.0f, 0.0f));
            const bool flat = n.y > 0.9999f;
            for (int j = 0; j < 3; ++j) {
                const Vector3& v = t.corner(j);
                LookCorner corner{{v.x, v.y, v.z}, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
                float shade = 1.0f;
                // Ground that is not flat: higher parts a little lighter, so a bowl's rim
                // and a hill's top read against their low ground.
                if (m == grass && !flat)
                    shade = 0.80f + 0.36f * clamp01((v.y - lo) / heightRange);
                const float own3[3] = {clamp01(c[0] * shade), clamp01(c[1] * shade),
                                       clamp01(c[2] * shade)};
                sunLit(own3, n, corner.colour);
                if (m == grass) {
                    corner.texture[0] = v.x / grassRepeat;
                    corner.texture[1] = v.z / grassRepeat;
                } else if (n.y > 0.7f || n.y < -0.7f) {
                    corner.texture[0] = v.x / timberRepeat;
                    corner.texture[1] = v.z / timberRepeat;
                } else {
                    const float s = float(double(v.x) * along.x + double(v.z) * along.z);
                    corner.texture[0] = s / (m == stone ? stoneRepeat : timberRepeat);
                    corner.texture[1] = v.y / (m == stone ? stoneRepeat : timberRepeat);
                }
                const auto [at, fresh] = seen.emplace(corner, std::uint32_t(g.corners.size()));
                if (fresh)
                    g.corners.push_back(corner);
                g.indices.push_back(at->second);
                Frustum::extend(piece.box, v.x, v.y, v.z);
            }
            piece.indexCount += 3;
        }
    };
    if (count >= TerrainBatch::parallelFrom)
        runOnThreads(parts_.size(), build);
    else
        for (std::size_t p = 0; p < parts_.size(); ++p)
            build(p);

    // One buffer of every corner and one of every face's corners, part after part.
    std::size_t cornerCount = 0, indexCount = 0;
    for (const PartGeometry& g : geometry) {
        cornerCount += g.corners.size();
        indexCount += g.indices.size();
    }
    glGetError(); // what an earlier call left is not this one's
    glGenBuffers(2, buffers_);
    if (buffers_[0] == 0 || buffers_[1] == 0 ||
        cornerCount > std::size_t(0x7fffffff) / sizeof(LookCorner) ||
        indexCount > std::size_t(0x7fffffff) / sizeof(std::uint32_t)) {
        releaseTerrain();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cornerCount * sizeof(LookCorner)), nullptr,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount * sizeof(std::uint32_t)), nullptr,
                 GL_STATIC_DRAW);
    std::size_t cornersSoFar = 0, indicesSoFar = 0;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
        PartGeometry& g = geometry[p];
        for (std::uint32_t& i : g.indices)
            i += std::uint32_t(cornersSoFar);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(cornersSoFar * sizeof(LookCorner)),
                        GLsizeiptr(g.corners.size() * sizeof(LookCorner)), g.corners.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indicesSoFar * sizeof(std::uint32_t)),
                        GLsizeiptr(g.indices.size() * sizeof(std::uint32_t)), g.indices.data());
        parts_[p].firstPiece = std::uint32_t(pieces_.size());
        parts_[p].pieceCount = std::uint32_t(partPieces[p].size());
        for (Piece piece : partPieces[p]) {
            piece.firstIndex += std::uint32_t(indicesSoFar);
            pieces_.push_back(piece);
        }
        cornersSoFar += g.corners.size();
        indicesSoFar += g.indices.size();
        g = PartGeometry{}; // its room back before the next part's copy
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR) // no room for them in the driver: no terrain drawn
        releaseTerrain();
}

std::int64_t CourseLook::facesInView(const World& world) const {
    if (!viewSeen_)
        return -1;
    return TerrainBatch::facesInside(lastView_, world.getTriangles(), world.getTriangleCount());
}

void CourseLook::ensureTextures() const {
    if (textures_[0] != 0)
        return;
    glGenTextures(4, textures_);
    const LookTexture kinds[4] = {LookTexture::grass, LookTexture::timber, LookTexture::stone,
                                  LookTexture::mat};
    for (int i = 0; i < 4; ++i) {
        const std::vector<unsigned char> pixels = lookTexturePixels(kinds[i]);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, lookTextureSize, lookTextureSize, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool CourseLook::advance(double now, bool somethingMoved, Vector3 ball) {
    const double dt = started_ ? std::clamp(now - last_, 0.0, 0.1) : 0.0;
    now_ = now;
    last_ = now;
    if (somethingMoved)
        lastMoved_ = now;
    const double since = now - lastMoved_;
    const float want = since < settleSeconds - fadeSeconds ? 1.0f : 0.0f;
    const float step = float(dt / fadeSeconds);
    amplitude_ =
        want > amplitude_ ? std::min(want, amplitude_ + step) : std::max(want, amplitude_ - step);
    phase_ += dt * double(amplitude_);

    bool splashed = false;
    bool inCup = false; // a holed ball drops through the cup, not into the water
    if (world_ != nullptr && world_->getHole() != nullptr) {
        const Hole& hole = *world_->getHole();
        const Vector3 cup = hole.getPosition();
        const double dx = double(ball.x) - cup.x, dy = double(ball.y) - cup.y,
                     dz = double(ball.z) - cup.z;
        liftGoal_ = std::sqrt(dx * dx + dy * dy + dz * dz) < liftDistance ? 1.0f : 0.0f;
        inCup = std::sqrt(dx * dx + dz * dz) < double(hole.getRadius()) + 0.5;
    }
    const float liftStep = float(dt / liftSeconds);
    lift_ = liftGoal_ > lift_ ? std::min(liftGoal_, lift_ + liftStep)
                              : std::max(liftGoal_, lift_ - liftStep);
    if (!started_)
        lift_ = liftGoal_;
    if (water_ && started_ && !inCup && ballY_ > waterY_ && ball.y <= waterY_ &&
        ball.x > box_[0] - waterMargin && ball.x < box_[2] + waterMargin &&
        ball.z > box_[1] - waterMargin && ball.z < box_[3] + waterMargin) {
        splashAt_ = now;
        splash_ = Vector3(ball.x, waterY_, ball.z);
        splashed = true;
    }
    ballY_ = ball.y;
    started_ = true;
    return splashed;
}

bool CourseLook::animating() const {
    return amplitude_ > 0.0f || now_ - lastMoved_ < settleSeconds - fadeSeconds ||
           lift_ != liftGoal_ || now_ - splashAt_ < splashSeconds;
}

void CourseLook::drawBackdrop(Vector3 eye) const {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT |
                 GL_TEXTURE_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glShadeModel(GL_SMOOTH);
    // The dome around the eye, in rings of elevation: the far ground below the horizon, then
    // the sky fading from its pale horizon to the blue overhead.
    constexpr int slices = 24;
    const float rings[] = {-0.5f, -0.02f, 0.0f, 0.08f, 0.25f, 0.6f, 1.0f, 1.5708f};
    constexpr int ringCount = int(sizeof rings / sizeof rings[0]);
    auto colourAt = [](float elevation) {
        if (elevation < 0.0f) {
            glColor3fv(farGround);
            return;
        }
        lerp3(skyHorizon, skyTop, std::pow(clamp01(elevation / 1.2f), 0.7f));
    };
    for (int r = 0; r + 1 < ringCount; ++r) {
        glBegin(GL_QUAD_STRIP);
        for (int s = 0; s <= slices; ++s) {
            const double a = 2.0 * pi * s / slices;
            for (int k = 1; k >= 0; --k) {
                const float e = rings[r + k];
                colourAt(k == 0 && r == 1 ? -0.01f : e);
                const float c = std::cos(e) * skyRadius;
                glVertex3f(eye.x + float(std::cos(a)) * c, eye.y + std::sin(e) * skyRadius,
                           eye.z + float(std::sin(a)) * c);
            }
        }
        glEnd();
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);

    // The rough around the course, then the water over it within the course's reach.
    useSunLight();
    const float cx = (box_[0] + box_[2]) * 0.5f, cz = (box_[1] + box_[3]) * 0.5f;
    const float groundY = water_ ? waterY_ - 0.25f : lowest_ - roughDrop;
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, textures_[0]);
    glColor3fv(rough);
    glNormal3f(0.0f, 1.0f, 0.0f);
    const float x0 = cx - roughReach, x1 = cx + roughReach, z0 = cz - roughReach,
                z1 = cz + roughReach;
    const float repeat = grassRepeat * 3.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(x0 / repeat, z0 / repeat);
    glVertex3f(x0, groundY, z0);
    glTexCoord2f(x0 / repeat, z1 / repeat);
    glVertex3f(x0, groundY, z1);
    glTexCoord2f(x1 / repeat, z1 / repeat);
    glVertex3f(x1, groundY, z1);
    glTexCoord2f(x1 / repeat, z0 / repeat);
    glVertex3f(x1, groundY, z0);
    glEnd();
    glDisable(GL_TEXTURE_2D);

    if (water_) {
        // A grid whose colour ripples with the wave, so the surface moves a little while
        // anything else does, and lies flat once all is still.
        const float wx0 = box_[0] - waterMargin, wx1 = box_[2] + waterMargin;
        const float wz0 = box_[1] - waterMargin, wz1 = box_[3] + waterMargin;
        constexpr int cells = 24;
        const double p = phase_ * 1.6;
        const float amp = amplitude_;
        for (int i = 0; i < cells; ++i) {
            glBegin(GL_QUAD_STRIP);
            for (int j = 0; j <= cells; ++j) {
                for (int k = 0; k < 2; ++k) {
                    const float x = wx0 + (wx1 - wx0) * float(i + k) / cells;
                    const float z = wz0 + (wz1 - wz0) * float(j) / cells;
                    const float wave =
                        float(std::sin(x * 0.9 + p) * std::cos(z * 0.7 - p * 0.8)) * amp;
                    const float fixedRipple = float(std::sin(x * 0.35 + z * 0.5)) * 0.5f + 0.5f;
                    const float lightness = 0.92f + 0.08f * fixedRipple + 0.10f * wave;
                    glColor3f(water[0] * lightness, water[1] * lightness, water[2] * lightness);
                    glVertex3f(x, waterY_ + 0.03f * wave, z);
                }
            }
            glEnd();
        }
    }
    glPopAttrib();
}

void CourseLook::drawWorld(const World& world, Vector3 eye) const {
    if (const Ball* ball = world.getBall())
        ball->draw();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_TEXTURE_BIT |
                 GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_DEPTH_BUFFER_BIT);
    // The terrain's corners carry their light already (sunLit): the fixed lighting, which the
    // software renderer would work out again at every corner of every frame, stays off.
    glDisable(GL_LIGHTING);
    // The faces sit a hair deeper than their creases and the cup, which then win every tie.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    drawnFaces_ = 0;
    if (preparedFor(world) && buffers_[0] != 0) {
        // The pieces wholly outside the view give no pixel: only the others are drawn, those
        // that follow each other in the buffer in one call.
        GLfloat projection[16], modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        lastView_ = Frustum::fromMatrices(projection, modelview);
        viewSeen_ = true;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        const GLsizei stride = GLsizei(sizeof(LookCorner));
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(0));
        glTexCoordPointer(2, GL_FLOAT, stride,
                          reinterpret_cast<const void*>(offsetof(LookCorner, texture)));
        glColorPointer(3, GL_FLOAT, stride,
                       reinterpret_cast<const void*>(offsetof(LookCorner, colour)));
        std::uint32_t first = 0, pending = 0; // the indices waiting to be drawn
        auto flush = [&] {
            if (pending > 0)
                glDrawElements(
                    GL_TRIANGLES, GLsizei(pending), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(std::uintptr_t(first) * sizeof(std::uint32_t)));
            pending = 0;
        };
        int bound = -1;
        for (const TerrainPart& part : parts_) {
            if (culling_ && lastView_.excludes(part.box))
                continue;
            if (part.material != bound) {
                flush();
                bound = part.material;
                if (bound == pool) {
                    glDisable(GL_TEXTURE_2D);
                } else {
                    glEnable(GL_TEXTURE_2D);
                    glBindTexture(GL_TEXTURE_2D,
                                  textures_[bound == grass ? 0 : (bound == timber ? 1 : 2)]);
                }
            }
            for (std::uint32_t k = part.firstPiece; k < part.firstPiece + part.pieceCount; ++k) {
                const Piece& piece = pieces_[k];
                if (culling_ && lastView_.excludes(piece.box))
                    continue;
                if (pending > 0 && first + pending != piece.firstIndex)
                    flush();
                if (pending == 0)
                    first = piece.firstIndex;
                pending += piece.indexCount;
                drawnFaces_ += piece.indexCount / 3;
            }
        }
        flush();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glPopClientAttrib();
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (preparedFor(world) && !creases_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glLineWidth(1.5f);
        glColor4f(0.04f, 0.06f, 0.03f, 0.75f);
        glBegin(GL_LINES);
        for (std::size_t i = 0; i + 5 < creases_.size(); i += 6) {
            glVertex3f(creases_[i], creases_[i + 1], creases_[i + 2]);
            glVertex3f(creases_[i + 3], creases_[i + 4], creases_[i + 5]);
        }
        glEnd();
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawTee(world);
    drawCup(world, eye);
    drawFlag(world, eye);
    drawSplash();
    glPopAttrib();
}

void CourseLook::drawTee(const World& world) const {
    // The mat under the tee: a dark green square on the ground the ball starts from.
    const Vector3 tee = world.getTeePosition();
    float groundY = 0.0f;
    const bool found = groundUnder(world, tee.x, tee.z, tee.y + 0.01f, groundY);
    if (!found)
        return;
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, textures_[3]);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glColor3f(0.85f, 0.95f, 0.85f);
    const float h = matSize * 0.5f, y = groundY + 0.004f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(tee.x - h, y, tee.z - h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(tee.x - h, y, tee.z + h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(tee.x + h, y, tee.z + h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(tee.x + h, y, tee.z - h);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_2D);
}

void CourseLook::drawCup(const World& world, Vector3 eye) const {
    const Hole* hole = world.getHole();
    if (hole == nullptr)
        return;
    const Vector3 c = hole->getPosition();
    const float r = hole->getRadius();
    // Each point of the cup lies on the ground under it, so that a cup on a slope or at the
    // foot of one shows whole.
    auto at = [&](float px, float pz) {
        float h = c.y;
        groundUnder(world, px, pz, c.y + 0.5f, h);
        glVertex3f(px, h + 0.004f, pz);
    };
    // The far side of the inside, which faces the eye, catches the light; the near side lies
    // in the shadow of the rim.
    const Vector3 away = unitOr(Vector3(c.x - eye.x, 0.0f, c.z - eye.z), Vector3(0, 0, 1));
    constexpr int segments = 28;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= segments; ++i) {
        const double a = 2.0 * pi * i / segments;
        const float ca = float(std::cos(a)), sa = float(std::sin(a));
        glColor3f(0.97f, 0.97f, 0.95f);
        at(c.x + ca * r * 1.08f, c.z + sa * r * 1.08f);
        glColor3f(0.90f, 0.90f, 0.88f);
        at(c.x + ca * r * 0.84f, c.z + sa * r * 0.84f);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glColor3f(0.02f, 0.02f, 0.02f);
    at(c.x, c.z);
    for (int i = 0; i <= segments; ++i) {
        const double a = 2.0 * pi * i / segments;
        const float ca = float(std::cos(a)), sa = float(std::sin(a));
        const float lit = clamp01(ca * away.x + sa * away.z);
        glColor3f(0.05f + 0.45f * lit, 0.05f + 0.45f * lit, 0.05f + 0.43f * lit);
        at(c.x + ca * r * 0.84f, c.z + sa * r * 0.84f);
    }
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void CourseLook::drawFlag(const World& world, Vector3 eye) const {
    const Hole* hole = world.getHole();
    if (hole == nullptr)
        return;
    const Vector3 base = hole->getPosition();
    const float rise = lift_ * liftHeight;
    const float alpha = 1.0f - 0.65f * lift_;
    const float bottom = base.y + rise, top = base.y + poleHeight + rise;
    const Vector3 toEye = unitOr(Vector3(eye.x - base.x, 0.0f, eye.z - base.z), Vector3(0, 0, 1));
    // The cloth stands across the line of sight (to the eye's right), so it shows whole and
    // its number reads from every side.
    const Vector3 across = crossOf(Vector3(0.0f, 1.0f, 0.0f), toEye);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The pin, as a thin strip turned to the eye.
    const float w = 0.035f;
    glColor4f(0.95f, 0.95f, 0.92f, alpha);
    glBegin(GL_QUADS);
    glVertex3f(base.x - across.x * w, bottom, base.z - across.z * w);
    glVertex3f(base.x + across.x * w, bottom, base.z + across.z * w);
    glVertex3f(base.x + across.x * w, top, base.z + across.z * w);
    glVertex3f(base.x - across.x * w, top, base.z - across.z * w);
    glEnd();
    // The cloth, rippling along its length while anything moves.
    auto clothPoint = [&](int i, float down) {
        const float u = float(i) / clothSegments;
        const float wave = float(std::sin(phase_ * 5.0 - u * 5.0)) * 0.14f * u * amplitude_;
        const float sag = down * (1.0f - 0.25f * u);
        return Vector3(base.x + across.x * clothLength * u + toEye.x * wave, top - sag - 0.08f * u,
                       base.z + across.z * clothLength * u + toEye.z * wave);
    };
    glColor4f(0.90f, 0.12f, 0.10f, alpha);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= clothSegments; ++i) {
        const Vector3 a = clothPoint(i, 0.0f), b = clothPoint(i, clothDepth);
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
    }
    glEnd();
    // The hole's number on the cloth, in the stroke font, a little toward the eye.
    const std::string number = std::to_string(number_);
    float width = 0.0f;
    for (char ch : number)
        width += float(glutStrokeWidth(GLUT_STROKE_ROMAN, ch));
    const float scale = 0.55f / 119.05f;
    const Vector3 mid = clothPoint(clothSegments / 2, clothDepth * 0.5f);
    glPushMatrix();
    glTranslatef(mid.x + toEye.x * 0.02f - across.x * width * scale * 0.5f, mid.y - 0.22f,
                 mid.z + toEye.z * 0.02f - across.z * width * scale * 0.5f);
    const GLfloat basis[16] = {across.x, 0.0f, across.z, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                               toEye.x,  0.0f, toEye.z,  0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    glMultMatrixf(basis);
    glScalef(scale, scale, scale);
    glLineWidth(2.0f);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    for (char ch : number)
        glutStrokeCharacter(GLUT_STROKE_ROMAN, ch);
    glPopMatrix();
    glDisable(GL_BLEND);
}

void CourseLook::drawSplash() const {
    const double t = now_ - splashAt_;
    if (t < 0.0 || t >= splashSeconds)
        return;
    const float f = float(t / splashSeconds);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(2.0f);
    // Two rings spreading on the water, and drops thrown up and falling back.
    for (int ring = 0; ring < 2; ++ring) {
        const float radius = 0.2f + (1.8f - 0.7f * ring) * f;
        glColor4f(0.92f, 0.96f, 1.0f, (1.0f - f) * 0.9f);
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 32; ++i) {
            const double a = 2.0 * pi * i / 32;
            glVertex3f(splash_.x + float(std::cos(a)) * radius, splash_.y + 0.02f,
                       splash_.z + float(std::sin(a)) * radius);
        }
        glEnd();
    }
    glPointSize(4.0f);
    glBegin(GL_POINTS);
    for (int i = 0; i < 14; ++i) {
        const double a = 2.0 * pi * i / 14 + 0.3 * (i % 3);
        const double speed = 1.0 + 0.35 * (i % 4);
        const double up = 4.0 * speed * t - 9.0 * t * t;
        if (up < 0.0)
            continue;
        glColor4f(0.9f, 0.95f, 1.0f, 1.0f - f);
        glVertex3f(splash_.x + float(std::cos(a) * speed * t), splash_.y + float(up),
                   splash_.z + float(std::sin(a) * speed * t));
    }
    glEnd();
}

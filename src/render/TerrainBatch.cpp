#include "render/TerrainBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

#include "course/Triangle.h"
#include "physics/World.h"
#include "render/WorkerContexts.h"

namespace {

// Faces gathered per glDrawArrays while the list is compiled: bounds the temporary arrays
// (about 2 MB on each compiling thread) whatever the terrain's size, and keeps every count far
// inside a GLsizei. A terrain of more faces is compiled in parts of this many.
constexpr std::int32_t facesPerDraw = 16384;

// One vertex as the arrays hand it over: position, normal, diffuse colour (red, green, blue,
// alpha), interleaved.
struct BatchVertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLfloat color[4];
};

const GLfloat faceSpecular[4] = {0.8f, 0.8f, 0.8f, 1.0f};

TerrainBatch gameBatch;
bool batching = true;
// The world and terrain the game's batch pictures: a terrain installed without the hook, even
// one at the old one's address, is drawn face by face instead of from a stale picture.
const World* batchWorld = nullptr;
std::uint64_t batchSerial = 0;

// Compiles one glDrawArrays of the gathered vertices into the open list. withNormals is false
// only for the faces ahead of the first one that has a normal: like the loop, they are lit by
// the normal current when the list is called.
void compileDraw(const std::vector<BatchVertex>& vertices, bool withNormals) {
    if (vertices.empty())
        return;
    const GLsizei stride = sizeof(BatchVertex);
    glVertexPointer(3, GL_FLOAT, stride, vertices.data()->position);
    glColorPointer(4, GL_FLOAT, stride, vertices.data()->color);
    if (withNormals) {
        glNormalPointer(GL_FLOAT, stride, vertices.data()->normal);
        glEnableClientState(GL_NORMAL_ARRAY);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
}

} // namespace

TerrainBatch::~TerrainBatch() = default;

void TerrainBatch::release() {
    if (list != 0)
        glDeleteLists(list, 1);
    if (partCount != 0)
        glDeleteLists(parts, partCount);
    list = 0;
    parts = 0;
    partCount = 0;
    source = nullptr;
    sourceCount = 0;
}

namespace {

// The normal a face's corners carry: its own, or for a degenerate face the last one sent
// before it; haveNormal is false while no face before has had one.
struct NormalSoFar {
    bool haveNormal = false;
    Vector3 lastNormal;
};

// What the faces before face i leave: the last face with a normal among them.
NormalSoFar normalBefore(Triangle* const* triangles, std::int32_t i) {
    NormalSoFar n;
    while (i > 0) {
        const Triangle& t = *triangles[--i];
        if (!t.isDegenerate()) {
            n.haveNormal = true;
            n.lastNormal = t.normal();
            break;
        }
    }
    return n;
}

// Compiles the draws of faces [from, to) into the open list, each carrying its normal and
// colour as the face-by-face loop sends them; n is what the faces before left and becomes
// what these leave.
void compileFaces(Triangle* const* triangles, std::int32_t from, std::int32_t to, NormalSoFar& n) {
    std::vector<BatchVertex> vertices;
    vertices.reserve(3 * std::size_t(std::min(to - from, facesPerDraw)));
    for (std::int32_t i = from; i < to; ++i) {
        const Triangle& t = *triangles[i];
        if (!t.isDegenerate()) {
            if (!n.haveNormal) {
                // The faces so far take the caller's normal; from here on each carries one.
                compileDraw(vertices, false);
                vertices.clear();
                n.haveNormal = true;
            }
            n.lastNormal = t.normal();
        }
        const float* diffuse = t.getDiffuseColor();
        const Vector3& lastNormal = n.lastNormal;
        for (int j = 0; j < 3; ++j) {
            const Vector3& c = t.corner(j);
            vertices.push_back(BatchVertex{{c.x, c.y, c.z},
                                           {lastNormal.x, lastNormal.y, lastNormal.z},
                                           {diffuse[0], diffuse[1], diffuse[2], diffuse[3]}});
        }
        if (vertices.size() >= 3 * std::size_t(facesPerDraw)) {
            compileDraw(vertices, n.haveNormal);
            vertices.clear();
        }
    }
    compileDraw(vertices, n.haveNormal);
}

// Compiles each share of facesPerDraw faces into its own list, parts + k, on several threads
// at once; false when one of them ran out of memory.
bool compileParts(Triangle* const* triangles, std::int32_t count, GLuint parts, GLsizei partCount) {
    std::atomic<bool> failed{false};
    render::runWithSharedLists(std::size_t(partCount), [&](std::size_t k) {
        const std::int32_t from = std::int32_t(k) * facesPerDraw;
        const std::int32_t to = std::min(count, from + facesPerDraw);
        NormalSoFar n = normalBefore(triangles, from);
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glNewList(parts + GLuint(k), GL_COMPILE);
        try {
            compileFaces(triangles, from, to, n);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        glEndList();
        glPopClientAttrib();
        if (glGetError() == GL_OUT_OF_MEMORY)
            failed = true;
    });
    return !failed;
}

} // namespace

void TerrainBatch::build(Triangle* const* triangles, std::int32_t count) {
    release();
    if (triangles == nullptr || count <= 0)
        return;
    const GLuint name = glGenLists(1);
    if (name == 0)
        return; // no list to be had: the world keeps drawing face by face

    // A large terrain goes into parts compiled side by side, which the batch's list calls in
    // order: the same calls in the same order as one list would hold.
    GLsizei split = 0;
    GLuint first = 0;
    if (count > facesPerDraw) {
        split = GLsizei((count + facesPerDraw - 1) / facesPerDraw);
        first = glGenLists(split);
        if (first == 0 || !compileParts(triangles, count, first, split)) {
            glDeleteLists(name, 1);
            if (first != 0)
                glDeleteLists(first, split);
            return; // a course cut short would show: the world draws it face by face instead
        }
    }

    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glNewList(name, GL_COMPILE);
    // Only the diffuse colour follows the arrays' colours; ambient and emission keep what the
    // material had, as with one glMaterialfv of the diffuse colour per face.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, faceSpecular);
    glEnable(GL_COLOR_MATERIAL);

    NormalSoFar n;
    if (split == 0) {
        compileFaces(triangles, 0, count, n);
    } else {
        for (GLsizei k = 0; k < split; ++k)
            glCallList(first + GLuint(k));
        n = normalBefore(triangles, count);
    }

    // Leave the state the face-by-face loop leaves: tracking off, the last face's material,
    // its last corner colour and the last normal sent.
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE); // GL's initial mode
    const Triangle& last = *triangles[count - 1];
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, last.getDiffuseColor());
    const Vector3& lastColor = last.cornerColor(2);
    glColor3f(lastColor.x, lastColor.y, lastColor.z);
    if (n.haveNormal)
        glNormal3f(n.lastNormal.x, n.lastNormal.y, n.lastNormal.z);
    glEndList();
    glPopClientAttrib();
    if (glGetError() == GL_OUT_OF_MEMORY) {
        // A list cut short would show part of the course: draw it face by face instead.
        glDeleteLists(name, 1);
        if (split != 0)
            glDeleteLists(first, split);
        return;
    }

    list = name;
    parts = first;
    partCount = split;
    source = triangles;
    sourceCount = count;
}

void TerrainBatch::draw() const {
    if (list != 0)
        glCallList(list);
}

namespace scene {

void rebuildTerrain(const World& world) {
    gameBatch.build(world.getTriangles(), world.getTriangleCount());
    batchWorld = &world;
    batchSerial = world.getTerrainSerial();
}

const TerrainBatch& terrainBatch() {
    return gameBatch;
}

void setTerrainBatching(bool on) {
    batching = on;
}

bool drawTerrainBatch(const World& world) {
    if (!batching || &world != batchWorld || world.getTerrainSerial() != batchSerial ||
        !gameBatch.isBuiltFrom(world.getTriangles(), world.getTriangleCount()))
        return false;
    gameBatch.draw();
    return true;
}

} // namespace scene

#include "render/TerrainBatch.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "course/Triangle.h"
#include "physics/World.h"

namespace {

// Faces gathered per glDrawArrays while the list is compiled: bounds the temporary arrays
// (about 8 MB) whatever the terrain's size, and keeps every count far inside a GLsizei.
constexpr std::int32_t facesPerDraw = 65536;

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
    list = 0;
    source = nullptr;
    sourceCount = 0;
}

void TerrainBatch::build(Triangle* const* triangles, std::int32_t count) {
    release();
    if (triangles == nullptr || count <= 0)
        return;
    const GLuint name = glGenLists(1);
    if (name == 0)
        return; // no list to be had: the world keeps drawing face by face

    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glNewList(name, GL_COMPILE);
    // Only the diffuse colour follows the arrays' colours; ambient and emission keep what the
    // material had, as with one glMaterialfv of the diffuse colour per face.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, faceSpecular);
    glEnable(GL_COLOR_MATERIAL);

    std::vector<BatchVertex> vertices;
    vertices.reserve(3 * std::size_t(count < facesPerDraw ? count : facesPerDraw));
    bool haveNormal = false;
    Vector3 lastNormal;
    for (std::int32_t i = 0; i < count; ++i) {
        const Triangle& t = *triangles[i];
        if (!t.isDegenerate()) {
            if (!haveNormal) {
                // The faces so far take the caller's normal; from here on each carries one.
                compileDraw(vertices, false);
                vertices.clear();
                haveNormal = true;
            }
            lastNormal = t.normal();
        }
        const float* diffuse = t.getDiffuseColor();
        for (int j = 0; j < 3; ++j) {
            const Vector3& c = t.corner(j);
            vertices.push_back(BatchVertex{{c.x, c.y, c.z},
                                           {lastNormal.x, lastNormal.y, lastNormal.z},
                                           {diffuse[0], diffuse[1], diffuse[2], diffuse[3]}});
        }
        if (vertices.size() >= 3 * std::size_t(facesPerDraw)) {
            compileDraw(vertices, haveNormal);
            vertices.clear();
        }
    }
    compileDraw(vertices, haveNormal);

    // Leave the state the face-by-face loop leaves: tracking off, the last face's material,
    // its last corner colour and the last normal sent.
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE); // GL's initial mode
    const Triangle& last = *triangles[count - 1];
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, last.getDiffuseColor());
    const Vector3& lastColor = last.cornerColor(2);
    glColor3f(lastColor.x, lastColor.y, lastColor.z);
    if (haveNormal)
        glNormal3f(lastNormal.x, lastNormal.y, lastNormal.z);
    glEndList();
    glPopClientAttrib();
    if (glGetError() == GL_OUT_OF_MEMORY) {
        // A list cut short would show part of the course: draw it face by face instead.
        glDeleteLists(name, 1);
        return;
    }

    list = name;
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

#include "render/TerrainBatch.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "course/Triangle.h"
#include "physics/World.h"
#include "render/WorkerContexts.h"

namespace {

using BatchVertex = TerrainBatch::Vertex;

const GLfloat faceSpecular[4] = {0.8f, 0.8f, 0.8f, 1.0f};

TerrainBatch gameBatch;
bool batching = true;
// Read once, when the game first draws its terrain.
bool cullingFromEnvironment() {
    const char* value = std::getenv("FENLARK_TERRAIN_CULLING");
    return value == nullptr || std::strcmp(value, "0") != 0;
}
bool culling = cullingFromEnvironment();
// The world and terrain the game's batch pictures: a terrain installed without the hook, even
// one at the old one's address, is drawn face by face instead of from a stale picture.
const World* batchWorld = nullptr;
std::uint64_t batchSerial = 0;

Frustum::Box faceBox(const Triangle& t) {
    Frustum::Box box = Frustum::emptyBox();
    for (int j = 0; j < 3; ++j) {
        const Vector3& c = t.corner(j);
        Frustum::extend(box, c.x, c.y, c.z);
    }
    return box;
}

Frustum::Box joined(const Frustum::Box& a, const Frustum::Box& b) {
    Frustum::Box box = a;
    Frustum::extend(box, b.min[0], b.min[1], b.min[2]);
    Frustum::extend(box, b.max[0], b.max[1], b.max[2]);
    return box;
}

bool spans(const Frustum::Box& box, float extent) {
    for (int i = 0; i < 3; ++i)
        if (double(box.max[i]) - double(box.min[i]) > double(extent))
            return true;
    return false;
}

// One glDrawArrays of count vertices, into the open list or straight to the renderer.
// withNormals is false only for the faces ahead of the first one that has a normal: like the
// loop, they are lit by the normal current when they are drawn.
void drawVertices(const BatchVertex* vertices, std::size_t count, bool withNormals) {
    if (count == 0)
        return;
    const GLsizei stride = sizeof(BatchVertex);
    glVertexPointer(3, GL_FLOAT, stride, vertices->position);
    glColorPointer(4, GL_FLOAT, stride, vertices->color);
    if (withNormals) {
        glNormalPointer(GL_FLOAT, stride, vertices->normal);
        glEnableClientState(GL_NORMAL_ARRAY);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
}

// The corners of faces [first, end), three a face, lit as the face-by-face loop lights them
// when the faces before leave (normalSent, normal). Returns how many of the faces come
// before any face has sent a normal: those take the caller's normal.
std::int32_t gatherFaces(Triangle* const* triangles, std::int32_t first, std::int32_t end,
                         bool normalSent, Vector3 normal, std::vector<BatchVertex>& vertices) {
    vertices.clear();
    std::int32_t unlit = 0;
    for (std::int32_t i = first; i < end; ++i) {
        const Triangle& t = *triangles[i];
        if (!t.isDegenerate()) {
            normalSent = true;
            normal = t.normal();
        }
        if (!normalSent)
            ++unlit;
        const float* diffuse = t.getDiffuseColor();
        for (int j = 0; j < 3; ++j) {
            const Vector3& c = t.corner(j);
            vertices.push_back(BatchVertex{{c.x, c.y, c.z},
                                           {normal.x, normal.y, normal.z},
                                           {diffuse[0], diffuse[1], diffuse[2], diffuse[3]}});
        }
    }
    return unlit;
}

// Draws faces gathered by gatherFaces: the first unlit without normals, the rest with.
void drawFaces(const BatchVertex* vertices, std::int32_t faces, std::int32_t unlit) {
    drawVertices(vertices, 3 * std::size_t(unlit), false);
    drawVertices(vertices + 3 * std::size_t(unlit), 3 * std::size_t(faces - unlit), true);
}

// Sends faces [first, end) through vertex arrays, into the open list or straight to the
// renderer, starting from the normal the faces before them leave. The caller has the vertex
// and colour arrays enabled.
void sendFaces(Triangle* const* triangles, std::int32_t first, std::int32_t end, bool normalSent,
               Vector3 normal, std::vector<BatchVertex>& vertices) {
    const std::int32_t unlit = gatherFaces(triangles, first, end, normalSent, normal, vertices);
    drawFaces(vertices.data(), end - first, unlit);
}

// The boxes of each node of the level above: treeFanOut consecutive boxes to a node.
std::vector<Frustum::Box> joinedLevel(const std::vector<Frustum::Box>& below, std::size_t fanOut) {
    std::vector<Frustum::Box> level((below.size() + fanOut - 1) / fanOut, Frustum::emptyBox());
    for (std::size_t i = 0; i < below.size(); ++i) {
        Frustum::Box& box = level[i / fanOut];
        Frustum::extend(box, below[i].min[0], below[i].min[1], below[i].min[2]);
        Frustum::extend(box, below[i].max[0], below[i].max[1], below[i].max[2]);
    }
    return level;
}

} // namespace

TerrainBatch::~TerrainBatch() = default;

std::vector<TerrainBatch::Chunk> TerrainBatch::cutRuns(Triangle* const* triangles,
                                                       const Chunk& span, Cutting cutting,
                                                       std::size_t limit) {
    // Each run, once closed, joins the chunk before it or starts one: the chunks grow as the
    // faces are read, so a trial cut can stop as soon as it has too many.
    std::vector<Chunk> chunks;
    auto close = [&chunks, cutting](const Chunk& r) {
        if (!chunks.empty() && r.count < cutting.minFaces &&
            chunks.back().count + r.count <= facesPerChunk) {
            Chunk& before = chunks.back();
            const Frustum::Box both = joined(before.box, r.box);
            if (before.count < cutting.minFaces || !spans(both, 2.0f * cutting.extent)) {
                before.box = both;
                before.count += r.count;
                return;
            }
        }
        chunks.push_back(r);
    };
    // The normal the faces so far leave, for each run to start from.
    bool normalSent = span.normalSent;
    Vector3 normal = span.normal;
    Chunk run{Frustum::emptyBox(), span.first, 0, normalSent, normal};
    for (std::int32_t i = span.first; i < span.first + span.count; ++i) {
        const Triangle& t = *triangles[i];
        const Frustum::Box face = faceBox(t);
        const Frustum::Box grown = joined(run.box, face);
        if (run.count == facesPerChunk || (run.count > 0 && spans(grown, cutting.extent))) {
            close(run);
            if (chunks.size() > limit)
                return chunks;
            run = Chunk{face, i, 1, normalSent, normal};
        } else {
            run.box = grown;
            ++run.count;
        }
        if (!t.isDegenerate()) {
            normalSent = true;
            normal = t.normal();
        }
    }
    close(run);
    return chunks;
}

TerrainBatch::Cutting TerrainBatch::gameCutting(Triangle* const* triangles, std::int32_t count,
                                                std::int32_t budget) {
    Cutting cutting{chunkExtent, minFacesPerChunk};
    if (triangles == nullptr || count <= 0)
        return cutting;
    while (cutting.extent < maxChunkExtent &&
           cutRuns(triangles, count, cutting, std::size_t(budget)).size() > std::size_t(budget))
        cutting.extent *= 2.0f;
    return cutting;
}

std::vector<TerrainBatch::Run> TerrainBatch::gameRuns(Triangle* const* triangles,
                                                      std::int32_t count, std::int32_t budget) {
    std::vector<Run> runs;
    if (triangles == nullptr || count <= 0)
        return runs;
    const std::vector<Chunk> chunks =
        cutRuns(triangles, count, gameCutting(triangles, count, budget));
    runs.reserve(chunks.size());
    for (const Chunk& c : chunks)
        runs.push_back(Run{c.box, c.first, c.count});
    return runs;
}

void TerrainBatch::release() {
    if (firstList != 0)
        glDeleteLists(firstList, GLsizei(chunks.size()));
    firstList = 0;
    chunks.clear();
    piecesOf.clear();
    cutChunks = 0;
    cutPieces = 0;
    cornerFaces = 0;
    tree.clear();
    haveNormal = false;
    source = nullptr;
    sourceCount = 0;
    threads = 0;
    lastChunks = 0;
    lastFaces = 0;
    lastPieced = 0;
}

void TerrainBatch::build(Triangle* const* triangles, std::int32_t count, Cutting cutting) {
    release();
    if (triangles == nullptr || count <= 0)
        return;

    // The runs first, so that their lists can be named in one range.
    std::vector<Chunk> runs = cutRuns(triangles, count, cutting);

    const GLuint names = glGenLists(GLsizei(runs.size()));
    if (names == 0)
        return; // no lists to be had: the world keeps drawing face by face

    std::atomic<bool> outOfMemory{false};
    auto compile = [&](std::size_t k) {
        if (outOfMemory)
            return;
        // Each thread keeps its own room for one chunk's corners.
        static thread_local std::vector<BatchVertex> vertices;
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glNewList(names + GLuint(k), GL_COMPILE);
        try {
            // Known up front, each chunk compiles on its own, on whichever thread takes it.
            const Chunk& run = runs[k];
            sendFaces(triangles, run.first, run.first + run.count, run.normalSent, run.normal,
                      vertices);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        glEndList();
        glPopClientAttrib();
        // A list cut short would show part of the course: draw it face by face instead.
        if (glGetError() == GL_OUT_OF_MEMORY)
            outOfMemory = true;
    };
    std::size_t compiledOn = 1;
    if (count >= parallelFrom) {
        compiledOn = render::runWithSharedLists(runs.size(), compile);
    } else {
        for (std::size_t k = 0; k < runs.size() && !outOfMemory; ++k)
            compile(k);
    }
    // The tree over the chunks, and room to note each chunk's pieces once they are cut.
    std::vector<std::vector<Frustum::Box>> levels;
    std::vector<CutChunk> noPieces;
    if (!outOfMemory) {
        try {
            noPieces.resize(runs.size());
            levels.emplace_back();
            levels.back().reserve(runs.size());
            for (const Chunk& c : runs)
                levels.back().push_back(c.box);
            while (levels.back().size() > 1)
                levels.push_back(joinedLevel(levels.back(), treeFanOut));
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    }
    if (outOfMemory) {
        glDeleteLists(names, GLsizei(runs.size()));
        return;
    }

    firstList = names;
    chunks = std::move(runs);
    piecesOf = std::move(noPieces);
    tree = std::move(levels);
    const Triangle& last = *triangles[count - 1];
    for (int i = 0; i < 4; ++i)
        lastDiffuse[i] = last.getDiffuseColor()[i];
    lastColor = last.cornerColor(2);
    // What the last face leaves, by the same rule as each chunk's start.
    const Triangle* lastWithNormal = nullptr;
    for (std::int32_t i = count - 1; i >= chunks.back().first && !lastWithNormal; --i)
        if (!triangles[i]->isDegenerate())
            lastWithNormal = triangles[i];
    haveNormal = lastWithNormal != nullptr || chunks.back().normalSent;
    lastNormal = lastWithNormal ? lastWithNormal->normal() : chunks.back().normal;
    threads = compiledOn;
    source = triangles;
    sourceCount = count;
}

void TerrainBatch::drawChunk(std::size_t k) const {
    glCallList(firstList + GLuint(k));
    ++lastChunks;
    lastFaces += chunks[k].count;
}

const TerrainBatch::CutChunk* TerrainBatch::cutChunk(std::size_t k) const {
    CutChunk& cut = piecesOf[k];
    if (cut.pieces.empty()) {
        const Chunk& chunk = chunks[k];
        try {
            cut.pieces = cutRuns(source, chunk, Cutting{pieceExtent, 1});
        } catch (const std::bad_alloc&) {
            cut.pieces.clear();
            return nullptr;
        }
        ++cutChunks;
        cutPieces += std::int64_t(cut.pieces.size());
        // Its corners too while the budget lasts, so that a frame reads none of the faces.
        if (cornerFaces + chunk.count <= cornerLimit) {
            try {
                cut.unlitFaces = gatherFaces(source, chunk.first, chunk.first + chunk.count,
                                             chunk.normalSent, chunk.normal, cut.corners);
                cornerFaces += chunk.count;
            } catch (const std::bad_alloc&) {
                std::vector<Vertex>().swap(cut.corners);
            }
        }
    }
    return &cut;
}

void TerrainBatch::drawPieces(std::size_t k, const Frustum& view) const {
    const Chunk& chunk = chunks[k];
    const CutChunk* cut = cutChunk(k);
    std::vector<bool>& inView = scratchInView;
    // Room for every corner of the chunk up front, so that nothing fails once faces go out.
    try {
        if (cut != nullptr) {
            if (cut->corners.empty())
                scratch.reserve(3 * std::size_t(chunk.count));
            inView.assign(cut->pieces.size(), false);
        }
    } catch (const std::bad_alloc&) {
        cut = nullptr;
    }
    if (cut == nullptr) {
        drawChunk(k); // the same faces, and more of them
        return;
    }
    const std::vector<Chunk>& pieces = cut->pieces;
    std::size_t seen = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p)
        if (!view.excludes(pieces[p].box)) {
            inView[p] = true;
            ++seen;
        }
    if (seen == 0)
        return;
    if (seen == pieces.size()) {
        drawChunk(k); // every piece in view: the list holds the same faces
        return;
    }
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (std::size_t p = 0; p < pieces.size();) {
        if (!inView[p]) {
            ++p;
            continue;
        }
        // Pieces in view one after the other are consecutive faces: one draw for them all.
        const Chunk& from = pieces[p];
        std::int32_t faces = 0;
        for (; p < pieces.size() && inView[p]; ++p)
            faces += pieces[p].count;
        if (cut->corners.empty()) {
            sendFaces(source, from.first, from.first + faces, from.normalSent, from.normal,
                      scratch);
        } else {
            // The chunk's own corners from this face on; those ahead of the chunk's first
            // normal stay unlit, as in the list.
            const std::int32_t offset = from.first - chunk.first;
            const std::int32_t unlit = std::clamp(cut->unlitFaces - offset, 0, faces);
            drawFaces(cut->corners.data() + 3 * std::size_t(offset), faces, unlit);
        }
        lastFaces += faces;
    }
    glPopClientAttrib();
    ++lastChunks;
    ++lastPieced;
}

void TerrainBatch::drawNode(std::size_t level, std::size_t index, const Frustum& view) const {
    const Frustum::Box& box = tree[level][index];
    if (view.excludes(box))
        return;
    // The chunks under this node: [first, end).
    std::size_t span = 1;
    for (std::size_t l = 0; l < level; ++l)
        span *= treeFanOut;
    const std::size_t first = index * span;
    const std::size_t end = std::min(chunks.size(), first + span);
    if (view.contains(box)) {
        for (std::size_t k = first; k < end; ++k)
            drawChunk(k);
        return;
    }
    if (level == 0) {
        drawPieces(index, view);
        return;
    }
    const std::size_t below = tree[level - 1].size();
    for (std::size_t c = index * treeFanOut; c < below && c < (index + 1) * treeFanOut; ++c)
        drawNode(level - 1, c, view);
}

void TerrainBatch::draw(bool cull) const {
    lastChunks = 0;
    lastFaces = 0;
    lastPieced = 0;
    if (firstList == 0)
        return;
    Frustum view;
    if (cull) {
        GLfloat projection[16], modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        view = Frustum::fromMatrices(projection, modelview);
    }
    lastView = view;
    lastCulled = cull;

    // Only the diffuse colour follows the arrays' colours; ambient and emission keep what the
    // material had, as with one glMaterialfv of the diffuse colour per face.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, faceSpecular);
    glEnable(GL_COLOR_MATERIAL);
    if (cull) {
        // The tree walks its nodes in order, so the chunks and pieces go out in the course's.
        drawNode(tree.size() - 1, 0, view);
    } else {
        for (std::size_t k = 0; k < chunks.size(); ++k)
            drawChunk(k);
    }
    // Leave the state the face-by-face loop leaves, also when every chunk was out of view:
    // tracking off, the last face's material, its last corner colour and the last normal sent.
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE); // GL's initial mode
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, lastDiffuse);
    glColor3f(lastColor.x, lastColor.y, lastColor.z);
    if (haveNormal)
        glNormal3f(lastNormal.x, lastNormal.y, lastNormal.z);
}

std::int64_t TerrainBatch::facesInView(Triangle* const* triangles, std::int32_t count) const {
    if (!lastCulled)
        return -1;
    return facesInside(lastView, triangles, count);
}

std::int64_t TerrainBatch::facesInside(const Frustum& view, Triangle* const* triangles,
                                       std::int32_t count) {
    std::int64_t seen = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (triangles == nullptr || triangles[i] == nullptr)
            continue;
        Frustum::Box box = Frustum::emptyBox();
        for (int j = 0; j < 3; ++j) {
            const Vector3 c = triangles[i]->corner(j);
            Frustum::extend(box, c.x, c.y, c.z);
        }
        if (!view.excludes(box))
            ++seen;
    }
    return seen;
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

void setTerrainCulling(bool on) {
    culling = on;
}

bool drawTerrainBatch(const World& world) {
    if (!batching || &world != batchWorld || world.getTerrainSerial() != batchSerial ||
        !gameBatch.isBuiltFrom(world.getTriangles(), world.getTriangleCount()))
        return false;
    gameBatch.draw(culling);
    return true;
}

} // namespace scene

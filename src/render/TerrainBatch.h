// TerrainBatch: the terrain compiled once per level into display lists, one for each chunk of
// faces, so that a frame draws it with one call a chunk in view instead of one glBegin/glEnd
// pair and two material calls per triangle, and skips the chunks wholly outside the view.
//
// A chunk is a run of consecutive faces in the course's own order, cut where the run would
// pass facesPerChunk faces or where its box would grow beyond chunkExtent along an axis. A
// course laid out row by row (as generated grids are) thus falls into short strips. A run of
// fewer than minFacesPerChunk faces (a row's last few squares, large walls, faces scattered
// over the course) joins the run before it when their box together stays within twice the
// extent or when that one is short too: that bounds the chunks, and so the box tests and
// list calls of a frame, to about two for every minFacesPerChunk faces. On a large course
// the game's cut widens the extent (doubling it, up to maxChunkExtent) until the chunks are
// at most chunkBudget: each list has a fixed cost to compile, which at a million faces in
// short strips would dominate the time to the first frame, while longer strips still leave
// out most of a large course outside the view. Keeping the runs in
// the course's order keeps the picture: the chunks drawn go out in that order, so the faces
// drawn are the faces of the full course, in their order, less those that lie wholly outside
// the view volume and would give no pixel. Where two faces tie in depth (coplanar copies,
// faces meeting), the first in the course still wins, as when every face is drawn.
//
// The batch shows the same picture as drawing triangle by triangle (Triangle::draw): every
// face keeps its own normal and its own diffuse colour (sent per vertex, with colour-material
// tracking of the diffuse colour switched on only while the faces are drawn), the same 0.8 grey
// specular, and the faces go out in the same order. It also leaves the GL state as the
// triangle-by-triangle loop does, whatever was culled: the material is the last face's, the
// current colour its last corner colour and the current normal the last normal a face sent,
// so the cup marker drawn in the next frame is lit the same way. A degenerate face sends no
// normal there; here it takes the normal current at that point.
//
// A frame finds the chunks in view through a tree over them: each node holds the box of a run
// of consecutive chunks (eight to a node, level by level), so the far parts of a course are left
// out a node at a time, and a node wholly inside the view has all its chunks drawn untested.
// A chunk that straddles the view's edge is not drawn whole from its list: it is cut further
// into short pieces (runs of at most pieceExtent, kept as boxes and face ranges, not as lists),
// and the frame sends only its pieces that are not wholly outside, from the faces themselves
// through vertex arrays, in the course's order. A chunk is cut the first time a frame finds it
// straddling and its pieces are kept, so start-up pays nothing for them and only the chunks
// near the views seen hold any. The lists thus stay few (start-up compiles each one) while the
// faces drawn beyond the view's edges are those of short pieces. A piece sends the same
// vertices a list holds, through the same pipeline, so the picture is the same whichever way a
// face goes; a chunk whose pieces are all in view, or that has no memory for its pieces, is
// drawn from its list.
//
// The game keeps one batch: commands install scene::rebuildTerrain as the world's
// terrainChanged hook, and World::draw uses the batch only while it was built from that
// world's current triangles, falling back to the loop otherwise. All calls need the window's
// GL context to be current.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Vector3.h"
#include "render/Frustum.h"

class Triangle;
class World;

class TerrainBatch {
public:
    // At most this many faces a chunk: bounds the temporary arrays of a compile (about 0.5 MB).
    static constexpr std::int32_t facesPerChunk = 4096;
    // World units a chunk may span along x, y or z (a face larger than that is a chunk alone).
    static constexpr float chunkExtent = 8.0f;
    // A run shorter than this joins its neighbour (see above).
    static constexpr std::int32_t minFacesPerChunk = 16;
    // The game's cut keeps to this many chunks where widening the extent, up to
    // maxChunkExtent, gets it there.
    static constexpr std::int32_t chunkBudget = 8192;
    static constexpr float maxChunkExtent = 64.0f;
    // From this many faces on, the chunks compile on several threads: fewer would not repay
    // the threads and their contexts.
    static constexpr std::int32_t parallelFrom = 20000;
    // World units a piece of a chunk may span: the faces a frame draws beyond the view's edge
    // are within about this of it. Short pieces are not joined: a piece is only a box tested
    // in a frame, and pieces in view one after the other still go out in one draw.
    static constexpr float pieceExtent = 2.0f;
    // The most faces whose corners the cut chunks keep (40 bytes a corner: about 16 MB), so
    // that a frame sends their pieces without reading the faces; chunks cut beyond it gather
    // their pieces' corners from the faces each frame.
    static constexpr std::int64_t cornerBudget = 131072;
    // The child nodes of one node of the tree over the chunks.
    static constexpr std::size_t treeFanOut = 8;

    TerrainBatch() = default;
    // A batch whose cut chunks keep the corners of at most this many faces (tests: 0 sends
    // every piece from the faces).
    explicit TerrainBatch(std::int64_t cornerFaceLimit) : cornerLimit(cornerFaceLimit) {}
    ~TerrainBatch(); // leaves the lists to the context: the process ends with it
    TerrainBatch(const TerrainBatch&) = delete;
    TerrainBatch& operator=(const TerrainBatch&) = delete;

    // How a course is cut into chunks: the most a run may span (world units), and the
    // faces below which a run joins its neighbour.
    struct Cutting {
        float extent;
        std::int32_t minFaces;
    };

    // Compiles the faces into new display lists and deletes the ones they replace. An empty
    // terrain, or one the GL has no memory for, gets no list: the world then draws it face by
    // face. The game cuts as gameCutting says; tests cut finer.
    void build(Triangle* const* triangles, std::int32_t count) {
        build(triangles, count, gameCutting(triangles, count));
    }
    void build(Triangle* const* triangles, std::int32_t count, Cutting cutting);
    // The game's cut of these faces: chunkExtent and minFacesPerChunk, the extent doubled
    // while the course would fall into more than budget chunks and it is below
    // maxChunkExtent.
    static Cutting gameCutting(Triangle* const* triangles, std::int32_t count,
                               std::int32_t budget = chunkBudget);
    // A run of consecutive faces and the box around their corners.
    struct Run {
        Frustum::Box box;
        std::int32_t first;
        std::int32_t count;
    };
    // The chunks the game's cut makes of these faces, for another picture of the terrain
    // that culls as the batch does.
    static std::vector<Run> gameRuns(Triangle* const* triangles, std::int32_t count,
                                     std::int32_t budget = chunkBudget);
    // Of the count triangles, those whose own box the view does not exclude.
    static std::int64_t facesInside(const Frustum& view, Triangle* const* triangles,
                                    std::int32_t count);
    void release();
    // Draws the compiled faces; nothing when there is no list. With cull, the chunks wholly
    // outside the view of the current projection and modelview matrices are left out.
    void draw(bool cull = true) const;
    // One corner as the vertex arrays send it: position, normal, diffuse colour (red, green,
    // blue, alpha), interleaved.
    struct Vertex {
        float position[3];
        float normal[3];
        float color[4];
    };

    // Whether this batch is a picture of exactly these triangles.
    bool isBuiltFrom(Triangle* const* triangles, std::int32_t count) const {
        return firstList != 0 && triangles == source && count == sourceCount;
    }
    // The first of the batch's lists (their names run on from it), 0 when there is none.
    unsigned int displayList() const { return firstList; }
    std::int32_t chunkCount() const { return std::int32_t(chunks.size()); }
    // The threads that compiled the lists of the last build (1 for a small course).
    std::size_t compileThreads() const { return threads; }
    // What the last draw sent: chunks (whole or in part) and the faces sent, and of those the
    // chunks sent in pieces.
    std::int32_t drawnChunks() const { return lastChunks; }
    std::int64_t drawnFaces() const { return lastFaces; }
    // Of the count triangles, those whose own box the last culled draw's view did not exclude
    // (a test of every face, for measuring how close the chunks come to the view); -1 when
    // the last draw was not culled.
    std::int64_t facesInView(Triangle* const* triangles, std::int32_t count) const;
    std::int32_t piecedChunks() const { return lastPieced; }
    // The chunks cut into pieces so far (each the first time it straddled the view's edge),
    // and the pieces they were cut into.
    std::int32_t chunksCut() const { return cutChunks; }
    std::int64_t pieceCount() const { return cutPieces; }
    // The faces whose corners the cut chunks keep.
    std::int64_t keptCornerFaces() const { return cornerFaces; }

private:
    struct Chunk {
        Frustum::Box box; // of the faces' corners, world units
        std::int32_t first;
        std::int32_t count;
        // What the faces before this chunk leave, as the face-by-face loop has it when it
        // reaches the first: whether one of them sent a normal, and the last one sent.
        bool normalSent;
        Vector3 normal;
    };
    // The chunks of a course: consecutive runs, cut and joined as described above. With a
    // limit, the cut stops once it has more chunks than that (a trial cut's early answer).
    static std::vector<Chunk> cutRuns(Triangle* const* triangles, std::int32_t count,
                                      Cutting cutting, std::size_t limit = SIZE_MAX) {
        return cutRuns(triangles, Chunk{Frustum::emptyBox(), 0, count, false, Vector3()}, cutting,
                       limit);
    }
    // The same over the faces of one run, starting from the normal its faces start from.
    static std::vector<Chunk> cutRuns(Triangle* const* triangles, const Chunk& span,
                                      Cutting cutting, std::size_t limit = SIZE_MAX);
    // A chunk once cut: its pieces, and while cornerBudget lasts its corners as the vertex
    // arrays send them (three a face, from the chunk's first face), of which the first
    // unlitFaces faces come before any face of the course sent a normal.
    struct CutChunk {
        std::vector<Chunk> pieces;
        std::vector<Vertex> corners;
        std::int32_t unlitFaces = 0;
    };
    // Chunk k cut, the first time it is asked for, and kept; null when there is no memory for
    // its pieces.
    const CutChunk* cutChunk(std::size_t k) const;
    // Draws chunk k's pieces that the view does not exclude (the whole list when all are in
    // view, or when the pieces cannot be had).
    void drawPieces(std::size_t k, const Frustum& view) const;
    // Draws what is in view of the chunks under the tree's node (level, index).
    void drawNode(std::size_t level, std::size_t index, const Frustum& view) const;
    void drawChunk(std::size_t k) const;

    unsigned int firstList = 0;
    std::vector<Chunk> chunks;
    // The pieces of each chunk, empty until a frame first finds it straddling the view's edge.
    mutable std::vector<CutChunk> piecesOf;
    mutable std::int32_t cutChunks = 0;
    mutable std::int64_t cutPieces = 0;
    mutable std::int64_t cornerFaces = 0; // faces whose corners the cut chunks keep
    std::int64_t cornerLimit = cornerBudget;
    // tree[0] holds the chunks' boxes; tree[l + 1][i] the box of tree[l][8i .. 8i + 7].
    std::vector<std::vector<Frustum::Box>> tree;
    // The state the face-by-face loop leaves: the last face's diffuse colour, its last corner
    // colour, and the last normal any face sent (when one did).
    float lastDiffuse[4] = {};
    Vector3 lastColor;
    Vector3 lastNormal;
    bool haveNormal = false;
    Triangle* const* source = nullptr; // not owned; only compared
    std::int32_t sourceCount = 0;
    std::size_t threads = 0;
    mutable std::int32_t lastChunks = 0;
    mutable std::int64_t lastFaces = 0;
    mutable Frustum lastView;
    mutable bool lastCulled = false;
    mutable std::int32_t lastPieced = 0;
    mutable std::vector<Vertex> scratch;     // the corners of the pieces a frame sends
    mutable std::vector<bool> scratchInView; // of one chunk's pieces, those in view
};

namespace scene {

// The world's terrainChanged hook: rebuilds the game's batch from the world's triangles.
void rebuildTerrain(const World& world);
// The game's batch, for tests and benchmarks.
const TerrainBatch& terrainBatch();
// With batching off, World::draw draws triangle by triangle (the reference picture and the
// benchmarks' baseline). On by default.
void setTerrainBatching(bool on);
// With culling off, the batch draws every chunk. On by default, unless the environment
// variable FENLARK_TERRAIN_CULLING is 0 when the game starts (for measuring the frame rate
// without it).
void setTerrainCulling(bool on);
// Draws world's terrain from the batch when it is current for world; false when it is not,
// and the caller draws triangle by triangle.
bool drawTerrainBatch(const World& world);

} // namespace scene

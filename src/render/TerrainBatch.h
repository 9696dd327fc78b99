// TerrainBatch: the terrain compiled once per level into one display list, so that a frame
// draws it with a single call instead of one glBegin/glEnd pair and two material calls per
// triangle.
//
// The batch shows the same picture as drawing triangle by triangle (Triangle::draw): every
// face keeps its own normal and its own diffuse colour (sent per vertex, with colour-material
// tracking of the diffuse colour switched on only while the faces are drawn), the same 0.8 grey
// specular, and the faces go out in the same order. It also leaves the GL state as the
// triangle-by-triangle loop does: the material is the last face's, the current colour its last
// corner colour and the current normal the last normal a face sent, so the cup marker drawn
// in the next frame is lit the same way. A degenerate face sends no normal there; here it
// takes the normal current at that point.
//
// The game keeps one batch: commands install scene::rebuildTerrain as the world's
// terrainChanged hook, and World::draw uses the batch only while it was built from that
// world's current triangles, falling back to the loop otherwise. All calls need the window's
// GL context to be current.
#pragma once

#include <cstdint>

class Triangle;
class World;

class TerrainBatch {
public:
    TerrainBatch() = default;
    ~TerrainBatch(); // leaves the list to the context: the process ends with it
    TerrainBatch(const TerrainBatch&) = delete;
    TerrainBatch& operator=(const TerrainBatch&) = delete;

    // Compiles the faces into a new display list and deletes the one it replaces. An empty
    // terrain, or one the GL has no memory for, gets no list: the world then draws it face by
    // face.
    void build(Triangle* const* triangles, std::int32_t count);
    void release();
    // Draws the compiled faces; nothing when there is no list.
    void draw() const;

    // Whether this batch is a picture of exactly these triangles.
    bool isBuiltFrom(Triangle* const* triangles, std::int32_t count) const {
        return list != 0 && triangles == source && count == sourceCount;
    }
    unsigned int displayList() const { return list; }

private:
    unsigned int list = 0;
    // A large terrain's faces, compiled in parts on several threads; list calls them in order.
    unsigned int parts = 0; // the first part's list
    int partCount = 0;
    Triangle* const* source = nullptr; // not owned; only compared
    std::int32_t sourceCount = 0;
};

namespace scene {

// The world's terrainChanged hook: rebuilds the game's batch from the world's triangles.
void rebuildTerrain(const World& world);
// The game's batch, for tests and benchmarks.
const TerrainBatch& terrainBatch();
// With batching off, World::draw draws triangle by triangle (the reference picture and the
// benchmarks' baseline). On by default.
void setTerrainBatching(bool on);
// Draws world's terrain from the batch when it is current for world; false when it is not,
// and the caller draws triangle by triangle.
bool drawTerrainBatch(const World& world);

} // namespace scene

// CourseLook: the course drawn as a place, for a round and a hole named on the command line
// (the single hole keeps its plain picture and never calls this). A sun fixed in the world
// with soft ambient light, each face lit by its own normal; grass with mown stripes, walls as
// timber, grey blocks as stone, all tinted by each face's own colour; a thin dark line along
// the creases where neighbouring faces meet at a marked angle; a sky that fades from the
// horizon up, rough ground around the course, and on a hole that can be left, water below its
// edge that splashes when the ball falls in; the cup as a lined hole and the flag on its pin
// with the hole's number, lifted out when the ball comes near.
//
// The water and the flag move only while something else does (the ball, the camera, the aim):
// advance() is told so each frame, and animating() says whether the picture is still changing
// on its own, so that a frame loop may stop drawing once it is false.
//
// The terrain is compiled into buffers when the hole changes (prepare): its corners, each
// with its lit colour worked out then, and its faces as three corners each, so that the
// software renderer transforms a corner shared by several faces once. The faces lie in the
// order of one list of every face, material by material, each material's faces cut as the
// terrain batch cuts the course into chunks and each chunk into pieces of a few faces: a frame
// leaves out the chunks and then the pieces wholly outside its view, and draws the rest in
// that order, those that follow each other in one call. Every draw call leaves the GL state as
// it found it. World units, seconds. Needs the window's GL context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Vector3.h"
#include "render/Frustum.h"

class World;

// Whether a hole's text promises a hazard (a "# promise hazard ..." comment line in the first
// column): such a hole can be left, and gets water below its edge.
bool promisesHazard(std::string_view levelText);

class CourseLook {
public:
    // How long the water and the flag keep moving after the last thing that moved, seconds;
    // over the last fadeSeconds of it their movement dies away, so the picture settles.
    static constexpr double settleSeconds = 3.0;
    static constexpr double fadeSeconds = 1.0;
    // The flag lifts out while the ball's centre is within this many units of the cup (level).
    static constexpr float liftDistance = 3.0f;
    static constexpr float liftHeight = 2.2f;  // how far it rises out, world units
    static constexpr double liftSeconds = 0.6; // to lift out or drop back fully
    // Faces meeting at more than this angle (degrees) show a crease line.
    static constexpr double creaseDegrees = 6.0;
    // The water's surface lies this far below the course's lowest point.
    static constexpr float waterDrop = 0.35f;
    static constexpr double splashSeconds = 1.2;

    CourseLook() = default;
    CourseLook(const CourseLook&) = delete;
    CourseLook& operator=(const CourseLook&) = delete;

    // The look's light in the current GL state: a sun fixed in the world (set it after the
    // camera's view) and a soft ambient light, the current colour tracked as each face's own.
    static void useSunLight();
    // The colour that light gives a face of colour c (each part 0 to 1) turned to n: the
    // ambient light on it plus the sun's as far as the face turns toward it, each part at most
    // 1, as the fixed lighting works it out at a corner. The terrain takes its corners' colours
    // from it once when it is compiled, rather than having them lit in every frame.
    static void sunLit(const float* c, Vector3 n, float* out);

    // Chosen once by the program: on for the new modes only.
    void setEnabled(bool on) { on_ = on; }
    bool enabled() const { return on_; }

    // Multisampling: whether the window has samples (told once it is open) and whether the
    // player wants it; it is on only when both hold. Needs the context. Switched off here the
    // edges are no longer smoothed, but a window opened with samples still pays for them at
    // every swap: a window opened without them (FENLARK_ANTIALIAS=0) does not.
    void setSamplesAvailable(bool available);
    void setAntialias(bool on);
    bool antialiasing() const { return samples_ && antialias_; }
    bool samplesAvailable() const { return samples_; }

    // The hole the world now holds: its terrain compiled, its creases found, the water
    // placed when hazard, the flag numbered. Call again whenever the terrain changes.
    void prepare(const World& world, bool hazard, int holeNumber);
    // Whether prepare was last called for exactly this terrain.
    bool preparedFor(const World& world) const;
    // The number the flag shows; a round may count its next hole after the terrain changed.
    void setHoleNumber(int number) { number_ = number; }
    bool hasWater() const { return water_; }
    float waterLevel() const { return waterY_; }
    std::size_t creaseCount() const { return creases_.size() / 6; }
    // The terrain's faces the last drawWorld drew, and of the world's faces those inside its
    // view (-1 before the first), for the frame report.
    std::int64_t drawnFaces() const { return drawnFaces_; }
    std::int64_t facesInView(const World& world) const;
    // With culling off every chunk is drawn (for comparing the pictures); on by default.
    void setCulling(bool on) { culling_ = on; }

    // The frame's time (seconds, any fixed origin) and whether anything else moved in it.
    // Moves the water and the flag, notices the ball falling into the water; true when the
    // ball splashed into it this frame.
    bool advance(double now, bool somethingMoved, Vector3 ball);
    bool animating() const;
    // The flag's lift, 0 (on its pin) to 1 (out of the cup).
    float flagLift() const { return lift_; }

    // After the camera's view is set, before anything else of the scene: the sky around the
    // eye, the ground beyond the course and the water.
    void drawBackdrop(Vector3 eye) const;
    // The world's ball and terrain, the cup and the flag, in the look (in place of World::draw).
    void drawWorld(const World& world, Vector3 eye) const;

private:
    void findCreases(const World& world);
    void compileTerrain(const World& world, float lowest, float heightRange);
    void releaseTerrain();
    void drawTee(const World& world) const;
    void drawCup(const World& world, Vector3 eye) const;
    void drawFlag(const World& world, Vector3 eye) const;
    void drawSplash() const;
    void ensureTextures() const;

    bool on_ = false;
    bool samples_ = false;
    bool antialias_ = true;

    const World* world_ = nullptr;
    std::uint64_t serial_ = 0;
    // A material's faces in one chunk of the course, by material, then in the course's order,
    // and its pieces (pieces_[firstPiece] on).
    struct TerrainPart {
        Frustum::Box box;
        int material;
        std::int32_t faces;
        std::uint32_t firstPiece;
        std::uint32_t pieceCount;
    };
    // Up to facesPerPiece of a part's faces, following each other in the index buffer. Small
    // enough that the faces drawn outside the view stay few, large enough that the boxes tested
    // a frame do too.
    static constexpr std::uint32_t facesPerPiece = 16;
    struct Piece {
        Frustum::Box box;
        std::uint32_t firstIndex;
        std::uint32_t indexCount;
    };
    std::vector<TerrainPart> parts_;
    std::vector<Piece> pieces_;
    unsigned int buffers_[2] = {0, 0}; // the corners, and the faces' corners
    mutable std::int64_t drawnFaces_ = 0;
    mutable Frustum lastView_;
    mutable bool viewSeen_ = false;
    bool culling_ = true;
    std::vector<float> creases_;  // segments: x0 y0 z0 x1 y1 z1 each
    float box_[4] = {0, 0, 0, 0}; // the course's extent: min x, min z, max x, max z
    float lowest_ = 0.0f;
    bool water_ = false;
    float waterY_ = 0.0f;
    int number_ = 1;

    double now_ = 0.0;
    double last_ = 0.0;       // time of the last advance
    double lastMoved_ = -1e9; // time something last moved
    double phase_ = 0.0;      // the water's and the cloth's wave, advanced only while moving
    float amplitude_ = 0.0f;  // of the wave: 1 while things move, dying away to 0 after
    float lift_ = 0.0f;
    float liftGoal_ = 0.0f;
    bool started_ = false;
    float ballY_ = 0.0f;
    double splashAt_ = -1e9;
    Vector3 splash_;

    mutable unsigned int textures_[4] = {0, 0, 0, 0}; // grass, timber, stone, mat
};

// Small scenes for the physics tests: a level built straight from corner triples (no file),
// and a world around a ball with the pacing wait left out, the game's rules applied after
// each step and the hooks recorded.
#pragma once

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "course/Level.h"
#include "course/Triangle.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/PlayRules.h"

// Vectors in failure messages as (x, y, z) with every digit that matters.
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << std::hexfloat << "(" << v.x << ", " << v.y << ", " << v.z << ")" << std::defaultfloat;
}

namespace scene {

using Face = std::array<Vector3, 3>;

// A level whose triangles are the given faces, in order; the world takes them over.
inline Level makeLevel(const std::vector<Face>& faces, Vector3 tee = Vector3(),
                       Vector3 hole = Vector3(100.0f, 0.0f, 100.0f)) {
    Level level;
    level.triangleCount = std::int32_t(faces.size());
    level.triangles = new Triangle*[faces.size()];
    for (std::size_t i = 0; i < faces.size(); ++i) {
        level.triangles[i] = new Triangle(faces[i][0], faces[i][1], faces[i][2]);
        level.triangles[i]->setDiffuseColor(0.2f, 0.8f, 0.2f, 1.0f);
    }
    level.teePosition = tee;
    level.holePosition = hole;
    for (const Face& f : faces)
        for (const Vector3& c : f)
            if (c.y < level.lowestHeight)
                level.lowestHeight = c.y;
    return level;
}

// The square -s..s in x and z at height y, two faces whose playing side is up.
inline std::vector<Face> floorSquare(float s, float y = 0.0f) {
    const Vector3 a(-s, y, -s), b(s, y, -s), c(s, y, s), d(-s, y, s);
    return {Face{a, b, c}, Face{a, c, d}};
}

// Every call the world and the rules make to the program, printed on standard output so that
// a captured stdout shows them in order among the game's own console lines.
inline WorldHooks printingHooks() {
    WorldHooks h;
    h.buildBallModel = [](Ball&) { std::cout << "[ball model]" << std::endl; };
    return h;
}
inline RulesHooks printingRulesHooks() {
    RulesHooks h;
    h.playSound = [](const char* f) { std::cout << "[sound " << f << "]" << std::endl; };
    h.restartAfterWin = [] { std::cout << "[reset]" << std::endl; };
    return h;
}

struct Table {
    Ball ball;
    World world;
    PlayRules rules;

    explicit Table(float radius = fenlark::ballRadius)
        : ball(Vector3(), Vector3(), radius), world(&ball) {
        world.setPacing(false);
    }

    // One frame of play as the game loop takes it: the step, then the rules. Returns the
    // end the rules gave the stroke, if any.
    std::optional<StrokeEnd> step() { return Stroke::frameStep(world, rules).ruled; }
};

} // namespace scene

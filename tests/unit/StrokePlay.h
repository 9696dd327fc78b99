// A hole played on a real world exactly as the game's frame loop and mouse play it: one
// step of 1/30 s a frame, the club's swing while the ball lies at rest (the backswing
// growing while the button is held, the forward swing after the release, the strike at
// impact), the stroke counted at the release, and the rules of play as the world applies
// them (the cup, the penalty, the hooks recorded). The shot aids are checked against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SceneSupport.h"
#include "ShippedHoles.h"

#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Club.h"
#include "play/HoverTextList.h"
#include "play/PlayRules.h"
#include "play/Scorecard.h"
#include "play/Stroke.h"
#include "play/aids/ShotSimulator.h"

inline void PrintTo(StrokeEnd e, std::ostream* os) {
    *os << strokeEndName(e);
}
inline void PrintTo(std::optional<StrokeEnd> e, std::ostream* os) {
    *os << (e ? strokeEndName(*e) : "no end");
}

namespace strokeplay {

// The game's ball: dropped onto the tee, radius 0.3.
constexpr float ballRadius = 0.3f;
// Settling on the tee or after a stroke never takes this long on the shipped holes.
constexpr int settleFrames = 3000;

// A small deterministic generator, the same sequence on every build and library.
struct Seeded {
    std::uint64_t s;
    explicit Seeded(std::uint64_t seed) : s(seed * 2654435761u + 1) {}
    std::uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(s >> 33);
    }
    // 0 to n - 1.
    int below(int n) { return int(next() % std::uint32_t(n)); }
};

// What the program was asked for, and what the rules did, while the test ran.
struct Asked {
    int sounds = 0;
    int resets = 0;
    int modelBuilds = 0;
    int terrainChanges = 0;
};

class Game {
public:
    Game() : ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(), ballRadius), world(&ball) {
        world.setPacing(false);
        RulesHooks r;
        r.playSound = [this](const char*) { ++asked.sounds; };
        r.restartAfterWin = [this] { ++asked.resets; };
        rules.setHooks(r);
        WorldHooks h;
        h.buildBallModel = [this](Ball&) { ++asked.modelBuilds; };
        h.terrainChanged = [this](const World&) { ++asked.terrainChanges; };
        world.setHooks(h);
    }

    bool loadFile(const std::string& file, std::string& why) {
        Level level;
        LevelError error;
        if (!level.load(file.c_str(), &error)) {
            why = file + " line " + std::to_string(error.line) + ": " + error.message;
            return false;
        }
        install(level);
        return true;
    }

    void install(Level& level) {
        world.setLevel(level);
        Scorecard::instance()->setScore(0);
    }

    // The frame loop's display(): the step, then the swing while the ball lies still.
    // Returns the end the rules gave the stroke on this step, if any.
    std::optional<StrokeEnd> frame() {
        Stroke stroke(world, club, rules);
        const StrokeStep s = stroke.step();
        if (world.isBallAtRest())
            stroke.swing();
        return s.ruled;
    }

    // The middle button pressed and released, as the mouse handler takes them.
    void press() {
        if (world.isBallAtRest())
            club.toggleBackswing();
    }
    void release(float power) {
        if (!world.isBallAtRest())
            return;
        club.prepareStrike(power);
        club.toggleBackswing();
        club.toggleSwinging();
        Scorecard::instance()->addStrokes(1);
    }

    // Frames until the ball lies still; false if it never does.
    bool settle() {
        for (int i = 0; i < settleFrames; ++i) {
            if (world.isBallAtRest())
                return true;
            frame();
        }
        return world.isBallAtRest();
    }

    Ball ball;
    World world;
    Club club;
    PlayRules rules; // the game's rules, with this game's hooks
    Asked asked;
};

// Everything a look-ahead must leave as it was: the ball bit for bit with its rest history,
// the club, the score, the messages and the program's hooks.
struct Snapshot {
    Vector3 position, velocity;
    bool atRest;
    std::vector<float> history;
    float swingOffset, aimDegrees;
    Vector3 strike;
    bool backswinging, swinging;
    int score;
    std::size_t messages;
    int sounds, resets, modelBuilds, terrainChanges;

    static Snapshot of(const Game& g) {
        Snapshot s;
        s.position = g.ball.getState().position;
        s.velocity = g.ball.getState().velocity;
        s.atRest = g.ball.isAtRest();
        for (int i = 0; i < g.ball.historySize(); ++i)
            s.history.push_back(g.ball.historyAt(i));
        s.swingOffset = g.club.getSwingOffset();
        s.aimDegrees = g.club.getAimDegrees();
        s.strike = g.club.getStrikeVelocity();
        s.backswinging = g.club.isBackswinging();
        s.swinging = g.club.isSwinging();
        s.score = Scorecard::instance()->getScore();
        s.messages = HoverTextList::instance()->getMessages().size();
        s.sounds = g.asked.sounds;
        s.resets = g.asked.resets;
        s.modelBuilds = g.asked.modelBuilds;
        s.terrainChanges = g.asked.terrainChanges;
        return s;
    }

    bool operator==(const Snapshot& o) const {
        // Bit for bit: the history's floats compared as stored.
        return position == o.position && velocity == o.velocity && atRest == o.atRest &&
               history == o.history && swingOffset == o.swingOffset && aimDegrees == o.aimDegrees &&
               strike == o.strike && backswinging == o.backswinging && swinging == o.swinging &&
               score == o.score && messages == o.messages && sounds == o.sounds &&
               resets == o.resets && modelBuilds == o.modelBuilds &&
               terrainChanges == o.terrainChanges;
    }
};

// The shipped holes: the one the game starts with, then the course's in name order.
inline std::vector<std::string> shippedHoles() {
    return testsupport::shippedHoles(FENLARK_DATA);
}

} // namespace strokeplay

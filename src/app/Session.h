// Session: everything the running game keeps beyond the design's six managers. main creates
// one on its stack before the window opens and hands it by reference to the commands, the
// frame loop, the round and the aids; the window carries a pointer to it (glutSetWindowData)
// so that GLUT's callbacks, which take no user data, reach it without a global. It lives until
// the process ends, as the managers do: the quit command and the window's close end the
// process from inside GLUT's loop, without returning to main.
#pragma once

#include <string>

#include "app/AidsFrame.h"
#include "app/DailyStart.h"
#include "app/FrameLoop.h"
#include "app/FrontDoor.h"
#include "app/GhostPlay.h"
#include "app/RoundPlay.h"
#include "platform/Gamepad.h"
#include "play/GameReset.h"
#include "play/PlayRules.h"
#include "play/aids/ShotAids.h"
#include "render/Aids.h"
#include "render/CourseLook.h"

// What the course's look remembers between frames to tell that something moved and what a
// step sounded like.
struct LookMotion {
    Vector3 eye;            // the camera's eye at the last frame
    float aim = 0.0f;       // the club's aim at the last frame, degrees
    float fallSpeed = 0.0f; // the ball's downward speed at the last frame, units a second
    int score = 0;          // the strokes counted before this frame's step
    float rollGain = 0.0f;  // the roll's loudness this frame's scene gave it, 0 to 1
};

struct Session {
    PlayRules rules;        // the game's rules, applied after every step of play
    ShotAids aids;          // shown or not, the preview, the strokes kept for replays
    roundplay::State round; // the round from the command line, if any, once set up
    aidsframe::State frame; // the power the aids show between frames, the replay's pace
    aidsdraw::Look look;    // the scene's look last applied to the window's context
    frameloop::State loop;  // when frames are drawn: the new modes' beat and what asks for them
    CourseLook scenery;     // the course drawn as a place: the new modes only
    LookMotion lookMotion;
    // The single hole's file: "level.txt" of the current folder, or a level file named on the
    // command line, played alone as a practice hole (namedHole).
    std::string holeFile = game::levelFile;
    bool namedHole = false;
    // The named hole's text as installed: a restart on an unchanged file keeps the terrain.
    game::InstalledText holeText;
    // The level file in the world: the one "e" reads again. Only the single hole's game
    // keeps it; a round knows its own.
    std::string currentLevel = game::levelFile;
    // The folder the pictures and sounds are read from; empty: the current folder.
    std::string assetFolder;
    // The round's and the named hole's gamepad; never started for the single hole.
    platform::Gamepad gamepad;
    frontdoor::State door;   // the title screen and the menus of the new modes
    ghostplay::State ghost;  // the best round's ghost in a round
    dailystart::State daily; // a nine made from a seed, while it is made
};

// The file a picture or a sound is read from: name in the session's asset folder.
inline std::string assetPath(const Session& session, const char* name) {
    return session.assetFolder.empty() ? std::string(name) : session.assetFolder + "/" + name;
}

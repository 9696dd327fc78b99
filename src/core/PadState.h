// PadState: one frame's reading of a gamepad, in the game's own terms rather than a device's
// buttons and axes, so that the input controller needs no device library and a test can hand
// it any reading. The platform's gamepad code fills it each frame; an all-zero reading is a
// pad at rest (or none at all).
//
// Sticks are in -1 to 1 with their dead zone already taken out: aim and turnView are positive
// to the right, tiltView positive when the stick is pushed up.
#pragma once

struct PadState {
    bool connected = false;
    float aim = 0.0f;        // left stick across: turns the club
    float turnView = 0.0f;   // right stick across: turns the camera
    float tiltView = 0.0f;   // right stick up and down: tilts the camera
    float menuUp = 0.0f;     // left stick up and down: moves the menus' focus like the cross
    bool swing = false;      // A, or the right trigger pressed past half way
    bool pause = false;      // Start
    bool zoomOut = false;    // left shoulder
    bool zoomIn = false;     // right shoulder
    bool framedView = false; // Y
    bool holeView = false;   // X
    bool scorecard = false;  // Back
    // The menus' buttons: A takes the focused row (and answers yes), B goes back (and answers
    // no), the pad's cross moves the focus and changes a value.
    bool accept = false; // A alone: the trigger swings but takes no row
    bool back = false;   // B
    bool up = false, down = false, left = false, right = false; // the cross

    // Nothing held and every stick centred: a reading that asks nothing of the game.
    bool atRest() const {
        return aim == 0.0f && turnView == 0.0f && tiltView == 0.0f && menuUp == 0.0f && !swing &&
               !pause && !zoomOut && !zoomIn && !framedView && !holeView && !scorecard && !accept &&
               !back && !up && !down && !left && !right;
    }
};

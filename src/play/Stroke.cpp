/*
 * Plays a stroke by alternating a physics step and its rules with the club's swing, keeping the
 * ball's position after each step. A ruling ends the stroke at once; a moving ball skips the
 * swing; a still ball means either the end or, if not yet struck, one more move of the club.
 */
#include "play/Stroke.h"

#include "physics/Constants.h"
#include "play/PlayRules.h"
#include "play/Swing.h"

const char* strokeEndName(StrokeEnd end) {
    switch (end) {
    case StrokeEnd::rest:
        return "rest";
    case StrokeEnd::holed:
        return "holed";
    case StrokeEnd::offCourse:
        return "off the course";
    case StrokeEnd::frameCap:
        return "frame cap";
    case StrokeEnd::refused:
        return "refused";
    }
    return "?";
}

Stroke::Stroke(World& w, Club& c, PlayRules& r, Sound sound)
    : world(w), club(c), rules(r), playSound(std::move(sound)) {}

StrokeStep Stroke::frameStep(World& world, PlayRules& rules) {
    StrokeStep s;
    s.report = world.step(fenlark::frameSeconds);
    s.position = world.getBallState().position;
    s.ruled = rules.afterStep(world, s.report);
    return s;
}

bool Stroke::swing() {
    return swing::advance(club, world, playSound);
}

StrokePath Stroke::play(int frameCap, From from, const std::function<void()>& beforeFrame,
                        const std::function<bool()>& giveUp) {
    StrokePath path;
    // The path goes back with its default end, refused, and no positions.
    if (world.getBall() == nullptr)
        return path;
    bool struck = false;
    if (from == From::strike)
        struck = swing();
    // Only a first guess at the length: a huge frameCap must not claim memory up front, and the
    // vector still grows past 512.
    if (frameCap > 0)
        path.positions.reserve(std::size_t(frameCap < 512 ? frameCap : 512));
    for (int frame = 0; frame < frameCap; ++frame) {
        if (beforeFrame)
            beforeFrame();
        const StrokeStep s = step();
        path.positions.push_back(s.position);
        if (s.ruled) {
            path.end = *s.ruled;
            return path;
        }
        if (!world.isBallAtRest()) {
            if (giveUp && giveUp())
                break;
            continue;
        }
        // Tested before the swing, so the frame that strikes cannot also end the stroke as rest: a
        // strike on frame 12 sets hitFrame to 12, and rest is first possible on frame 13.
        if (struck) {
            path.end = StrokeEnd::rest;
            return path;
        }
        if (swing()) {
            struck = true;
            path.hitFrame = frame;
        }
    }
    path.end = StrokeEnd::frameCap;
    return path;
}

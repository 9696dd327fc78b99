/*
 * Turns one step's report into at most one stroke end, by two tests in a fixed order: the capture,
 * then the ball off the course. Both work on one score, the thread's shared Scorecard or a
 * look-ahead's own, where a negative value marks a finished game. A capture can run on into the
 * second test within the same call, which then finds the game already over.
 */
#include "play/PlayRules.h"

#include <cstdio>

#include "physics/World.h"
#include "play/HoverTextList.h"
#include "play/Scorecard.h"

PlayRules PlayRules::lookAhead() {
    PlayRules r;
    r.quiet = true;
    return r;
}

std::optional<StrokeEnd> PlayRules::afterStep(World& world, const StepReport& report) {
    std::optional<StrokeEnd> ended;
    Scorecard* sc = quiet ? &ownScore : Scorecard::instance();
    bool offCourse = report.offCourse;

    // The score test lets a win count once: should a later step report a capture again, it finds
    // -1 and passes by.
    if (report.captured && sc->getScore() != -1) {
        if (hooks.holed) {
            hooks.holed(sc->getScore());
        } else if (!quiet) {
            HoverTextList* messages = HoverTextList::instance();
            messages->post(winnerSeconds, 270, 190, "WINNER", 1.0f, 0.0f, 0.0f, fontHelvetica18);
            char text[64];
            std::snprintf(text, sizeof text, "Your score was %d", sc->getScore());
            messages->post(winnerSeconds, 240, 165, text, 1.0f, 0.0f, 0.0f, fontHelvetica18);
        }
        world.setBallPosition(world.getBallState().position - Vector3(0.0f, holedDrop, 0.0f));
        world.setBallVelocity(Vector3(0.0f, -1.0f, 0.0f));
        // Set after the hook or the message has read the score: a ball holed in 3 shows 3.
        sc->setScore(-1);
        ended = StrokeEnd::holed;
        // The drop moved the ball: where it lies now decides, not where the step left it.
        offCourse = !world.isBallOnCourse();
    }

    if (offCourse) {
        // ended is left alone here, so a capture in this same call still returns holed.
        if (sc->getScore() < 0) {
            if (hooks.restartAfterWin)
                hooks.restartAfterWin();
        } else {
            if (hooks.playSound)
                hooks.playSound(penaltySound);
            if (!quiet)
                HoverTextList::instance()->post(penaltySeconds, 270, 190, "Stroke Penalty", 1.0f,
                                                0.0f, 0.0f, fontHelvetica18);
            world.setBallPosition(world.getTeePosition());
            world.setBallVelocity(Vector3(0.0f, 0.0f, 0.0f));
            // Counted on the console in the game; a look-ahead's count is its own.
            if (quiet)
                sc->setScore(sc->getScore() + 1);
            else
                sc->addStrokes(1);
            ended = StrokeEnd::offCourse;
            if (hooks.penalised)
                hooks.penalised();
        }
    }
    return ended;
}

/*
 * Moves the club one step per call; a forward swing found at the ball on entry strikes instead of
 * moving.
 */
#include "play/Swing.h"

#include "physics/World.h"
#include "play/Club.h"

namespace swing {

bool advance(Club& club, World& world, const std::function<void(const char*)>& playSound) {
    if (club.isBackswinging()) {
        // Tested before the step, so the offset can pass the limit by less than one step: 5.95
        // becomes 6.05.
        if (club.getSwingOffset() < backswingLimit)
            club.addSwingOffset(backswingStep);
        return false;
    }
    if (!club.isSwinging())
        return false;
    if (!club.reachedImpact()) {
        club.addSwingOffset(forwardStep);
        return false;
    }
    club.toggleSwinging();
    if (playSound)
        playSound(strikeSound);
    world.hit(club.getStrikeVelocity());
    return true;
}

} // namespace swing

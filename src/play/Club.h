// Club: the player's shot. The aim angle (degrees about the vertical axis, never wrapped),
// the two swing phases, the club's distance from the ball that the swing changes frame by
// frame, and the velocity the next impact gives the ball.
//
// With aim a (radians) the unit vector (sin a, 0, cos a) points from the ball to the club;
// the strike drives the ball the opposite way. The club's model (display list, texture) is
// built and drawn by the renderer.
#pragma once

#include "core/Vector3.h"

class Club {
public:
    // Degrees to radians with the game's 3.14159 / 180.
    static constexpr double radiansPerDegree = 0.01745327777777778;
    // Where the forward swing meets the ball: the club's distance from it at the impact.
    static constexpr float restOffset = 2.0f;
    // The power scale: each second the swing button is held adds this much strike speed
    // (world units per second), up to maxHoldSeconds of hold.
    static constexpr float powerPerSecond = 10.0f;
    static constexpr float maxHoldSeconds = 3.0f;
    static constexpr float maxPower = powerPerSecond * maxHoldSeconds; // a full swing: 30

    static Club* instance();
    static void destroyInstance();

    Club() = default;
    ~Club();

    void turn(float degrees) { aimDegrees += degrees; }
    // The velocity a strike of this power would give at the current aim, changing nothing:
    // prepareStrike fixes exactly this value, so an aim line drawn from it cannot disagree
    // with the shot.
    Vector3 strikeFor(float power) const;
    void setAim(float degrees) { aimDegrees = degrees; }
    // Both swing phases stop and the club goes back to rest: a swing that must not land
    // (the hole it was made on is gone, or no swing may be played now).
    void cancelSwing();
    Vector3 prepareStrike(float power);
    void toggleBackswing() { backswinging = !backswinging; }
    bool isBackswinging() const { return backswinging; }
    void toggleSwinging() { swinging = !swinging; }
    bool isSwinging() const { return swinging; }
    float getSwingOffset() const { return swingOffset; }
    void addSwingOffset(float delta);
    // At or below the rest offset: snaps to it and reports the impact.
    bool reachedImpact();
    Vector3 getStrikeVelocity() const { return strikeVelocity; }
    float getAimDegrees() const { return aimDegrees; }

    // The model: built and drawn by the renderer, its shaft textured with the bitmap file
    // given, "club.bmp" in the current folder without one.
    void buildModel();
    void buildModel(const char* bitmapFile);
    void draw() const;

    int displayList = 0;
    int textureName = 0;

private:
    float aimDegrees = 0.0f;
    float swingOffset = restOffset; // distance from the ball along the aim
    bool backswinging = false;
    bool swinging = false;
    Vector3 strikeVelocity;
};

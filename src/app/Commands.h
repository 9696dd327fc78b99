// Commands: what the keys and the pop-up menu do, and the seams the program fills at
// start-up. The menu's values: 0 quit, 1 change the ball's position, 2 change its velocity,
// 3 reset, 4 load a level.
#pragma once

class World;
struct Session;

namespace commands {

enum MenuValue { menuQuit = 0, menuPosition = 1, menuVelocity = 2, menuReset = 3, menuLoad = 4 };

void zoomOut(Session& session);
void zoomIn(Session& session);
// Deletes the world, camera, input controller and club, and ends the process with code 0.
[[noreturn]] void quitGame(Session& session);
// The game on its opening hole again (game::reset), with the club's model rebuilt; in a
// round, its first hole.
void resetGame(Session& session);
void changeBallPosition();
void changeBallVelocity();
void loadLevel(Session& session);
// "e": the level in the world read again from its file, the score kept.
void reloadLevel(const Session& session);
// The aids: "a" shows or hides them, "s" turns the shot preview on or off, "w" replays the
// last stroke and "h" the hole's strokes (each says on the console why, when it cannot).
void toggleAids(Session& session);
// The gamepad (and the window tests' feed of one), once a game, for the round and the screens.
void startGamepad(Session& session);
void togglePreview(Session& session);
void replayStroke(Session& session);
void replayHole(Session& session);
// The menu callback; every value asks for a redraw afterwards.
void onMenu(Session& session, int value);

// Fills the seams: the world's (the terrain's picture, the ball's model), the rules' (the
// sounds, the restart after a won game) and the input controller's (the commands, the
// camera, the redraw).
void installWorldHooks(const Session& session, World& world);
void installRulesHooks(Session& session);
void installInputHooks(Session& session);

} // namespace commands

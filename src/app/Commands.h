// Commands: what the keys and the pop-up menu do. The menu's values: 0 quit, 1 change the
// ball's position, 2 change its velocity, 3 reset, 4 load a level.
#pragma once

class Console;
class World;

namespace commands {

enum MenuValue { menuQuit = 0, menuPosition = 1, menuVelocity = 2, menuReset = 3, menuLoad = 4 };

// The file the game starts with and every reset goes back to.
constexpr const char* levelFile = "level.txt";

void zoomOut();
void zoomIn();
// Deletes the world, camera, input controller and club, and ends the process with code 0.
[[noreturn]] void quitGame();
// Loads levelFile again, installs it, rebuilds the club and sets the score to 0. A missing
// or broken file ends the process with code -1.
void resetGame();
void resetGame(Console& console);
void changeBallPosition();
void changeBallVelocity();
void loadLevel();
// The menu callback; every value asks for a redraw afterwards.
void onMenu(int value);

// Fills the world's seams: the sounds, the reset after a won game, the ball's model.
void installWorldHooks(World& world);

} // namespace commands

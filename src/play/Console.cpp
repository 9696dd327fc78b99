/*
 * Each dialogue prints the present value or a prompt, reads the answer from the input stream and
 * touches the world only once the whole answer has been accepted. The two ball dialogues share
 * readVector, which leaves the stream usable after a bad answer, so that one typing slip does not
 * spoil the next dialogue. The level dialogue reads a name instead and hands over a fully loaded
 * level.
 */
#include "play/Console.h"

#include <iostream>
#include <limits>

#include "core/ConsoleOutput.h"
#include "course/Level.h"
#include "physics/World.h"

Console& Console::standard() {
    static Console console(std::cin);
    return console;
}

std::ostream& Console::output() {
    return stream != nullptr ? *stream : console::out();
}

bool Console::inputEnded() const {
    // eof() turns true only once a read has run into the end, so the first dialogue to meet an
    // exhausted input still tries its read and fails there.
    return in.eof();
}

bool Console::readVector(Vector3& v, const char* what) {
    std::ostream& out = output();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // "1 2 3" with no line break after it sets eof while reading the 3 but still succeeds; the
    // next dialogue is then the one that reports the end.
    if (!inputEnded() && (in >> x >> y >> z)) {
        out << std::endl;
        v = Vector3(x, y, z);
        return true;
    }
    out << std::endl;
    if (inputEnded()) {
        out << "End of input: the ball " << what << " is unchanged." << std::endl;
        return false;
    }
    // The stream stops at the first character that cannot be part of a number; the rest of
    // that line belongs to the rejected answer.
    in.clear();
    // clear() has to come first, since ignore() takes nothing from a failed stream. After "1 2 x
    // 4" this drops "x 4", which would otherwise answer the next prompt.
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    out << "That was not three numbers: the ball " << what << " is unchanged." << std::endl;
    return false;
}

void Console::changeBallPosition() {
    std::ostream& out = output();
    World* world = World::instance();
    const BallState s = world->getBallState();
    out << "Current ball position: " << s.position.x << " " << s.position.y << " " << s.position.z
        << " " << std::endl;
    out << "Change ball position (x y z): " << std::flush;
    Vector3 p;
    if (!readVector(p, "position"))
        return;
    world->setBallPosition(p);
    // The moved ball starts from rest instead of carrying on with its former speed.
    world->setBallVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

void Console::changeBallVelocity() {
    std::ostream& out = output();
    World* world = World::instance();
    const BallState s = world->getBallState();
    out << "Current ball velocity: " << s.velocity.x << " " << s.velocity.y << " " << s.velocity.z
        << " " << std::endl;
    out << "Change ball velocity (x y z): " << std::flush;
    Vector3 v;
    if (!readVector(v, "velocity"))
        return;
    world->setBallVelocity(v);
}

std::optional<std::string> Console::loadLevelFile() {
    std::ostream& out = output();
    out << "Enter input file: " << std::endl;
    std::string name;
    if (inputEnded() || !(in >> name)) {
        out << "End of input: no level loaded, the current hole is kept." << std::endl;
        return std::nullopt;
    }
    if (name.size() > maxFileName) {
        out << "File name longer than " << maxFileName
            << " characters: no level loaded, the current hole is kept." << std::endl;
        return std::nullopt;
    }
    Level level;
    LevelError error;
    if (!level.load(name.c_str(), &error)) {
        out << "Could not load level file " << console::printable(describe(error, name))
            << "; the current hole is kept." << std::endl;
        return std::nullopt;
    }
    World::instance()->setLevel(level);
    return name;
}

// Console: the dialogues on the text console beside the window, which move the ball, give it
// a velocity or load another level file. Each runs to its end inside the key or menu callback
// that started it; the window stands still meanwhile.
//
// Numbers are printed as the stream prints a float (six significant digits) and read as it
// reads one: white space, line breaks included, separates them, so the three numbers may come
// on separate lines. An answer that is not three numbers keeps the old value, says so and
// discards the rest of its line. Once the input has ended every dialogue says so and returns
// at once, without waiting.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "core/Vector3.h"

class Console {
public:
    // The longest level file name the dialogue takes.
    static constexpr std::size_t maxFileName = 255;

    Console(std::istream& in, std::ostream& out) : in(in), stream(&out) {}
    // Writes to the game's console stream (console::out()) as it stands at each line.
    explicit Console(std::istream& in) : in(in) {}
    // Standard input and the game's console stream.
    static Console& standard();

    void changeBallPosition();
    void changeBallVelocity();
    void loadLevel() { loadLevelFile(); }
    // The load dialogue: the name of the file installed, or nothing when none was.
    std::optional<std::string> loadLevelFile();

    bool inputEnded() const;
    std::ostream& output();

private:
    // Reads three numbers; false (with the stream ready for the next dialogue) when the answer
    // was not three numbers or the input ended.
    bool readVector(Vector3& v, const char* what);

    std::istream& in;
    std::ostream* stream = nullptr; // nullptr: the game's console stream
};

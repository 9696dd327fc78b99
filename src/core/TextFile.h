// TextFile: the pieces every reader of the game's text files (a course file, a hole file's
// own lines, the scores file; each read with filereader::read) splits its lines and words
// with, so that they agree on what a blank, a word and a whole number are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textfile {

// A space or a tab: what separates the words of a line.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// s without the blanks at either end.
std::string_view trim(std::string_view s);

// The next line of text from pos, without its line feed, and pos moved past it; false once
// pos has reached the end. A last line without a line feed is a line too. A carriage return
// before the line feed is left to the caller.
bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line);

// The first byte of s that is no text: a control character other than a tab; -1 when s is
// all text.
int controlCharacter(std::string_view s);

// A whole number in [low, high] written with digits only (no sign, no blank), at most nine
// of them, so that it always fits an int.
bool readWholeNumber(std::string_view s, int low, int high, int& value);

// A line's first word and the rest after it, without the blanks around either.
struct Word {
    std::string_view key;
    std::string_view rest;
};
Word splitWord(std::string_view s);

// A byte as a message names it: "0x07".
std::string hexByte(int b);

// A bad line or word as its message repeats it: in quotes, plain ASCII only, at most 40
// characters (console::quotable).
std::string quoted(std::string_view s);

} // namespace textfile

// TextFile: reads a whole small file the player or the game keeps (a course file, a hole file,
// the scores file) with the checks outside input needs: it must be a regular file (a folder,
// a pipe or a device is refused without waiting on it) and no larger than the caller allows.
// Beside it, the pieces every reader of those files splits its lines and words with, so that
// a course, a hole's comment lines and the scores file agree on what a blank, a word and a
// whole number are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textfile {

enum class ReadStatus {
    ok,
    missing, // no file of that name (the caller decides whether that is an error)
    failed,  // reason says why
};

// Reads path into text. On failure text is empty and reason is a short phrase for a message
// that names the file ("is a folder, not a file", "No such file or directory").
ReadStatus read(const std::string& path, std::size_t maxBytes, std::string& text,
                std::string& reason);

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

// s as a message may repeat it: printable ASCII as it is (but for '"' and '\\'), other bytes
// as \xNN, cut short after maxLength bytes with "...", so that garbage cannot upset the
// terminal that shows the message.
std::string printable(std::string_view s, std::size_t maxLength);

// A whole number in [low, high] written with digits only (no sign, no blank), at most nine
// of them, so that it always fits an int.
bool readWholeNumber(std::string_view s, int low, int high, int& value);

} // namespace textfile

// FileReader: the one way the game and its tools read a file that comes from outside the
// program (a level, a course, a hole, the scores file, a shot list). Only a regular file is
// read: a folder, a named pipe or a device is refused at once, without waiting on it, and a
// file larger than the caller allows is refused from its size before a byte of it is read.
// Nothing is thrown; a failure comes back as a short reason for a message of the form
// "file: reason".
#pragma once

#include <cstddef>
#include <string>

namespace filereader {

enum class ReadStatus {
    ok,
    missing, // no file of that name (the caller decides whether that is an error)
    failed,  // reason says why
};

// Where the text ends.
enum class Ending {
    endOfFile,
    // At the first zero byte, which ends a level's data: what follows is never read, so a
    // file of zeros costs one block however large it is.
    firstZeroByte,
};

// Reads path into text, at most maxBytes of it. On failure text is empty and reason is a
// short phrase for a message that names the file: "is a folder, not a file", "is not a
// regular file", "is larger than 1048576 bytes", or the system's words ("No such file or
// directory", "Permission denied").
ReadStatus read(const std::string& path, std::size_t maxBytes, std::string& text,
                std::string& reason, Ending ending = Ending::endOfFile);

} // namespace filereader

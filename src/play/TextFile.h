// TextFile: reads a whole small file the player or the game keeps (a course file, a hole file,
// the scores file) with the checks outside input needs: it must be a regular file (a folder,
// a pipe or a device is refused without waiting on it) and no larger than the caller allows.
#pragma once

#include <cstddef>
#include <string>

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

} // namespace textfile

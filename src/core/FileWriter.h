// FileWriter: the one way the game replaces a file of its own (the scores file, the settings
// file) so that a crash at any moment leaves the old file or the new one, never a mix. The
// new text is written in full to "FILE.new" beside the file, with the old file's permissions
// (0644 less the umask for a new file), flushed to disk and renamed over it; the folder's
// entry is flushed too. A file reached through symbolic links is replaced at its final
// target, so the link the owner made stays a link. Nothing is thrown and nothing printed; a
// failure comes back as a short reason for a message of the form "file: reason".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace filewriter {

// At most this many symbolic links are followed from a path to its file.
constexpr int maxLinks = 40;

// The file a save replaces: path with every symbolic link at its end followed (a relative
// link from the folder it lies in). linked says whether a link was followed. False, with
// reason, for a chain longer than maxLinks (a loop among them) or a link that cannot be read.
bool finalTarget(const std::string& path, std::string& target, bool& linked, std::string& reason);

enum class ReplaceStatus {
    replaced,
    failed,  // reason says why; the old file is as it was and no "FILE.new" is left
    stopped, // beforeRename said no: the new text waits in "FILE.new", the old file untouched
};

// Replaces target (a path with no link left to follow: see finalTarget) by text, as the
// header says. beforeRename, when given, is called once the new file is on disk; a test
// stops the save there, as a crash would.
ReplaceStatus replace(const std::string& target, std::string_view text, std::string& reason,
                      const std::function<bool()>& beforeRename = {});

} // namespace filewriter

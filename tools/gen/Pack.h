// Pack: fenlark-gen --pack COURSE DIR [--force], a course made ready to share.
//
// The course file, every hole it names and the pictures and sounds beside it are copied into
// one folder DIR, byte for byte (so a hole's best score, kept against its bytes, carries over),
// and the course file is written there as DIR/course.course with its hole lines rewritten to
// paths inside DIR. A hole in the course's own folder keeps its path (levels/hole1.txt stays
// levels/hole1.txt); a hole named by an absolute path or by one that climbs out of the
// course's folder ("..") is copied in under its file's own name, so the packed course never
// makes whoever plays it read a file outside the folder they were given.
//
// Nothing is written until the whole course has been read as a round reads it (every hole
// loaded) and every file's place in DIR is known to be free: an existing file is refused
// unless --force is given, and a place that is no plain folder (a symbolic link, a file where
// a folder must go) or a source file itself is refused always.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace fenlark_tools {

// Whether the arguments ask for a pack (--pack among them).
bool isPackRequest(const std::vector<std::string>& args);

// The pack as the program runs it; returns its exit status: 0 packed, 2 errors (nothing
// written unless the failure came while writing, which is said).
int runPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace fenlark_tools

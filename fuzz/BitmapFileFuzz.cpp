// The bitmap reader as the game calls it, from a file: the bytes are written to a file of
// the fuzzer's own and read back through readFile, which must agree with decoding them from
// memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "render/Bitmap.h"

namespace {

std::string path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/fenlark-fuzz-bitmap-" +
           std::to_string(getpid()) + ".bmp";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    check(std::fwrite(data, 1, size, f) == size);
    check(std::fclose(f) == 0);

    bool opened = false;
    const bitmap::Decoded fromFile = bitmap::readFile(path.c_str(), opened);
    const bitmap::Decoded fromMemory = bitmap::decode(data, size);
    std::remove(path.c_str());
    check(opened);
    check(fromFile.problem == fromMemory.problem);
    check(fromFile.width == fromMemory.width && fromFile.height == fromMemory.height);
    check(fromFile.rgb == fromMemory.rgb);
    return 0;
}

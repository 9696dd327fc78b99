// Preloaded into the game by the soak test: counts the live GL texture objects and display
// lists of the real process, in its own context, and writes them to a file.
//
// The game's own calls that hand out names (glGenTextures, glGenLists, and glBindTexture with
// a name of its own counter) pass through here on their way to the driver, so that the probe
// knows the highest name ever used. Every probeEvery buffer swaps, with the window's context
// current, glIsTexture and glIsList are asked about every name up to that highest one, and the
// file named by FENLARK_GL_PROBE is replaced with one line: "pid swaps textures lists".
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// About twice a second at the game's frame rate.
constexpr unsigned long probeEvery = 30;

GLuint highestTexture = 0;
GLuint highestList = 0;
unsigned long swaps = 0;

template <typename F> F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void probe() {
    const char* path = std::getenv("FENLARK_GL_PROBE");
    if (path == nullptr || *path == '\0')
        return;
    unsigned long textures = 0, lists = 0;
    for (GLuint n = 1; n <= highestTexture; ++n)
        textures += glIsTexture(n) ? 1 : 0;
    for (GLuint n = 1; n <= highestList; ++n)
        lists += glIsList(n) ? 1 : 0;
    // Written beside the file and renamed over it, so that a reader never sees half a line.
    const std::string part = std::string(path) + ".part";
    std::FILE* f = std::fopen(part.c_str(), "w");
    if (f == nullptr)
        return;
    std::fprintf(f, "%ld %lu %lu %lu\n", long(getpid()), swaps, textures, lists);
    std::fclose(f);
    std::rename(part.c_str(), path);
}

} // namespace

extern "C" {

void glGenTextures(GLsizei n, GLuint* names) {
    static auto real = next<void (*)(GLsizei, GLuint*)>("glGenTextures");
    real(n, names);
    for (GLsizei i = 0; i < n; ++i)
        if (names[i] > highestTexture)
            highestTexture = names[i];
}

void glBindTexture(GLenum target, GLuint name) {
    static auto real = next<void (*)(GLenum, GLuint)>("glBindTexture");
    if (name > highestTexture)
        highestTexture = name;
    real(target, name);
}

GLuint glGenLists(GLsizei range) {
    static auto real = next<GLuint (*)(GLsizei)>("glGenLists");
    const GLuint first = real(range);
    if (first != 0 && range > 0 && first + GLuint(range) - 1 > highestList)
        highestList = first + GLuint(range) - 1;
    return first;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    ++swaps;
    if (swaps % probeEvery == 0)
        probe();
    real(display, drawable);
}

} // extern "C"

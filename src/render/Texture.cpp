/*
 * Uploads decoded bitmaps to GL as 2D textures in two ways. Both loaders read the file through
 * bitmap::readFile, check the result, bind a name and upload the pixels while TightUnpack holds
 * the unpack alignment at 1. loadTexture takes its name from a shared counter and gives up with -1
 * on a bad file, while loadPlainTexture lets GL choose the name and falls back to a white pixel.
 */
#include "render/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <ostream>

#include "core/ConsoleOutput.h"
#include "render/Bitmap.h"

namespace texture {

namespace {

int nextTextureName = 1;

// Rows of a decoded bitmap are not padded; GL's default unpack alignment of 4 would read
// past the end of every row whose byte count is not a multiple of 4.
struct TightUnpack {
    GLint saved = 4;
    TightUnpack() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved); }
};

void reportUnusable(const char* fileName, const bitmap::Decoded& d) {
    console::err() << "Bitmap " << console::printable(fileName)
                   << " cannot be used: " << bitmap::describe(d) << std::endl;
}

} // namespace

int peekNextName() {
    return nextTextureName;
}

int loadTexture(const char* fileName) {
    bool opened = false;
    const bitmap::Decoded d = bitmap::readFile(fileName, opened);
    if (!opened)
        return -1;
    // These two problems have messages of their own, so they are tested before the general check,
    // which would otherwise report them in its wording.
    if (d.problem == bitmap::Problem::planes) {
        console::err() << "Planes from " << console::printable(fileName)
                       << " is not 1: " << unsigned(d.planes) << std::endl;
        return -1;
    }
    if (d.problem == bitmap::Problem::bitsPerPixel) {
        console::err() << "Bpp from " << console::printable(fileName)
                       << " is not 24: " << unsigned(d.bitsPerPixel) << std::endl;
        return -1;
    }
    if (!d.ok()) {
        reportUnusable(fileName, d);
        return -1;
    }

    // glIsTexture is true only once a name has been bound. With 1 and 2 in use the loop stops at
    // 3, which is returned, and the counter moves on to 4. A failed load returns before this point
    // and uses up no name.
    while (glIsTexture(GLuint(nextTextureName)))
        ++nextTextureName;
    const int name = nextTextureName;
    glBindTexture(GL_TEXTURE_2D, GLuint(name));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter samples mipmaps, so the texture is incomplete until the gluBuild2DMipmaps call
    // below has supplied the smaller levels.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    {
        // A row 5 pixels wide is 15 bytes, which an alignment of 4 would step over as 16. The
        // block's end restores the caller's alignment.
        TightUnpack unpack;
        glTexImage2D(GL_TEXTURE_2D, 0, 3, d.width, d.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     d.rgb.data());
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, d.width, d.height, GL_RGB, GL_UNSIGNED_BYTE,
                          d.rgb.data());
    }
    ++nextTextureName;
    return name;
}

unsigned int loadPlainTexture(const char* fileName) {
    bool opened = false;
    bitmap::Decoded d = bitmap::readFile(fileName, opened);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (opened && d.ok() && (d.width > maxSize || d.height > maxSize)) {
        console::err() << "Bitmap " << console::printable(fileName)
                       << " cannot be used: it is larger than " << int(maxSize) << " pixels"
                       << std::endl;
        // Emptying the pixels sends an oversized bitmap into the white fallback below.
        d.rgb.clear();
    } else if (opened && !d.ok()) {
        reportUnusable(fileName, d);
    }
    if (!opened || !d.ok() || d.rgb.empty()) {
        d.width = 1;
        d.height = 1;
        d.rgb.assign(3, 255); // a plain white ball
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    TightUnpack unpack;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, d.width, d.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 d.rgb.data());
    return name;
}

} // namespace texture

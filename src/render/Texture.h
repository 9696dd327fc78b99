// Texture: turning bitmap files into GL textures.
//
// loadTexture makes the club's mipmapped texture. Its names come from a counter of its own
// that starts at 1, but a name that GL already knows (the ball's textures are named by
// glGenTextures) is skipped, so that the club's texture and the ball's never share a name.
// Both functions need the window's rendering context to be current.
#pragma once

namespace texture {

// The texture name used (1 or more), or -1. A file that cannot be opened prints nothing;
// an unusable file prints one diagnostic line on the error stream. On success the texture is
// left bound and the texture environment is set to replace (textures show their own colours).
int loadTexture(const char* fileName);

// The name the next successful loadTexture tries first.
int peekNextName();

// A texture of the bitmap file made with glGenTextures, without mipmaps, left bound; or a
// one-pixel white texture when the file is missing or unusable (an unusable file is reported
// on the error stream). Never fails in a working context.
unsigned int loadPlainTexture(const char* fileName);

} // namespace texture

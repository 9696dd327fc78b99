// LookTextures: the small pictures the course's look is textured with, made here in code
// rather than shipped: grass mown in two stripes of lighter and darker green, timber planks,
// stone blocks and the tee's mat. Each is lookTextureSize pixels square, RGB, near white on
// average so that it tints a face's own colour (the texture is modulated by it), and tiles
// seamlessly.
#pragma once

#include <vector>

enum class LookTexture { grass, timber, stone, mat };

constexpr int lookTextureSize = 64;

// lookTextureSize * lookTextureSize * 3 bytes, rows from the first texture row.
std::vector<unsigned char> lookTexturePixels(LookTexture kind);

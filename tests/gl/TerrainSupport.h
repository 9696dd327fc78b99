// What the terrain drawing tests share: height-map courses of many faces in their own
// colours, the world's hooks that keep the terrain batch built, and a picture of two frames
// with the GL state they leave behind, compared pixel for pixel and value for value.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "physics/Ball.h"
#include "physics/World.h"
#include "render/Scene.h"
#include "render/TerrainBatch.h"

namespace terrain_support {

struct Grid {
    int squares;               // along each side of the height map
    float size = 1.0f;         // of a square, world units
    float bump = 0.8f;         // heights drawn from [-bump, bump]; 0 for a flat grid
    int leadingDegenerate = 0; // faces with coincident corners ahead of the first real one
    bool copiesAtEnd = false;  // every thirteenth square's first face again at the end
    bool shuffled = false;     // the faces in no spatial order at all
    float tee[3] = {1.0f, 0.5f, 1.0f};
    float cup[3] = {4.0f, 0.0f, 4.0f};
};

// A height map of random bumps, so that neighbouring faces tilt every way, two faces a square
// with random colours (alpha included), a coplanar copy in another colour every seventh square
// and a degenerate face every eleventh: where two faces tie in depth the first drawn stays, so
// a change of order shows. The copies at the end lie in other chunks than the faces they
// cover, hidden behind those, which were drawn first.
inline std::string gridText(const Grid& g, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> height(-g.bump, g.bump);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int k = g.squares;
    auto triple = [](const float p[3]) {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    std::string text = "@teePosition " + triple(g.tee) + "\n@holePosition " + triple(g.cup) + "\n" +
                       std::to_string((k + 1) * (k + 1)) + "\n";
    for (int j = 0; j <= k; ++j)
        for (int i = 0; i <= k; ++i)
            text += std::to_string(float(i) * g.size) + " " +
                    std::to_string(g.bump == 0.0f ? 0.0f : height(rng)) + " " +
                    std::to_string(float(j) * g.size) + "\n";
    std::vector<std::string> faces;
    auto face = [&](int a, int b, int c) {
        faces.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                        " " + std::to_string(unit(rng)) + " " + std::to_string(unit(rng)) + " " +
                        std::to_string(unit(rng)) + " " + std::to_string(unit(rng)) + "\n");
    };
    for (int d = 0; d < g.leadingDegenerate; ++d)
        face(d, d, d + 1);
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) {
            const int a = j * (k + 1) + i, b = a + 1, c = a + k + 2, d = a + k + 1;
            face(a, b, c);
            face(a, c, d);
            if ((i + j) % 7 == 3)
                face(a, b, c);
            if ((i * j) % 11 == 5)
                face(c, c, a);
        }
    if (g.copiesAtEnd)
        for (int j = 0; j < k; ++j)
            for (int i = (j * 5) % 13; i < k; i += 13) {
                const int a = j * (k + 1) + i;
                face(a, a + 1, a + k + 2);
            }
    if (g.shuffled)
        std::shuffle(faces.begin(), faces.end(), rng);
    text += std::to_string(faces.size()) + "\n";
    for (const std::string& f : faces)
        text += f;
    return text;
}

// What the game's program gives the world: the terrain batch rebuilt with each level, and the
// ball's model, textured with the bitmap file given.
inline WorldHooks batchingHooks(std::string ballBitmap = scene::ballBitmapFile) {
    WorldHooks h;
    h.terrainChanged = [](const World& w) { scene::rebuildTerrain(w); };
    h.buildBallModel = [ballBitmap](Ball& b) { b.buildModel(ballBitmap.c_str()); };
    return h;
}

struct Picture {
    std::vector<gltest::Pixel> pixels;
    GLfloat diffuse[4], specular[4], color[4], normal[3];
    GLboolean colorMaterial;
};

// The back buffer as drawn so far and the state the drawing left for the next frame.
inline Picture capture() {
    Picture p{};
    p.pixels = gltest::readPixels();
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, p.diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, p.specular);
    glGetFloatv(GL_CURRENT_COLOR, p.color);
    glGetFloatv(GL_CURRENT_NORMAL, p.normal);
    p.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
    return p;
}

// The same picture pixel for pixel and the same state left behind.
inline void expectSame(const Picture& reference, const Picture& other) {
    int differing = 0, firstX = -1, firstY = -1;
    for (std::size_t i = 0; i < reference.pixels.size(); ++i) {
        const gltest::Pixel a = reference.pixels[i], b = other.pixels[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b) {
            if (differing++ == 0) {
                firstX = int(i) % gltest::windowWidth;
                firstY = int(i) / gltest::windowWidth;
            }
        }
    }
    EXPECT_EQ(0, differing) << "first difference at (" << firstX << ", " << firstY << ")";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reference.diffuse[i], other.diffuse[i]) << "diffuse " << i;
        EXPECT_EQ(reference.specular[i], other.specular[i]) << "specular " << i;
        EXPECT_EQ(reference.color[i], other.color[i]) << "colour " << i;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reference.normal[i], other.normal[i]) << "normal " << i;
    EXPECT_EQ(reference.colorMaterial, other.colorMaterial) << "colour material";
}

inline int distinctColours(const std::vector<gltest::Pixel>& px) {
    std::vector<bool> seen(1 << 24, false);
    int n = 0;
    for (const gltest::Pixel& q : px) {
        const int key = (q.r << 16) | (q.g << 8) | q.b;
        if (!seen[key]) {
            seen[key] = true;
            ++n;
        }
    }
    return n;
}

} // namespace terrain_support

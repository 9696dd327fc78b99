// Level files as a player might download them: the reader, then the world that takes the
// level over (its contact arrays and contact index) and a few frames of play on it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "course/Level.h"
#include "course/Triangle.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/PlayRules.h"

namespace {

// Frames of play on a level that loaded; enough to drop, bounce and roll on the first faces.
constexpr int playedFrames = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Level level;
    LevelError error;
    const bool ok = level.loadText(text, &error);
    check(std::isfinite(level.lowestHeight) && level.lowestHeight <= 0.0f);
    if (!ok) {
        // A failed level is still handed on by the game: it must be an empty list.
        check(level.triangles == nullptr && level.triangleCount == 0);
        check(error.line >= 0 && !error.message.empty());
        return 0;
    }
    check(level.triangles != nullptr && level.triangleCount >= 1);
    for (std::int32_t i = 0; i < level.triangleCount; ++i)
        check(level.triangles[i] != nullptr);

    Ball ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), fenlark::ballRadius);
    World world(&ball);
    world.setPacing(false);
    world.setLevel(level); // takes the triangles over; the world frees them
    PlayRules rules;
    for (int frame = 0; frame < playedFrames; ++frame)
        rules.afterStep(world, world.step(fenlark::frameSeconds));
    return 0;
}

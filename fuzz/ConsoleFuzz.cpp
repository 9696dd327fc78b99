// What a player may type into the console dialogues. The first byte picks the order of the
// dialogues, the rest is their input. A dialogue must return (never wait on an ended input),
// leave the ball where it was after an answer it rejects, and put it exactly where a good
// answer says.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "play/Console.h"

namespace {

bool same(const Vector3& a, const Vector3& b) {
    // A good answer may hold a NaN, which equals nothing; compare the stored bits.
    const float fa[3] = {a.x, a.y, a.z};
    const float fb[3] = {b.x, b.y, b.z};
    return std::memcmp(fa, fb, sizeof fa) == 0;
}

World* world = nullptr;
char folder[] = "/tmp/fenlark-fuzz-console-XXXXXX";

void removeFolder() {
    rmdir(folder);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Names typed into the load dialogue are opened relative to an empty folder of our own.
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0)
        std::abort();
    std::atexit(removeFolder);
    world = World::instance(new Ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(), fenlark::ballRadius));
    world->setPacing(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned order = data[0];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::ostringstream out;
    Console console(in, out);
    world->setBallPosition(Vector3(1.0f, 2.0f, 3.0f));
    world->setBallVelocity(Vector3(4.0f, 5.0f, 6.0f));

    // Up to eight dialogues, two bits each: position, velocity, load, position.
    for (int i = 0; i < 8 && !console.inputEnded(); ++i) {
        const BallState before = world->getBallState();
        const std::streampos at = in.tellg();
        switch ((order >> (2 * (i % 4))) & 3) {
        case 0:
        case 3: {
            console.changeBallPosition();
            const BallState after = world->getBallState();
            const bool kept =
                same(after.position, before.position) && same(after.velocity, before.velocity);
            check(kept || same(after.velocity, Vector3(0.0f, 0.0f, 0.0f)));
            break;
        }
        case 1: {
            console.changeBallVelocity();
            check(same(world->getBallState().position, before.position));
            break;
        }
        case 2:
            console.loadLevel();
            break;
        }
        // Every dialogue that has input left takes some of it, so the loop cannot stand still.
        if (!console.inputEnded() && at != std::streampos(-1))
            check(in.tellg() != at);
    }
    check(!out.str().empty());
    return 0;
}

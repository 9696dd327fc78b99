#include "ShotPlay.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>

#include "core/FileReader.h"
#include "core/TextFile.h"
#include "course/HoleInfo.h"
#include "play/Club.h"
#include "play/Scorecard.h"
#include "play/round/Course.h"

namespace fenlark_tools {

HeadlessHole::HeadlessHole(bool quietRules)
    : theWorld(std::make_unique<World>(&theBall)), quiet(quietRules) {
    // No sound, no ball model, no restart: a stroke ends at the capture.
    theWorld->setPacing(false);
    // As a round plays: the ball at rest waits for the club where it lies.
    theWorld->setHoldAtRest(true);
}

void HeadlessHole::setHoldAtRest(bool on) {
    theWorld->setHoldAtRest(on);
}

void HeadlessHole::setWorldHooks(WorldHooks h) {
    theWorld->setHooks(std::move(h));
}

void HeadlessHole::setRulesHooks(RulesHooks h) {
    rules.setHooks(std::move(h));
}

void HeadlessHole::setRulesScore(int strokes) {
    if (!quiet) {
        Scorecard::instance()->setScore(strokes);
        return;
    }
    if (!rulesSpent && strokes == quietScore + quietPenalties)
        return;
    rulesSpent = false;
    rules = PlayRules::lookAhead();
    quietScore = strokes;
    quietPenalties = 0;
    RulesHooks h;
    h.penalised = [this] { ++quietPenalties; };
    rules.setHooks(std::move(h));
}

int HeadlessHole::rulesScore() const {
    return quiet ? quietScore + quietPenalties : Scorecard::instance()->getScore();
}

StrokeStep HeadlessHole::step() {
    return Stroke::frameStep(*theWorld, rules);
}

HeadlessHole::~HeadlessHole() = default;

bool HeadlessHole::loadFile(const std::string& fileName, LevelError* error) {
    Level level;
    if (!level.load(fileName.c_str(), error))
        return false;
    return install(level);
}

bool HeadlessHole::loadText(std::string_view text, LevelError* error) {
    Level level;
    if (!level.loadText(text, error))
        return false;
    return install(level);
}

bool HeadlessHole::install(const Level& level) {
    theWorld->setLevel(level);
    strokeCount = 0;
    holed = false;
    rulesSpent = true;
    setRulesScore(0);
    std::vector<Vector3> path;
    teeRests = settle(&path);
    teeFrames = int(path.size());
    return true;
}

bool HeadlessHole::settle(std::vector<Vector3>* path) {
    // Held at rest, a ball put on the tee with a rest flag from before is still let go: it has
    // settled only once held.
    const auto settled = [&] {
        return theWorld->holdsAtRest() ? theWorld->isBallHeld() : theWorld->isBallAtRest();
    };
    for (int frame = 0; frame < maxFramesPerStroke; ++frame) {
        if (settled())
            return true;
        setRulesScore(strokeCount);
        step();
        if (rulesScore() > strokeCount) // fell off the tee: the game would charge it too
            strokeCount = rulesScore();
        if (path)
            path->push_back(theWorld->getBallState().position);
    }
    return settled();
}

namespace {

// The frames of a stroke before its ball is watched for a repeating bounce: nearly every
// stroke ends sooner, and pays nothing for the watch.
constexpr int watchFrom = 150;
// The longest cycle looked for, in frames.
constexpr int longestCycle = 16;

// All of a moving ball that the next frames depend on: where it is, how it moves, and its
// rest detection's memory, newest first (where its ring starts changes no later frame). A
// struck ball is neither at rest nor settling until its stroke ends, and the world and the
// rules hold nothing else that changes during a stroke.
struct Motion {
    float values[6 + Ball::historyLength] = {};
    int history = 0;

    Motion() = default;
    explicit Motion(const Ball& b) {
        const BallState s = b.getState();
        const Vector3 v[2] = {s.position, s.velocity};
        for (int k = 0; k < 2; ++k) {
            values[3 * k] = v[k].x;
            values[3 * k + 1] = v[k].y;
            values[3 * k + 2] = v[k].z;
        }
        history = b.historySize();
        for (int i = 0; i < history; ++i)
            values[6 + i] = b.historyAt(i);
    }
    // The same to the bit (so a not-a-number is the same as itself, -0 is not 0).
    bool operator==(const Motion& o) const {
        return history == o.history && std::memcmp(values, o.values, sizeof values) == 0;
    }
};

// The last longestCycle frames' motions of one stroke, to find the frame that repeats.
class CycleWatch {
public:
    // After frame `frame` (counted from 1): the cycle's length in frames when the ball moves
    // exactly as it did that many frames ago, else 0.
    int see(const Ball& ball, int frame) {
        if (frame <= watchFrom - longestCycle)
            return 0;
        const Motion now(ball);
        int cycle = 0;
        for (int k = 1; k <= longestCycle && k <= seen && cycle == 0; ++k)
            if (recent[(next + longestCycle - k) % longestCycle] == now)
                cycle = k;
        recent[next] = now;
        next = (next + 1) % longestCycle;
        ++seen;
        return frame >= watchFrom ? cycle : 0;
    }

private:
    Motion recent[longestCycle];
    int next = 0, seen = 0;
};

} // namespace

ShotResult HeadlessHole::play(const Shot& shot, int idleFrames) {
    ShotResult r;
    r.path.push_back(theWorld->getBallState().position);
    for (int i = 0; i < idleFrames; ++i) {
        setRulesScore(strokeCount);
        step();
    }

    // A fresh club at aim 0 turned by the shot's angle holds exactly that angle; it stands
    // at the ball, so the stroke strikes at once.
    Club club;
    club.turn(shot.aimDegrees);
    club.prepareStrike(shot.power);
    club.toggleSwinging();
    const auto beforeFrame = [&] { setRulesScore(strokeCount + 1); };
    CycleWatch watch;
    int frame = 0, cycle = 0;
    const auto repeats = [&] {
        cycle = watch.see(theBall, ++frame);
        return cycle > 0;
    };
    StrokePath played = Stroke(*theWorld, club, rules)
                            .play(maxFramesPerStroke, Stroke::From::strike, beforeFrame,
                                  skipRepeats ? std::function<bool()>(repeats) : nullptr);
    if (cycle > 0) {
        // Every frame from here on repeats the one `cycle` frames before it, so the frame cap
        // ends the stroke. The ring of the rest memory turns once every historyLength frames:
        // the frames stepped are those left over from whole turns of both, which leaves the
        // ball exactly as at the cap, and the path is the cycle's repeated.
        const int whole = std::lcm(cycle, Ball::historyLength);
        for (int k = (maxFramesPerStroke - int(played.positions.size())) % whole; k > 0; --k) {
            beforeFrame();
            played.positions.push_back(step().position);
        }
        while (int(played.positions.size()) < maxFramesPerStroke)
            played.positions.push_back(played.positions[played.positions.size() - cycle]);
    }
    ++strokeCount;
    r.end = played.end;
    r.frames = int(played.positions.size());
    r.path.insert(r.path.end(), played.positions.begin(), played.positions.end());
    switch (played.end) {
    case StrokeEnd::holed:
        // The rules already dropped the ball below the cup; its path ends where it was
        // caught, half a unit higher.
        holed = true;
        rulesSpent = true; // the rules' game is over: the next stroke gets rules afresh
        r.restPosition = theWorld->getHolePosition();
        r.path.back() =
            theWorld->getBallState().position + Vector3(0.0f, PlayRules::holedDrop, 0.0f);
        break;
    case StrokeEnd::offCourse:
        // The rules already put the ball back on the tee and counted the stroke; the path
        // ends where the ball was before it fell.
        r.path.pop_back();
        strokeCount = rulesScore();
        r.returnedTo = theWorld->getBallState().position;
        settle();
        r.restPosition = theWorld->getBallState().position;
        break;
    case StrokeEnd::rest:
    case StrokeEnd::frameCap:
    case StrokeEnd::refused:
        r.restPosition = theWorld->getBallState().position;
        break;
    }
    r.strokes = strokeCount;
    return r;
}

HoleState HeadlessHole::save() const {
    HoleState s;
    s.ball = theBall;
    s.strokes = strokeCount;
    s.holed = holed;
    return s;
}

void HeadlessHole::restore(const HoleState& s) {
    theBall = s.ball;
    theBall.setWorld(theWorld.get());
    strokeCount = s.strokes;
    holed = s.holed;
    rulesSpent = true;
}

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// One decimal number at the front of s; moves s behind it.
bool takeNumber(std::string_view& s, float& value) {
    s = trimmed(s);
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return false;
    s.remove_prefix(std::size_t(res.ptr - s.data()));
    return true;
}

} // namespace

bool parseShots(std::string_view text, std::vector<Shot>& shots, int& errorLine,
                std::string& message) {
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        Shot shot;
        if (!takeNumber(line, shot.aimDegrees) || !takeNumber(line, shot.power) ||
            !trimmed(line).empty()) {
            errorLine = lineNumber;
            message = "expected a shot as two numbers, aim in degrees and power";
            return false;
        }
        if (!(shot.power >= 0.0f && shot.power <= Club::maxPower)) {
            errorLine = lineNumber;
            message = "the power must lie between 0 and 30, the most a full swing gives";
            return false;
        }
        shots.push_back(shot);
    }
    return true;
}

int statedPar(std::string_view levelText) {
    HoleInfo info;
    int line = 0;
    std::string why;
    return readHoleInfo(levelText, Course::maxLimit, info, line, why) ? info.par : 0;
}

namespace {

bool readToolFile(const std::string& fileName, std::size_t maxBytes, std::string& text,
                  std::string* reason) {
    std::string why;
    switch (filereader::read(fileName, maxBytes, text, why)) {
    case filereader::ReadStatus::ok:
        return true;
    case filereader::ReadStatus::missing:
        why = "cannot open the file";
        break;
    case filereader::ReadStatus::failed:
        break;
    }
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool readFile(const std::string& fileName, std::string& text, std::string* reason,
              std::size_t maxBytes) {
    return readToolFile(fileName, maxBytes, text, reason);
}

bool readShotFile(const std::string& fileName, std::string& text, std::string& reason) {
    return readToolFile(fileName, maxShotFileBytes, text, &reason);
}

} // namespace fenlark_tools

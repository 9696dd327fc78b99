// Fenlark: a mini-golf game in three dimensions. The command line is read first, before GLUT
// sees it, so that --help, --version and every mistake (a bad option, a course that cannot be
// played) are answered without a display and before any window opens; GLUT's own options are
// let through and still handed to glutInit. Start-up then opens the window, sets the fixed GL
// state and the menu, loads "level.txt" (or, for a round, the course's first hole) and hands
// it to the world; GLUT's main loop then runs the game in its callbacks until the quit command
// or the window's close ends the process.
#include <GL/freeglut.h> // glutKeyboardUpFunc, glutSpecialUpFunc
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glut.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include "app/Commands.h"
#include "app/Frame.h"
#include "app/FrameLoop.h"
#include "app/RoundPlay.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "core/ConsoleOutput.h"
#include "core/FileReader.h"
#include "course/Level.h"
#include "physics/Ball.h"
#include "physics/Constants.h"
#include "physics/World.h"
#include "platform/DataDirectory.h"
#include "platform/WavePlayer.h"
#include "play/Club.h"
#include "play/CommandLine.h"
#include "play/GameReset.h"
#include "play/InputController.h"
#include "play/round/Bests.h"
#include "play/round/Course.h"
#include "play/round/RoundGame.h"
#include "render/Camera.h"
#include "render/ClubModel.h"
#include "render/GlState.h"
#include "render/Scene.h"
#include "render/WorkerContexts.h"

namespace {

constexpr int windowWidth = 600;
constexpr int windowHeight = 400;

// The single hole's level, read on a thread of its own while GLUT opens the window and the
// GL driver starts: the two take about as long as each other on a large course, and neither
// needs the other. The level is only taken (and a failure only reported) once the window is
// open, exactly where it was read before. It lives in main's frame, which std::exit does not
// unwind: an exit while the reader still runs (GLUT finding no display) ends it with the
// process instead of destroying a running thread.
class LevelLoad {
public:
    void start(const std::string& fileName) {
        file = fileName;
        try {
            reader = std::thread([this] {
                loaded = level.load(file.c_str(), &error);
                finished = true;
            });
        } catch (const std::system_error&) {
            // No thread to be had: read when the level is taken.
        }
    }
    // Whether the read is still going on.
    bool running() const { return reader.joinable() && !finished; }
    // Waits for the read (or reads now, when it never started); true when it succeeded.
    bool take(Level& out) {
        if (reader.joinable())
            reader.join();
        else if (!handed)
            loaded = level.load(file.c_str(), &error);
        out = level;
        return loaded;
    }
    // Why the read failed, once taken.
    const LevelError& failure() const { return error; }
    // A level read already, before the window opened: taken as it is.
    void hand(const Level& read) {
        level = read;
        loaded = true;
        handed = true;
    }

private:
    std::string file = game::levelFile;
    std::thread reader;
    Level level;
    LevelError error;
    bool loaded = false;
    bool handed = false;
    std::atomic<bool> finished{false};
};

// The right button's menu of the game's commands; once, when there is a game to command.
void attachPopupMenu() {
    static bool attached = false;
    if (attached)
        return;
    attached = true;
    glutCreateMenu(frame::menu);
    glutAddMenuEntry("Quit - Q", commands::menuQuit);
    glutAddMenuEntry("Load Level - L", commands::menuLoad);
    glutAddMenuEntry("Change Ball Position - P", commands::menuPosition);
    glutAddMenuEntry("Change Ball Velocity - V", commands::menuVelocity);
    glutAddMenuEntry("Reset - R", commands::menuReset);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
}

// The ball of the world. Lives as long as the process; the world only points to it.
Ball* theBall() {
    static Ball* const ball =
        new Ball(Vector3(0.0f, 3.5f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), fenlark::ballRadius);
    return ball;
}

void initGame(Session& session, LevelLoad& levelLoad) {
    render::setFixedState();

    // The title screen comes before any game: the round is set up when one is chosen.
    if (frontdoor::titleShown(session))
        return;
    attachPopupMenu();
    Ball* ball = theBall();

    if (roundplay::active(session.round)) {
        dailystart::announce(session);
        beginRound(session);
        return;
    }
    // A nine not in the cache is made first, with its progress on the screen.
    if (dailystart::startWindow(session))
        return;

    // A level still being read is a large one: its terrain's lists will compile on several
    // threads, whose contexts are made meanwhile.
    if (levelLoad.running())
        render::prepareSharedLists();
    Level level;
    if (!levelLoad.take(level)) {
        if (session.namedHole) {
            console::err() << console::printable(describe(levelLoad.failure(), session.holeFile))
                           << std::endl;
            std::exit(CommandLine::usageErrorStatus);
        }
        console::out() << "Triangle input procedure failed." << std::endl;
        std::exit(-1);
    }
    if (session.namedHole)
        Club::instance()->buildModel(assetPath(session, clubmodel::bitmapFile).c_str());
    else
        Club::instance()->buildModel();
    World* world = World::instance(ball);
    // A hole of one's own holds its ball at rest as a round does; the game of level.txt steps
    // a ball at rest every frame, as it always has.
    world->setHoldAtRest(session.namedHole);
    commands::installWorldHooks(session, *world);
    commands::installRulesHooks(session);
    commands::installInputHooks(session);
    world->setLevel(level);
    if (session.namedHole) {
        session.holeText.terrainSerial = world->getTerrainSerial();
        // A hole of one's own starts as a round's do: the club aimed at the cup, the camera
        // behind the tee looking along that line.
        const Vector3 tee = world->getTeePosition();
        const Vector3 cup = world->getHolePosition();
        Club::instance()->setAim(aimDegreesToward(tee, cup));
        Camera* camera = Camera::instance();
        camera->orbit(float(double(cameraAzimuthBehind(tee, cup)) - double(camera->getAzimuth())));
    }
}

// A relative course file not found from the current folder is looked for in the installed
// game's data folder, so that "fenlark --course front.course" plays the installed course.
std::string findCourseFile(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file.empty() || fs::path(file).is_absolute() || fs::exists(file, ec))
        return file;
    const std::string data = platform::installedDataDirectory();
    if (data.empty())
        return file;
    const std::string installed = (fs::path(data) / file).string();
    return fs::exists(installed, ec) ? installed : file;
}

} // namespace

// Said once, so that a shared course that left its pictures and sounds behind is not silently
// grey and mute.
std::string chooseAssetFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path here = folder.empty() ? fs::path(".") : fs::path(folder);
    for (const char* a : courseAssetFiles)
        if (fs::exists(here / a, ec))
            return folder;
    const std::string data = platform::installedDataDirectory();
    if (data.empty() || fs::equivalent(here, data, ec))
        return folder;
    console::err() << "No pictures or sounds in " << console::printable(here.string())
                   << ": those of " << console::printable(data) << " are used" << std::endl;
    return data;
}

std::unique_ptr<Bests> openBests(const std::string& program) {
    const std::string scores =
        Bests::defaultPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (scores.empty()) {
        console::err()
            << program
            << ": neither XDG_DATA_HOME nor HOME is an absolute path, so best scores are "
               "not kept"
            << std::endl;
        return nullptr;
    }
    return std::make_unique<Bests>(scores, console::err());
}

void beginRound(Session& session) {
    attachPopupMenu();
    // The course's folder gives the pictures as well as the holes.
    Club::instance()->buildModel(assetPath(session, clubmodel::bitmapFile).c_str());
    World* world = World::instance(theBall());
    // In a round a ball at rest waits for the club where it lies: how long the player aims
    // changes nothing of the stroke (and the preview shows the stroke played).
    world->setHoldAtRest(true);
    commands::installWorldHooks(session, *world);
    commands::installRulesHooks(session);
    commands::installInputHooks(session);
    roundplay::begin(session.round, *world);
}

namespace {

// A file named alone on the command line: a level file is a practice hole of its own (true:
// nothing more to set up; the level read into level), a course file its round (false: the
// round is set up from it). A file that cannot be read or loaded, or is neither, ends the
// program with status 2 before any window opens.
bool readNamedFile(Session& session, const std::string& program, const CommandLine& line,
                   Level& level) {
    const std::string& file = line.file;
    std::string text, reason;
    if (filereader::read(file, Level::maxFileBytes, text, reason,
                         filereader::Ending::firstZeroByte) != filereader::ReadStatus::ok) {
        console::err() << console::printable(program + ": " + file + ": " +
                                             (reason.empty() ? "cannot be read" : reason))
                       << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    int at = 0;
    switch (fileKind(text, at)) {
    case FileKind::course:
        return false;
    case FileKind::level:
        break;
    case FileKind::neither:
        console::err() << console::printable(program + ": " + file + ":" + std::to_string(at) +
                                             ": neither a level file nor a course file")
                       << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    if (line.players != 1 || !line.names.empty()) {
        console::err() << console::printable(program + ": " + file +
                                             ": a level file is played alone; --players and "
                                             "--name go with a course file")
                       << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    LevelError error;
    if (!level.loadText(text, &error)) {
        console::err() << console::printable(program + ": " + describe(error, file)) << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    session.holeFile = file;
    session.currentLevel = file;
    session.namedHole = true;
    // The terrain serial is filled in once the level is installed.
    session.holeText = game::installedText(0, text);
    session.assetFolder = chooseAssetFolder(std::filesystem::path(file).parent_path().string());
    return true;
}

// Reads the command line: answers --help and --version, and ends with status 2 on a mistake
// or a course that cannot be played. A round's course and bests are set up for the start-up.
void readCommandLine(Session& session, int argc, char** argv, LevelLoad& levelLoad) {
    const CommandLineResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok) {
        console::err() << console::printable(parsed.error) << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    std::string program = "fenlark";
    if (argc > 0 && argv[0] && argv[0][0]) {
        const std::string name = std::filesystem::path(argv[0]).filename().string();
        if (!name.empty())
            program = name;
    }
    // Every way in but the single hole of the current folder offers the menus.
    session.door.on = parsed.line.mode != CommandLine::Mode::singleHole;
    session.door.program = program;
    switch (parsed.line.mode) {
    case CommandLine::Mode::singleHole:
        return;
    case CommandLine::Mode::menu:
        session.door.titleFirst = true;
        return;
    case CommandLine::Mode::help:
        std::cout << usageText(program) << std::flush;
        std::exit(0);
    case CommandLine::Mode::version:
        std::cout << versionText() << std::flush;
        std::exit(0);
    case CommandLine::Mode::round:
        break;
    case CommandLine::Mode::daily:
    case CommandLine::Mode::seed:
        dailystart::fromCommandLine(session, parsed.line.mode == CommandLine::Mode::daily,
                                    parsed.line.seed, parsed.line.players, parsed.line.names);
        return;
    case CommandLine::Mode::file:
        if (Level level; readNamedFile(session, program, parsed.line, level)) {
            levelLoad.hand(level);
            return;
        }
        break;
    }

    Course course;
    std::string error;
    const std::string courseFile = parsed.line.mode == CommandLine::Mode::file
                                       ? parsed.line.file
                                       : findCourseFile(parsed.line.courseFile);
    if (!loadCourse(courseFile, course, &error)) {
        console::err() << console::printable(program + ": " + error) << std::endl;
        std::exit(CommandLine::usageErrorStatus);
    }
    std::unique_ptr<Bests> bests = openBests(program);
    session.door.openedCourse = courseFile;
    session.assetFolder = chooseAssetFolder(course.folder);
    roundplay::setup(session.round, std::move(course), parsed.line.players, std::move(bests),
                     parsed.line.names);
}

// The new modes open a multisampled window, for smooth edges, where it keeps the frame rate: a
// graphics card, not one of Mesa's software renderers (auto, the default), or where the player
// or FENLARK_ANTIALIAS asks for it. A window's samples cost their memory and their resolve at
// every swap even while switched off, so a window not smoothed is opened without any.
void openWindow(Session& session, bool newMode) {
    const char* title = "Morvane(R) Studios Fenlark";
    const unsigned plain = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH;
    const Antialias chosen = newMode ? settings::antialiasChosen(session.door.settings.antialias,
                                                                 std::getenv("FENLARK_ANTIALIAS"))
                                     : Antialias::off;
    if (chosen == Antialias::off) {
        glutInitDisplayMode(plain);
        glutCreateWindow(title);
        return;
    }
    // The renderer is known only with a context: auto opens a plain window first and keeps it
    // on a software renderer, where smoothing would cost a fifth of the frames.
    if (chosen == Antialias::automatic) {
        glutInitDisplayMode(plain);
        const int probe = glutCreateWindow(title);
        const GLubyte* name = glGetString(GL_RENDERER);
        const std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
        if (settings::softwareRenderer(renderer))
            return;
        glutDestroyWindow(probe);
    }
    glutInitDisplayMode(plain | GLUT_MULTISAMPLE);
    // The window tests take the multisampled windows away here to see the fallback.
    const char* none = std::getenv("FENLARK_TEST_NO_MULTISAMPLE");
    const bool possible =
        !(none && std::string(none) == "1") && glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0;
    if (!possible)
        glutInitDisplayMode(plain);
    glutCreateWindow(title);
    const bool samples = possible && glutGet(GLUT_WINDOW_NUM_SAMPLES) > 0;
    session.scenery.setSamplesAvailable(samples);
    if (!samples)
        console::err() << "Fenlark: no multisampled window here: the edges are not smoothed"
                       << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    // The level's triangles are built on several threads, each allocating its share.
    growHeapsInLargeSteps();
    // Lives in main's frame for as long as the process: the game ends with std::exit, from
    // inside GLUT's loop, which does not unwind it.
    Session session;
    LevelLoad levelLoad;
    readCommandLine(session, argc, argv, levelLoad);
    // A round, and a hole named on the command line, are played with the aids shown; the single
    // hole starts without them, as plain as it always was.
    const bool newMode = session.door.on;
    if (newMode)
        frontdoor::loadSettings(session);
    session.aids.setEnabled(newMode);
    session.scenery.setEnabled(newMode);
    // A round, or a hole named on the command line, tells a player without a sound card, once,
    // that it plays silently; the single hole stays as quiet about it as it always was.
    if (newMode)
        wave::setNotices(&console::err());
    if (!roundplay::active(session.round) && !session.namedHole && !dailystart::shown(session))
        levelLoad.start(session.holeFile);
    // A large terrain's lists compile on several threads, each with its own context on the
    // game's X connection: the connection must be thread-safe from the start.
    render::initListThreads();
    glutInit(&argc, argv);
    if (newMode) {
        const WindowSize size =
            openingSize(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT),
                        session.door.settings.windowWidth, session.door.settings.windowHeight);
        glutInitWindowSize(size.width, size.height);
    } else {
        glutInitWindowSize(windowWidth, windowHeight);
    }
    openWindow(session, newMode);
    frame::attach(session);
    if (newMode) {
        glutKeyboardUpFunc(frame::keyboardUp);
        glutSpecialFunc(frame::special);
        glutSpecialUpFunc(frame::specialUp);
        glutPassiveMotionFunc(frame::passiveMotion);
        frontdoor::start(session);
        if (session.door.settings.fullScreen)
            glutFullScreen();
    }

    glutDisplayFunc(frame::display);
    glutReshapeFunc(frame::reshape);
    glutIdleFunc(frame::idle);
    glutKeyboardFunc(frame::keyboard);
    glutMotionFunc(frame::motion);
    glutMouseFunc(frame::mouse);
    // Space is held to swing: the key's auto-repeat must not let it go and press it again.
    if (newMode)
        glutIgnoreKeyRepeat(1);

    console::out() << "Welcome to Fenlark!" << std::endl;
    if (session.door.titleFirst)
        frontdoor::openTitle(session);
    initGame(session, levelLoad);
    if (newMode) {
        InputController::instance()->setAimSensitivity(session.door.settings.mouseSensitivity);
        session.round.frameAtRest = session.door.settings.framedCamera;
        wave::setVolume(session.door.settings.sound ? session.door.settings.volume : 0);
    }
    frameloop::start(session, newMode);
    glutMainLoop();
    return 0;
}

#include "render/WorkerContexts.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace render {

namespace {

struct Worker {
    GLXContext context = nullptr;
    GLXPbuffer surface = 0;
};

// The contexts made for one window context; remade when another context asks.
struct Pool {
    Display* display = nullptr;
    GLXContext shared = nullptr;
    std::vector<Worker> workers;
    bool refused = false; // the server would not give one: not asked again
};

Pool pool;

// A refused pbuffer or context comes back as an X error, which by default ends the process;
// while the workers are made, an error only marks the attempt as failed.
bool xFailed = false;
int noteError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}

void destroy(Display* display, const Worker& w) {
    if (w.surface)
        glXDestroyPbuffer(display, w.surface);
    if (w.context)
        glXDestroyContext(display, w.context);
}

// Makes up to count workers sharing lists with the current context; keeps those that work.
void prepare(std::size_t count) {
    Display* display = glXGetCurrentDisplay();
    const GLXContext current = glXGetCurrentContext();
    if (!display || !current)
        return;
    if (pool.display != display || pool.shared != current) {
        // Another window context: its lists are not shared with the old workers.
        if (pool.display)
            for (const Worker& w : pool.workers)
                destroy(pool.display, w);
        pool = Pool{display, current, {}, false};
    }
    if (pool.refused || pool.workers.size() >= count)
        return;

    int configId = 0;
    if (glXQueryContext(display, current, GLX_FBCONFIG_ID, &configId) != Success) {
        pool.refused = true;
        return;
    }
    const int match[] = {GLX_FBCONFIG_ID, configId, None};
    int found = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), match, &found);
    if (!configs || found < 1) {
        if (configs)
            XFree(configs);
        pool.refused = true;
        return;
    }
    const GLXFBConfig config = configs[0];
    XFree(configs);

    XSync(display, False);
    xFailed = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(noteError);
    const int surfaceSize[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    while (pool.workers.size() < count) {
        Worker w;
        w.context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, current, True);
        if (w.context)
            w.surface = glXCreatePbuffer(display, config, surfaceSize);
        XSync(display, False);
        if (xFailed || !w.context || !w.surface || !glXIsDirect(display, w.context)) {
            // An indirect context would send every vertex through the server: no gain.
            destroy(display, w);
            XSync(display, False);
            pool.refused = pool.workers.empty();
            break;
        }
        pool.workers.push_back(w);
    }
    XSetErrorHandler(previous);
}

} // namespace

namespace {

std::size_t threadsWanted(std::size_t jobs) {
    return std::min<std::size_t>(
        {jobs, maxListThreads, std::max(1u, std::thread::hardware_concurrency())});
}

} // namespace

void initListThreads() {
    XInitThreads();
}

void prepareSharedLists() {
    const std::size_t wanted = threadsWanted(maxListThreads);
    if (wanted > 1)
        prepare(wanted - 1);
}

std::size_t runWithSharedLists(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    auto take = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;)
            job(i);
    };
    const std::size_t wanted = threadsWanted(count);
    std::size_t threadsTaking = 1;
    if (wanted > 1) {
        prepare(wanted - 1);
        Display* display = pool.display;
        std::vector<std::thread> threads;
        try {
            const std::size_t helpers = std::min(wanted - 1, pool.workers.size());
            threads.reserve(helpers);
            for (std::size_t t = 0; t < helpers; ++t) {
                const Worker w = pool.workers[t];
                threads.emplace_back([display, w, &take] {
                    if (!glXMakeContextCurrent(display, w.surface, w.surface, w.context))
                        return; // the jobs stay for the others
                    take();
                    // The lists are complete once the renderer has finished with them.
                    glFinish();
                    glXMakeContextCurrent(display, None, None, nullptr);
                });
            }
        } catch (const std::system_error&) {
            // No more threads: those started and this one share the jobs.
        } catch (const std::bad_alloc&) {
        }
        take();
        for (std::thread& t : threads)
            t.join();
        threadsTaking += threads.size();
    }
    // Whatever no worker took (or all jobs, without workers) is done here.
    take();
    return threadsTaking;
}

} // namespace render

/* Loaded into the game with LD_PRELOAD by bench/framerate/run: notes each buffer swap, and what
 * the frame before it spent in the display lists it called and in the swap itself, one line a
 * frame in the file named by FENLARK_SWAP_LOG:
 *
 *   <swap end, seconds on the monotonic clock> <seconds in glCallList> <lists called> <seconds in the swap>
 *
 * The game is not changed: the calls are looked up in the next library and passed on. The
 * software renderer sets up and bins the triangles in the calling thread (inside glCallList)
 * and rasterises on threads of its own, which the swap waits for. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapFunction)(void*, unsigned long);
typedef void (*CallListFunction)(unsigned int);

static FILE* logFile;
static int opened;
static double inLists;  /* seconds in glCallList since the last swap */
static long listsCalled; /* since the last swap */

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

void glCallList(unsigned int list) {
    static CallListFunction next;
    if (next == NULL)
        next = (CallListFunction)dlsym(RTLD_NEXT, "glCallList");
    const double start = now();
    next(list);
    inLists += now() - start;
    ++listsCalled;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static SwapFunction next;
    if (next == NULL)
        next = (SwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    const double start = now();
    next(display, drawable);
    const double end = now();
    if (!opened) {
        opened = 1;
        const char* path = getenv("FENLARK_SWAP_LOG");
        logFile = path != NULL ? fopen(path, "w") : NULL;
    }
    if (logFile != NULL) {
        fprintf(logFile, "%.6f %.6f %ld %.6f\n", end, inLists, listsCalled, end - start);
        fflush(logFile);
    }
    inLists = 0.0;
    listsCalled = 0;
}

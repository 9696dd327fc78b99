/* Loaded into the game with LD_PRELOAD by bench/framerate/run: notes each buffer swap, and what
 * the frame before it spent in the display lists it called and the vertex arrays it drew, and in
 * the swap itself, one line a frame in the file named by FENLARK_SWAP_LOG:
 *
 *   <swap end, seconds on the monotonic clock> <seconds in glCallList and glDrawArrays> <lists called> <seconds in the swap>
 *
 * With FENLARK_SWAP_PRIMITIVES=1 each line also gives the triangles the frame sent to the
 * renderer's clipper and those that came out of it (the renderer's own pipeline statistics:
 * what lies in view, a triangle cut by a clip plane counted as the pieces it becomes):
 *
 *   ... <triangles sent> <triangles after clipping>
 *
 * Reading them back waits for the frame's vertex work, so frame rates come from runs without.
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
typedef void (*DrawArraysFunction)(unsigned int, int, int);
typedef void (*QueryFunction)(unsigned int, unsigned int);
typedef void (*EndQueryFunction)(unsigned int);
typedef void (*GenQueriesFunction)(int, unsigned int*);
typedef void (*QueryResultFunction)(unsigned int, unsigned int, unsigned long long*);
typedef void* (*ProcAddressFunction)(const unsigned char*);

/* GL's names for the two statistics, from GL_ARB_pipeline_statistics_query. */
#define CLIPPING_INPUT_PRIMITIVES 0x82F6
#define CLIPPING_OUTPUT_PRIMITIVES 0x82F7
#define QUERY_RESULT 0x8866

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

void glDrawArrays(unsigned int mode, int first, int count) {
    static DrawArraysFunction next;
    if (next == NULL)
        next = (DrawArraysFunction)dlsym(RTLD_NEXT, "glDrawArrays");
    const double start = now();
    next(mode, first, count);
    inLists += now() - start;
}

static int counting;          /* the statistics are asked for and to be had */
static int queryRunning;      /* a frame's queries have begun */
static unsigned int queries[2];
static QueryFunction beginQuery;
static EndQueryFunction endQuery;
static QueryResultFunction queryResult;

static void startCounting(void) {
    const char* on = getenv("FENLARK_SWAP_PRIMITIVES");
    if (on == NULL || on[0] != '1')
        return;
    ProcAddressFunction find = (ProcAddressFunction)dlsym(RTLD_DEFAULT, "glXGetProcAddressARB");
    if (find == NULL)
        return;
    GenQueriesFunction genQueries = (GenQueriesFunction)find((const unsigned char*)"glGenQueries");
    beginQuery = (QueryFunction)find((const unsigned char*)"glBeginQuery");
    endQuery = (EndQueryFunction)find((const unsigned char*)"glEndQuery");
    queryResult = (QueryResultFunction)find((const unsigned char*)"glGetQueryObjectui64v");
    if (genQueries == NULL || beginQuery == NULL || endQuery == NULL || queryResult == NULL)
        return;
    genQueries(2, queries);
    counting = 1;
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
        startCounting();
    }
    unsigned long long sent = 0, kept = 0;
    if (queryRunning) {
        endQuery(CLIPPING_INPUT_PRIMITIVES);
        endQuery(CLIPPING_OUTPUT_PRIMITIVES);
        queryResult(queries[0], QUERY_RESULT, &sent);
        queryResult(queries[1], QUERY_RESULT, &kept);
        queryRunning = 0;
    }
    if (logFile != NULL) {
        if (counting)
            fprintf(logFile, "%.6f %.6f %ld %.6f %llu %llu\n", end, inLists, listsCalled,
                    end - start, sent, kept);
        else
            fprintf(logFile, "%.6f %.6f %ld %.6f\n", end, inLists, listsCalled, end - start);
        fflush(logFile);
    }
    if (counting) {
        beginQuery(CLIPPING_INPUT_PRIMITIVES, queries[0]);
        beginQuery(CLIPPING_OUTPUT_PRIMITIVES, queries[1]);
        queryRunning = 1;
    }
    inLists = 0.0;
    listsCalled = 0;
}

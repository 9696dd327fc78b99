// WorkerContexts: GL contexts for other threads that share the display lists of the context
// current on the calling thread, so that the many lists of a large terrain compile on several
// threads at once. The software renderer spends most of a list's compile on each vertex (it
// looks every one up to merge repeats), about a fifth of a microsecond: some 0.65 s for the
// three million corners of a million faces on one thread.
//
// The contexts and their one-pixel pbuffers are made on first use, for the calling thread's
// context, and kept for the process. Where they cannot be had (no current context, no
// pbuffers, an indirect or refusing server) nothing runs on other threads and the caller
// compiles on its own. A job may run on any of the threads, the calling one included; each
// thread leaves its context's state as it found it, and every list a job compiled is complete
// (finished by the renderer) when the call returns.
#pragma once

#include <cstddef>
#include <functional>

namespace render {

// The threads compiling at most, the calling one included.
inline constexpr std::size_t maxListThreads = 8;

// Runs job(i) for every i below count, each on a thread whose current context shares lists
// with the calling thread's: the calling thread and up to maxListThreads - 1 others, and
// waits for all of them. Jobs no worker could take run on the calling thread. Returns how
// many threads took part.
std::size_t runWithSharedLists(std::size_t count, const std::function<void(std::size_t)>& job);

// Makes the X connections opened from now on safe to use from several threads, as the list
// threads use the window's. Call it before the window's connection is opened (glutInit).
void initListThreads();

// Makes the contexts runWithSharedLists will use for the current context now, where the
// caller has time to spare before the lists are compiled.
void prepareSharedLists();

} // namespace render

// WorkerContexts: GL contexts for other threads that share the display lists of the context
// current on the calling thread, so that the lists of a large terrain compile on several
// threads at once (a software renderer spends about a quarter of a microsecond on each vertex
// it compiles, a second for a million faces on one thread).
//
// The contexts and their one-pixel pbuffers are made on first use, for the calling thread's
// context, and kept for the process. Where they cannot be had (no current context, no
// pbuffers, an indirect or refusing server) nothing runs on other threads and the caller
// compiles on its own. A job may run on any of the threads, the calling one included; each
// thread leaves its context's client state as it found it.
#pragma once

#include <cstddef>
#include <functional>

namespace render {

// The threads compiling at most: beyond about eight the renderer's shared locks win back what
// more threads would gain.
inline constexpr std::size_t maxWorkerContexts = 8;

// Runs job(i) for every i below count, each on a thread whose current context shares lists
// with the calling thread's: the calling thread and up to maxWorkerContexts - 1 others, and
// waits for all of them. Jobs no worker could take run on the calling thread. Returns how
// many threads took part.
std::size_t runWithSharedLists(std::size_t count, const std::function<void(std::size_t)>& job);

} // namespace render

#pragma once
// The engine's worker threads. The engine is called from one thread; inside one call, work that is
// the same whatever the order (the texels of a light map) may be cut into chunks that the calling
// thread and a few workers take, each reading what they share and writing only its chunk's part.
// The pool is one object with one owner (this file): its threads are started at the first work
// that wants them, wait between calls, and are joined when the library is unloaded. Nothing runs
// on them between two calls of run_chunks.
#include <functional>

namespace vx_pool {

// The threads work is shared among: what worker_threads_set asked for, else the CPUs this process
// may run on (sched_getaffinity), at most max_workers. 1: the calling thread alone, and no pool.
int worker_threads();
// Tests choose the count (1 and up); 0 goes back to the CPUs allowed.
void worker_threads_set(int count);
constexpr int max_workers = 64;

// Runs job(chunk, worker) once for every chunk 0 .. chunks - 1 and returns when every one has
// returned. The calling thread takes chunks as worker 0, the pool's threads (1 .. workers - 1,
// workers = worker_threads()) as they come: a thread the system has not yet run when the last
// chunk is taken is not waited for, so a busy machine costs the work no more than its own share.
// With one thread allowed every chunk runs inline, in order. An exception a chunk throws is thrown
// again here once no chunk runs any more (the chunks not yet taken are left). Not reentrant: a
// chunk never calls run_chunks.
void run_chunks(long long chunks, const std::function<void(long long chunk, int worker)> &job);

// Tests watch which threads take chunks: the observer is called by each thread before each chunk
// it takes (NULL: none). A test may hold a chunk there until several threads have come.
using chunk_observer = void (*)(int worker, void *context);
void set_chunk_observer(chunk_observer observer, void *context);

}  // namespace vx_pool

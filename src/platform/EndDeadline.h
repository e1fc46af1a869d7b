#pragma once

#include <chrono>

namespace platform {

// Once the program has begun to end, it ends within a bound, whatever it
// still waits for. The end stops the work off the main thread and waits for
// it, as no object may go while a worker still uses it; but a worker stuck
// in a system call (an open of a pipe that nobody writes to, a read of a
// network file system that no longer answers) can be neither stopped nor
// waited for. When the bound passes, a thread of its own ends the process
// without running a destructor: every child's process group is killed, this
// run's folder is removed unless the end has already done so, and the
// status is 0. What the stuck work would have given is dropped. An export
// runs to its end on the main thread before an end can begin there; the
// preferences' save runs off it, where the end waits for a write under way
// and cuts short only a wait for another Quillmar's save (SaveWait), so
// that no write is cut short.
class EndDeadline {
  public:
    // Starts the count, once per process; later calls do nothing.
    static void begin();

    // The end has removed this run's folder: what the bound still does is
    // kill and end.
    static void cleanedUp();

    // Five seconds: more than a tool is given to stop (ChildProcess), so an
    // end that only waits for tools ends by itself.
    static void setBound(std::chrono::milliseconds bound);
};

}  // namespace platform

#include "platform/EndDeadline.h"

#include <unistd.h>

#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/RunFolder.h"

namespace platform {

namespace {

// Never destroyed: the deadline's thread may use it while static objects go.
struct Deadline {
    std::mutex mutex;
    bool begun = false;
    bool cleanedUp = false;
    std::chrono::milliseconds bound{5000};
};

Deadline& deadline() {
    static auto* const shared = new Deadline;
    return *shared;
}

[[noreturn]] void endNow() {
    Deadline& d = deadline();
    // Held until the process has gone: an end that finishes meanwhile waits
    // here rather than run destructors under this thread.
    d.mutex.lock();
    ChildProcess::killAllNow();
    if (!d.cleanedUp) {
        // The removal may itself hang on the file system: it gets one more
        // bound of its own.
        auto removed = std::make_shared<std::promise<void>>();
        std::future<void> done = removed->get_future();
        try {
            std::thread([removed] {
                RunFolder::removeWhatThisRunMade();
                removed->set_value();
            }).detach();
            done.wait_for(d.bound);
        } catch (const std::system_error&) {
            // No thread to be had: the next start removes the folder.
        }
    }
    ::_exit(0);
}

}  // namespace

void EndDeadline::begin() {
    Deadline& d = deadline();
    std::chrono::milliseconds bound;
    {
        std::lock_guard lock(d.mutex);
        if (d.begun) return;
        d.begun = true;
        bound = d.bound;
    }
    try {
        std::thread([bound] {
            std::this_thread::sleep_for(bound);
            endNow();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the end goes on without its bound.
    }
}

void EndDeadline::cleanedUp() {
    Deadline& d = deadline();
    std::lock_guard lock(d.mutex);
    d.cleanedUp = true;
}

void EndDeadline::setBound(std::chrono::milliseconds bound) {
    Deadline& d = deadline();
    std::lock_guard lock(d.mutex);
    d.bound = bound;
}

}  // namespace platform

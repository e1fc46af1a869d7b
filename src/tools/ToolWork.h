#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/ChildProcess.h"

namespace platform {
class OperationQueue;
}

// Work with tools that a window waits for without blocking it: each piece
// runs off the main thread, one at a time on a queue of its own, with a flag
// that its tools watch, and hands back what to do with its result, which
// then runs on the main thread, only while this object lives. Going away
// stops the tools still running (their process groups are ended) and waits
// for the work, within the tools' grace period. Main thread.
class ToolWork {
  public:
    // What runs off the main thread; what it returns runs on the main thread.
    using Work = std::function<std::function<void()>(const platform::CancellationFlag&)>;

    explicit ToolWork(const QString& name);
    ~ToolWork();

    ToolWork(const ToolWork&) = delete;
    ToolWork& operator=(const ToolWork&) = delete;

    void run(Work work);

  private:
    platform::CancellationFlag cancellation_;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<platform::OperationQueue> queue_;
};

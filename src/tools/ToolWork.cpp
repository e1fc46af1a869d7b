/*
 * Runs each piece of work on its own one-at-a-time queue and posts what the work returns to the
 * main queue, guarded by a shared alive flag. The destructor clears that flag before cancelling
 * and waiting, so callbacks already posted are dropped.
 */
#include "tools/ToolWork.h"

#include <atomic>

#include "platform/MainQueue.h"
#include "platform/OperationQueue.h"

ToolWork::ToolWork(const QString& name)
    : cancellation_(std::make_shared<std::atomic<bool>>(false)),
      alive_(std::make_shared<bool>(true)),
      queue_(std::make_unique<platform::OperationQueue>(name, 1)) {}

ToolWork::~ToolWork() {
    *alive_ = false;
    cancellation_->store(true);
    queue_->cancelAllOperations();
    queue_->waitUntilAllOperationsAreFinished();
}

void ToolWork::run(Work work) {
    queue_->addOperation(
        [work = std::move(work), cancellation = cancellation_, alive = alive_]() mutable {
            std::function<void()> then = work(cancellation);
            // Releases what the work captured here on the worker thread, before any callback is
            // posted.
            work = nullptr;
            if (!then) return;
            platform::MainQueue::post([then = std::move(then), alive] {
                if (*alive) then();
            });
        });
}

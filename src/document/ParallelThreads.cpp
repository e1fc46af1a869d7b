/*
 * Works out how many threads parallel document work may use: the cores, capped at kMostThreads and
 * at any limitTo value.
 */
#include "document/ParallelThreads.h"

#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

constexpr std::size_t kMostThreads = 8;

std::atomic<std::size_t> limit{0};

}  // namespace

std::size_t ParallelThreads::available() {
    const std::size_t cores = std::size_t(std::max(1, QThread::idealThreadCount()));
    const std::size_t most = limit.load() == 0 ? kMostThreads : limit.load();
    // 16 cores give 3 after limitTo(3), and eight after limitTo(0).
    return std::clamp<std::size_t>(cores, 1, std::min(most, kMostThreads));
}

void ParallelThreads::limitTo(std::size_t threads) {
    limit = threads;
}

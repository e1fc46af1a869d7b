/*
 * Builds a document's text in pieces of kLinesPerPiece lines and hands them to the sink strictly
 * in order, on several threads once the count is large enough. Workers claim piece numbers under
 * one mutex and may run only a bounded distance ahead of the piece the caller awaits. A sink that
 * returns false stops the rest, and the result is then false.
 */
#include "document/ParallelTextPieces.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "document/ParallelThreads.h"

bool ParallelTextPieces::run(std::size_t count, const Build& build, const Sink& sink) {
    // Rounds up: with pieces of 1000 lines, 2500 lines make 3 pieces, and 0 lines make none, so
    // the sink is never called and the result is true.
    const std::size_t pieces = (count + kLinesPerPiece - 1) / kLinesPerPiece;
    const auto buildPiece = [&build, count](std::size_t piece) {
        QString text;
        const std::size_t first = piece * kLinesPerPiece;
        build(text, first, std::min(count, first + kLinesPerPiece));
        return text;
    };
    const std::size_t threads = count < kMinimumForThreads ? 1 : ParallelThreads::available();
    if (threads == 1) {
        for (std::size_t piece = 0; piece < pieces; ++piece)
            if (!sink(buildPiece(piece))) return false;
        return true;
    }

    // The workers take pieces in order, at most `ahead` beyond the one the
    // caller waits for; each finished piece goes to its own slot.
    const std::size_t ahead = threads * 2;
    std::vector<std::optional<QString>> finished(pieces);
    std::mutex mutex;
    std::condition_variable built, taken;
    std::size_t next = 0, waitedFor = 0;
    bool stopped = false;
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            std::unique_lock lock(mutex);
            for (;;) {
                // This bounds how many finished texts are held at once: with 4 threads, ahead is
                // 8, so pieces up to waitedFor + 7 may be built.
                taken.wait(lock,
                           [&] { return stopped || next >= pieces || next < waitedFor + ahead; });
                if (stopped || next >= pieces) return;
                const std::size_t piece = next++;
                // The lock is dropped while building, so workers build at once and the caller can
                // take finished pieces.
                lock.unlock();
                QString text = buildPiece(piece);
                lock.lock();
                finished[piece] = std::move(text);
                // Only the caller waits on built, and only for waitedFor; later pieces are already
                // finished when it reaches them.
                if (piece == waitedFor) built.notify_one();
            }
        });

    bool complete = true;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        QString text;
        {
            std::unique_lock lock(mutex);
            waitedFor = piece;
            // A larger waitedFor widens the window, so blocked workers are woken.
            taken.notify_all();
            built.wait(lock, [&] { return finished[piece].has_value(); });
            text = std::move(*finished[piece]);
            finished[piece].reset();
        }
        if (!sink(std::move(text))) {
            complete = false;
            break;
        }
    }
    {
        std::lock_guard lock(mutex);
        // Set under the lock so no waiting worker misses it; each finishes its piece in hand and
        // returns before the join.
        stopped = true;
    }
    taken.notify_all();
    for (auto& worker : workers) worker.join();
    return complete;
}

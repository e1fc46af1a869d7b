/*
 * Tests ParallelLineParse::run, which calls a function once for each index below a count and
 * returns the non-null results in index order. It also tests threadCount under the limit set by
 * ParallelThreads::limitTo. Further tests load large SRT and ASS files through documenttest::load
 * and check that odd records keep their places. The last test checks that row heights measured
 * during a parse match those measured again on the main thread.
 */
#include "document/ParallelLineParse.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

#include "DocumentFixtures.h"
#include "document/ParallelThreads.h"

TEST(ParallelLineParse, KeepsFileOrderAndLeavesOutDroppedItems) {
    for (std::size_t count : {std::size_t(0), std::size_t(7), std::size_t(5003)}) {
        const auto lines = ParallelLineParse::run(count, [](std::size_t i) {
            // A null line is dropped; here that is each index i with i % 7 == 3.
            if (i % 7 == 3) return SCSubtitleLinePtr();
            auto line = SCSubtitleLine::create();
            line->setUserIndex(qint64(i));
            return line;
        });
        qint64 expected = 0;
        for (const auto& line : lines) {
            // Steps past each dropped index, so the kept lines must hold 0, 1, 2, 4, 5, and so on
            // in turn.
            if (expected % 7 == 3) ++expected;
            EXPECT_EQ(line->userIndex(), expected++);
        }
        // (count + 3) / 7 counts the dropped indices: for 7 only index 3 goes, leaving 6; for 5003
        // the indices 3 to 5001 in steps of 7 give 715, leaving 4288; for 0 nothing goes.
        EXPECT_EQ(std::size_t(lines.size()), count - (count + 3) / 7);
    }
}

// Held to one thread (as the fuzz targets hold it, whose coverage is
// counted without locks), a parse of many items runs on the calling thread.
TEST(ParallelLineParse, HeldToOneThreadItRunsOnTheCallingThread) {
    struct Release {
        // Restores limit 0 on leaving the test, which the second pass shows is the unheld case, so
        // later tests are not held to one thread.
        ~Release() { ParallelThreads::limitTo(0); }
    } release;
    // Four times the minimum, so the item count alone does not keep the parse on one thread.
    const std::size_t count = 4 * ParallelLineParse::kMinimumForThreads;
    for (const std::size_t limit : {std::size_t(1), std::size_t(0)}) {
        ParallelThreads::limitTo(limit);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        // Items may run on several threads at once, so the set of thread ids is guarded by the
        // mutex.
        const auto lines = ParallelLineParse::run(count, [&](std::size_t) {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            return SCSubtitleLine::create();
        });
        EXPECT_EQ(std::size_t(lines.size()), count);
        if (limit == 1) {
            EXPECT_EQ(ParallelLineParse::threadCount(count), 1u);
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        } else {
            // With limit 0 the count is the ideal thread count clamped to 1 to 8: twelve cores
            // give 8, one gives 1.
            EXPECT_EQ(ParallelLineParse::threadCount(count),
                      std::size_t(std::clamp(QThread::idealThreadCount(), 1, 8)));
        }
    }
}

// Every hundredth record of a file large enough for several threads is odd:
// an SRT cue with a broken end keeps its place with its start as its end; an
// ASS comment is no line. The lines keep their file order and their places.
TEST(ParallelLineParse, ALargeFileLoadsInOrderWithItsOddRecordsInPlace) {
    QTemporaryDir folder;
    const int cues = 3000;
    // Thirty of the 3000 cues are odd: 50, 150, and so on up to 2950.
    const auto odd = [](int i) { return i % 100 == 50; };
    QByteArray srt, ass =
                        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
                        "MarginV, Effect, Text\n";
    for (int i = 0; i < cues; ++i) {
        srt += QByteArray::number(i + 1) + '\n';
        srt += odd(i) ? "00:00:01,000 --> never\n" : "00:00:01,000 --> 00:00:02,000\n";
        srt += "cue " + QByteArray::number(i) + "\n\n";
        ass += odd(i) ? "Comment" : "Dialogue";
        ass += ": 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,cue " + QByteArray::number(i) + '\n';
    }
    for (const auto& [name, bytes, type] : {std::tuple{"large.srt", srt, subtitleTypes::srt},
                                            {"large.ass", ass, subtitleTypes::ass}}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        auto subtitle = SCSubtitle::create();
        ASSERT_EQ(documenttest::load(subtitle, QUrl::fromLocalFile(path), type), resultTypes::ok);
        const auto lines = subtitle->subtitleLinesArray();
        const bool dropped = type == subtitleTypes::ass;
        // Only ASS drops its odd records, so it keeps 2970 lines, while SRT keeps all 3000.
        ASSERT_EQ(lines.size(), dropped ? cues - cues / 100 : cues);
        int cue = 0;
        for (const auto& line : lines) {
            if (dropped && odd(cue)) ++cue;
            EXPECT_EQ(line->unformattedTextSRT(), QString("cue %1").arg(cue));
            // originalIndex counts the dropped comments too, so the ASS line after comment 50 has
            // index 51.
            EXPECT_EQ(line->originalIndex(), cue);
            // An odd SRT cue's end is its start, 1.0. After the skip above no ASS line is odd, so
            // each ends at 2.0.
            EXPECT_DOUBLE_EQ(line->userEndTimeDouble(), odd(cue) ? 1.0 : 2.0);
            ++cue;
        }
    }
}

// A large parse measures row heights on its own threads; each must be the
// height the main thread gives the same cue.
TEST(ParallelLineParse, RowHeightsMeasuredOnItsThreadsAreTheMainThreads) {
    const QStringList texts{
        "Hello",
        "",
        "<i>Where were you on the night of the 12th?</i>",
        "<b>Two lines</b>\nof <u>dialogue</u>",
        "I was at home, reading a very long book, and nobody can say otherwise: ask the "
        "neighbours, ask the postman, ask anyone who walked past the window that night",
        "<i>A long italic line that wraps in the cell, because it goes on and on and on and "
        "on well past the width</i>",
        QString::fromUtf8("José, Zoë and Björn\nПривет, как дела?"),
        QString::fromUtf8("東京へ行きます。😀"),
        "{\\i1}not SRT markup{\\i0}",
        "first\n\nthird",
    };
    auto block = [&texts](std::size_t i) {
        QStringList lines{QString::number(i + 1), "00:00:01,000 --> 00:00:02,000"};
        // Texts repeat every ten items; an empty text gives a block of only the number and the
        // time line.
        const QString& text = texts[qsizetype(i) % texts.size()];
        if (!text.isEmpty()) lines += text.split(u'\n');
        return lines;
    };
    const std::size_t count = 2 * ParallelLineParse::kMinimumForThreads;
    const auto parsed = ParallelLineParse::run(count, [&block](std::size_t i) {
        auto line = SCSubtitleLine::create();
        line->setUserIndex(qint64(i));
        line->initializeFromSRTBlock(block(i));
        return line;
    });
    ASSERT_EQ(std::size_t(parsed.size()), count);
    for (const auto& line : parsed) {
        auto onMain = SCSubtitleLine::create();
        // A fresh parse on this thread of the same block, found through the userIndex set during
        // the parse.
        onMain->initializeFromSRTBlock(block(std::size_t(line->userIndex())));
        EXPECT_EQ(line->textTableRowHeight(), onMain->textTableRowHeight())
            << line->unformattedTextSRT().toStdString();
    }
}

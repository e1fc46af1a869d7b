#include "platform/SaveLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <thread>

namespace {

using platform::SaveLock;
using namespace std::chrono_literals;

// Within one process the lock keeps threads apart as the lock file keeps
// processes apart: a second save of the file waits, and one that finds it
// held for its whole wait is told so. Another file's save does not wait.
TEST(SaveLock, ASecondSaveOfTheFileWaitsWithinItsBound) {
    QTemporaryDir scratch;
    const QString file = scratch.filePath("Quillmar.conf");
    std::optional<SaveLock> first;
    first.emplace(file, SaveLock::kWaitLimit);
    ASSERT_EQ(first->state(), SaveLock::State::Held);
    EXPECT_TRUE(QFileInfo::exists(SaveLock::lockFileOf(file)));
    EXPECT_EQ(SaveLock(scratch.filePath("exclusions"), 0ms).state(), SaveLock::State::Held);

    const struct {
        const char* name;
        QString path;
        std::chrono::milliseconds wait;
        const char* reason;
    } waits[] = {
        {"waiting a while", file, 200ms,
         "another Quillmar was saving it and did not finish within 0.2 seconds"},
        {"another spelling of the path", scratch.path() + "/./Quillmar.conf", 0ms,
         "another Quillmar was saving it and did not finish within 0 seconds"},
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.name);
        std::thread other([&] {
            const SaveLock second(wait.path, wait.wait);
            EXPECT_EQ(second.state(), SaveLock::State::Busy);
            EXPECT_EQ(second.failure().value_or(""), wait.reason);
        });
        other.join();
    }

    // One that waits long enough has it once the first is done.
    std::atomic<bool> secondHeld = false;
    std::thread waiting([&] {
        const SaveLock second(file, 30000ms);
        secondHeld = second.state() == SaveLock::State::Held;
    });
    first.reset();
    waiting.join();
    EXPECT_TRUE(secondHeld);
    EXPECT_FALSE(QFileInfo::exists(SaveLock::lockFileOf(file)));
}

// Where no lock file can be made the save goes on, to meet the cause itself.
TEST(SaveLock, NoneCanBeMadeWhereTheFolderIsMissing) {
    QTemporaryDir scratch;
    const SaveLock lock(scratch.filePath("missing/exclusions"), SaveLock::kWaitLimit);
    EXPECT_EQ(lock.state(), SaveLock::State::NotMade);
    EXPECT_FALSE(QDir(scratch.filePath("missing")).exists());
}

}  // namespace

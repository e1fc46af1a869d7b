/*
 * Scoped guards that install test replacements into the platform layer's program-wide hooks
 * through ScopedOverride: paths, temporary folder, run-folder and file-write calls, spell checker
 * and log. Also a file-write replacement that behaves like a disk running out of room.
 */
#pragma once

#include <unistd.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/AppPaths.h"
#include "platform/FileWrites.h"
#include "platform/LogSink.h"
#include "platform/RunFolder.h"
#include "platform/SpellChecker.h"
#include "platform/TemporaryFolder.h"
#include "support/ScopedOverride.h"

namespace testsupport {

// The platform layer's program-wide settings, each restored to its default
// when the guard ends.
struct ScopedAppPaths : ScopedOverride<platform::AppPaths::Overrides> {
    explicit ScopedAppPaths(const platform::AppPaths::Overrides& overrides)
        : ScopedOverride(&platform::AppPaths::setOverrides, overrides) {}
};

struct ScopedTemporaryFolder : ScopedOverride<QString> {
    explicit ScopedTemporaryFolder(const QString& folder)
        : ScopedOverride(&platform::TemporaryFolder::setOverride, folder) {}
};

struct ScopedRunFolderCalls : ScopedOverride<platform::RunFolder::Overrides> {
    explicit ScopedRunFolderCalls(const platform::RunFolder::Overrides& overrides)
        : ScopedOverride(&platform::RunFolder::setOverrides, overrides) {}
};

struct ScopedFileWrites : ScopedOverride<platform::FileWrites::Overrides> {
    explicit ScopedFileWrites(const platform::FileWrites::Overrides& overrides)
        : ScopedOverride(&platform::FileWrites::setOverrides, overrides) {}
};

// Writes that take `room` bytes in all and then fail as a full disk does.
inline platform::FileWrites::Overrides diskFullAfter(qint64 room) {
    // The counter is shared, so every copy of the returned overrides draws on one budget. With
    // room 10, a write of 4 leaves 6, a write of 8 is cut to 6 and leaves 0, and the next write
    // fails with ENOSPC.
    auto left = std::make_shared<qint64>(room);
    return {.write = [left](int fd, const void* data, size_t size) -> ssize_t {
        if (*left <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const size_t taken = std::min<size_t>(size, size_t(*left));
        const ssize_t written = ::write(fd, data, taken);
        // A failed real write (-1) takes nothing from the budget, and a short one takes only what
        // it wrote.
        if (written > 0) *left -= written;
        return written;
    }};
}

struct ScopedSpellChecker : ScopedOverride<std::shared_ptr<platform::SpellChecker>> {
    explicit ScopedSpellChecker(std::shared_ptr<platform::SpellChecker> checker)
        : ScopedOverride(&platform::SpellChecker::setShared, std::move(checker)) {}
};

// Every log entry written while the guard lives, instead of the log.
class [[nodiscard]] ScopedLogCapture {
  public:
    ScopedLogCapture()
        : hook_(&platform::LogSink::setCaptureHook,
                [entries = entries_](const QString& entry) { entries->append(entry); }) {}
    const QStringList& entries() const { return *entries_; }
    void clear() { entries_->clear(); }

  private:
    // Declared before hook_ so that it is built first. hook_'s initializer copies this pointer
    // into the hook, and it would otherwise copy an empty one. The hook's own copy keeps the list
    // alive as long as the hook lives.
    std::shared_ptr<QStringList> entries_ = std::make_shared<QStringList>();
    ScopedOverride<platform::LogSink::Hook> hook_;
};

}  // namespace testsupport

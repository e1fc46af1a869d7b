#pragma once

#include <sys/types.h>

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// Writing to files with the system's own calls, so that a failure keeps the
// system's reason ("No space left on device", "Read-only file system").
// Qt's file classes lose it: a short write there says "Unknown error", and a
// buffered write that fails as the file is closed goes unnoticed by
// QSaveFile::commit, which then puts an empty file in the old one's place.
class FileWrites {
  public:
    // Writes every byte to the open file, again after a partial write or an
    // interruption. None when all are written; else the system's reason.
    static std::optional<QString> writeAll(int fd, QByteArrayView bytes);

    // Has the system put the file's bytes on the disk, where a network or
    // delayed-allocation file system may only now find it full; the reason
    // when that fails.
    static std::optional<QString> sync(int fd);

    // Replaces the file's content whole or not at all: the bytes go into a
    // new file beside it, are put on the disk and the new file is renamed
    // over the old one, which stays as it was when any step fails, and the
    // folder is put on the disk with the new name. An existing file keeps
    // its permissions. A link is written through, to the file it names even
    // where that file is missing. No folder is made. None when done; else
    // the system's reason, and no new file is left (a folder that cannot be
    // synced is told, with the new bytes in place).
    static std::optional<QString> replaceWhole(const QString& file, QByteArrayView bytes);

    // Puts a file, or a folder and everything below it, on the disk, so that
    // a rename that follows cannot outlive a power loss with part of the
    // bytes. None when done; else the system's reason for the first failure.
    static std::optional<QString> syncTree(const QString& path);

    // Makes the folder and the folders above it that are missing; the
    // reason when one cannot be made.
    static std::optional<QString> makeFolder(const QString& path);

    // Why a file could not be replaced through a new file beside it, as
    // QSaveFile and QSettings do: tries each step of such a write now (the
    // folder, the file's own permission, a new file in the folder, `size`
    // bytes in it, put on the disk, no folder in the file's place) and gives the system's reason
    // for the first one that fails. The trial file is removed. None when every step works now.
    static std::optional<QString> whyNotReplaceable(const QString& file, qint64 size);

    // The system's text for an error number.
    static QString reason(int error);

    // Tests stand in for the system's write and sync, to fail them as a full
    // disk does or to see what is synced; an empty member is the system's
    // own call.
    struct Overrides {
        std::function<ssize_t(int fd, const void* data, size_t size)> write{};
        // Stands in for fsync: 0 or -1 with errno set.
        std::function<int(int fd)> sync{};
    };
    static void setOverrides(const Overrides& overrides);
};

}  // namespace platform

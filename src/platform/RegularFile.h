#pragma once

#include <QString>
#include <optional>

class QFile;

namespace platform {

// The files the program reads whole (subtitles, their picture files) must be
// regular files: an open of a named pipe waits for a writer that may never
// come, a device may never end, and a folder holds no text. What lies at a
// path is asked of the system without opening it; the open that follows
// cannot block (O_NONBLOCK) and asks again of what it opened, so that
// nothing put there in between is read either. Links are followed.
class RegularFile {
  public:
    enum class Kind {
        regular,
        missing,  // nothing there, a dangling link included
        unknown,  // the system would not say (no permission to look, a link loop)
        folder,
        namedPipe,
        socket,
        device,
        other,
    };

    // What is at the path, without opening it.
    static Kind kindAt(const QString& path);

    // Opens `file` for reading when the path leads to a regular file. False
    // otherwise: `kind` says what stood there and `error` gives the system's
    // reason when an open failed.
    static bool openForReading(QFile& file, const QString& path, Kind* kind = nullptr,
                               QString* error = nullptr);

    // For the user, when something other than a regular file is at the
    // path: "\"pipe.srt\" is a named pipe, not a regular file."; and where
    // the system will not reach the path, its reason: "\"sub.srt\" cannot
    // be read: Permission denied." None for a regular file and where
    // nothing is there.
    static std::optional<QString> refusal(const QString& path);

    // For the user, when nothing is at the path (a dangling link included),
    // the system's reason: "\"sub.srt\" cannot be read: No such file or
    // directory." None when something is there, or the system will not say.
    static std::optional<QString> absence(const QString& path);

    // "\"sub.srt\" cannot be read: <reason>."
    static QString unreadable(const QString& path, const QString& reason);
};

}  // namespace platform

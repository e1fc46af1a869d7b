#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "tools/ToolRunResult.h"

// Unpacks missing entries of the OCR engine folder from the application's
// archive. unzip writes each entry into a hidden folder of this run inside
// the engine folder, and the entry is moved to its own name only once unzip
// has ended well: no entry, and no file of one, ever stands under its name
// with part of its bytes. An entry that could not be finished (a full disk)
// is still missing at the next set-up, which unpacks it again.
class SupportFolderUnpacking {
  public:
    // Runs a system command by name within the limits and hands back the
    // whole result.
    using Runner = std::function<ToolRunResult(const QString& command, const QStringList& options,
                                               const ToolRunLimits& limits)>;

    struct Entry {
        QString name;     // the entry's name in the engine folder: "jpeg", "tesseract"
        QString pattern;  // what unzip extracts: "tesseract304/jpeg/*"
        // Only the language data files that the existing folder lacks are
        // moved into it: the rest stays as the user has it.
        bool intoExistingFolder = false;
    };

    // `engine`: the engine folder, named `folderName` in the archive. Each
    // run of unzip has the limits' time, and ends when they are cancelled.
    SupportFolderUnpacking(QString engine, QString folderName, QString archive, Runner run,
                           ToolRunLimits limits);

    // Unpacks the entries in order, each with one run of unzip. None when
    // every one is in place; else the system's reason for the first failure
    // (the entries after it are still tried, unless unzip passed its time
    // limit or was stopped: they wait for the next set-up).
    std::optional<QString> unpack(const QList<Entry>& entries);

    // The prefix of the hidden folders unpacked into.
    static QString stagingPrefix();

  private:
    std::optional<QString> unpackEntry(const QString& staging, const Entry& entry);
    // What earlier runs that were killed while unpacking left behind.
    void removeLeftovers() const;

    QString engine_;
    QString folderName_;
    QString archive_;
    Runner run_;
    ToolRunLimits limits_;
    bool stopTrying_ = false;
};

#pragma once

#include <QDateTime>
#include <QString>

// The exports handed to a companion application or a preview are written
// to the private temporary folder ("quillmarExport.<number>.<type>") and
// must outlive the run: the application reads them after the hand-off, at
// its own pace. A later start removes those older than a day, which no
// application still reads.
class TemporaryExports {
  public:
    // Whether a file name is that of a temporary export.
    static bool isExportName(const QString& name);

    // Removes the temporary exports in `folder` last changed before
    // `cutoff`: regular files only, links and folders of that name stay.
    // Returns how many went.
    static int removeChangedBefore(const QString& folder, const QDateTime& cutoff);

    // At a start: those of the private temporary folder older than a day.
    static int removeStale();
};

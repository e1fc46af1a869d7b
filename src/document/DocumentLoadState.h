#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <mutex>

#include "document/DocumentFailure.h"
#include "document/ScriptInfo.h"
#include "document/SubtitleRecords.h"

// The part of a document that a load or re-read writes on its own thread
// while the main thread (the views) reads it: one mutex guards the texts,
// which are handed out as copies, and the validity flag and the counts of
// lines and kept events are atomic, so any thread may read any of them at any time.
class DocumentLoadState {
  public:
    QUrl fileURL() const;
    void setFileURL(const QUrl& url);
    QString importEncoding() const;
    void setImportEncoding(const QString& name);
    QString styleHeader() const;
    void setStyleHeader(const QString& header);
    ScriptInfo scriptInfo() const;
    void setScriptInfo(const ScriptInfo& info);
    // The entries become those of `entries`, the comments and order kept.
    void assignScriptInfo(const QMap<QString, QString>& entries);
    QStringList keptSections() const;
    void setKeptSections(const QStringList& sections);
    // The comment lines among the styles, each with its place.
    QList<AssStyleComment> styleComments() const;
    void setStyleComments(const QList<AssStyleComment>& comments);
    DocumentFailure lastFailure() const;
    void setLastFailure(const DocumentFailure& failure);
    // What the last picture import could not read, though it read lines.
    QString unreadLinesNote() const;
    void setUnreadLinesNote(const QString& note);

    bool isValid() const { return valid_.load(std::memory_order_acquire); }
    void setValid(bool value) { valid_.store(value, std::memory_order_release); }
    qint64 lineCount() const { return lineCount_.load(std::memory_order_acquire); }
    void setLineCount(qint64 count) { lineCount_.store(count, std::memory_order_release); }
    // The number of events the document keeps without making them lines.
    qint64 keptEventCount() const { return keptEventCount_.load(std::memory_order_acquire); }
    void setKeptEventCount(qint64 count) {
        keptEventCount_.store(count, std::memory_order_release);
    }

  private:
    mutable std::mutex mutex_;
    QUrl fileURL_;
    QString importEncoding_ = QStringLiteral("UTF8");
    QString styleHeader_ = QStringLiteral("[V4+ Styles]");
    ScriptInfo scriptInfo_;
    QStringList keptSections_;
    QList<AssStyleComment> styleComments_;
    DocumentFailure lastFailure_;
    QString unreadLinesNote_;
    std::atomic<bool> valid_{false};
    std::atomic<qint64> lineCount_{0};
    std::atomic<qint64> keptEventCount_{0};
};

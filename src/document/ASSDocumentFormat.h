#pragma once

#include "document/DocumentFormat.h"

// ASS and SSA files: events become lines, style lines styles, and every
// section the document has no use for is kept for the next save.
class ASSDocumentFormat : public DocumentFormat {
  public:
    DocumentContent read(QString text, bool textOnly) const override;
    void takeText(SCSubtitleLine& line, const SCSubtitleLine& reread) const override;
    bool writeText(const SCSubtitle& subtitle, const TextSink& sink,
                   WriteNotes& notes) const override;
    std::optional<DocumentFailure::KeptEvent> keptEventWriting(const SCSubtitle& subtitle,
                                                               const QString& text,
                                                               qint64 textLine) const override;
    QList<DocumentFailure::CommentLine> unencodableComments(
        const SCSubtitle& subtitle, const QString& text, qint64 textLine,
        const QString& encodingName, const QStringList& leftOut) const override;

  protected:
    QString writtenLine(const SCSubtitleLine& line, const WriteNotes& notes) const override;

  private:
    // Every line of the document that no window shows (comment lines and
    // kept events) as the export writes it, with its section and place, in
    // the order written.
    static QList<DocumentFailure::CommentLine> commentLines(const SCSubtitle& subtitle);
    // The dialogue lines of a file that give no line: those with text whose
    // times do not read, left out, and those with fewer fields than their
    // Format line names, kept as read (with the place of the first).
    struct Unread {
        qsizetype times = 0;
        QStringList lacking;
        qsizetype firstLacking = 0;
    };
    // The events of the events block kept without being lines, each with the
    // number of lines before it; `events` holds the lines the parse did not
    // take, `formats` the Format line of each. `unreadDialogue` receives the
    // dialogue lines that are neither lines nor events, and those kept as
    // read.
    static KeptEvents keptEvents(const QStringList& events, const QStringList& formats,
                                 const SCSubtitleLineList& lines, Unread& unreadDialogue);
};

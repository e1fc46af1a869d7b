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

  protected:
    QString writtenLine(const SCSubtitleLine& line, const WriteNotes& notes) const override;

  private:
    // The events of the events block kept without being lines, each with the
    // number of lines before it; `events` holds the lines the parse did not
    // take, `formats` the Format line of each. `unreadDialogue` counts the dialogue lines with text
    // that are neither (their times do not read).
    static KeptEvents keptEvents(const QStringList& events, const QStringList& formats,
                                 const SCSubtitleLineList& lines, qsizetype& unreadDialogue);
};

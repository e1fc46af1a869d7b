#pragma once

#include <QStringView>
#include <optional>
#include <vector>

#include "document/DocumentFailure.h"
#include "document/SubtitleRecords.h"
#include "document/TimeAdjustment.h"

// The events of an ASS or SSA script that the document keeps without making
// them lines: comments (an original above its translation, a karaoke
// template), comment lines (";" first: notes between scenes), SSA pictures
// and sounds, and, as they were read, lines of kinds the reader does not
// know and dialogue lines short of a field. They are in no table, count,
// conflict search or SRT export; an ASS save writes each where it stood
// among the lines. Shifts and stretches move the times of those read as
// fields with the lines', the resets put them back, and a re-read of the
// same file gives them their texts anew.
class KeptEvents {
  public:
    using const_iterator = std::vector<AssOtherEvent>::const_iterator;

    KeptEvents() = default;
    // The events in file order, each with the number of lines before it.
    explicit KeptEvents(std::vector<AssOtherEvent> events) : events_(std::move(events)) {}

    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    const_iterator begin() const { return events_.cbegin(); }
    const_iterator end() const { return events_.cend(); }
    const AssOtherEvent& operator[](std::size_t i) const { return events_[i]; }

    // The first event that stands before line `line` (counted from 0) or
    // after it: the events before it are written before that line.
    const_iterator from(std::size_t line) const;

    // Moves every time as an applied shift or stretch moved the lines'. A
    // time may go below 0 here: it is written as 0, and the opposite change
    // brings it back where it was.
    void move(const TimeAdjustment::Result& applied);
    // Puts every time back as it was read.
    void resetTimes();
    // Takes the events of a re-read of the same file, which holds as many:
    // each keeps the times the user has given it and those it was first read
    // with, as the lines keep theirs.
    void takeReread(KeptEvents reread);

    // The event whose written line is `line`, named by the line of the table
    // it follows (of `documentLines`) and its place among the events there.
    std::optional<DocumentFailure::KeptEvent> writing(QStringView line,
                                                      qsizetype documentLines) const;
    // Event `i` so named.
    DocumentFailure::KeptEvent place(std::size_t i, qsizetype documentLines) const;

    // The line an ASS save writes for the event, without its line feed.
    static QString writtenLine(const AssOtherEvent& event);

  private:
    std::vector<AssOtherEvent> events_;
};

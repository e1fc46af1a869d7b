/*
 * Keeps a script's events that are not lines in file order, each tagged with how many lines
 * precede it. That tag lets them be written back between the right lines and found again from an
 * encoder's failure. Because the events are ordered by that count, from() can binary-search for a
 * write position. move, resetTimes and takeReread change only events whose fields were read (those
 * with an event value) and leave those kept as raw text untouched.
 */
#include "document/KeptEvents.h"

#include <algorithm>

#include "document/ASSFormat.h"

KeptEvents::const_iterator KeptEvents::from(std::size_t line) const {
    return std::partition_point(events_.cbegin(), events_.cend(), [line](const auto& event) {
        return std::size_t(event.linesBefore) < line;
    });
}

void KeptEvents::move(const TimeAdjustment::Result& applied) {
    if (!applied.applied()) return;
    for (AssOtherEvent& other : events_) {
        if (!other.event) continue;  // kept as read, times and all
        other.event->start = TimeAdjustment::moved(other.event->start, applied);
        other.event->end = TimeAdjustment::moved(other.event->end, applied);
    }
}

void KeptEvents::resetTimes() {
    for (AssOtherEvent& other : events_) {
        if (!other.event) continue;
        other.event->start = other.readStart;
        other.event->end = other.readEnd;
    }
}

void KeptEvents::takeReread(KeptEvents reread) {
    // Times carry over by position only when the counts match; otherwise the re-read events keep
    // the times they were read with.
    if (reread.size() == events_.size()) {
        for (std::size_t i = 0; i < events_.size(); ++i) {
            AssOtherEvent& now = reread.events_[i];
            const AssOtherEvent& before = events_[i];
            if (!now.event || !before.event) continue;
            now.event->start = before.event->start;
            now.event->end = before.event->end;
            now.readStart = before.readStart;
            now.readEnd = before.readEnd;
        }
    }
    events_ = std::move(reread.events_);
}

std::optional<DocumentFailure::KeptEvent> KeptEvents::writing(QStringView line,
                                                              qsizetype documentLines) const {
    for (std::size_t i = 0; i < events_.size(); ++i)
        if (writtenLine(events_[i]) == line) return place(i, documentLines);
    return std::nullopt;
}

QString KeptEvents::writtenLine(const AssOtherEvent& event) {
    QString written;
    ASSFormat::appendOtherEvent(written, event);
    // Removes the line feed appendOtherEvent ends with, so the result compares equal to a line cut
    // from the text.
    written.chop(1);
    return written;
}

DocumentFailure::KeptEvent KeptEvents::place(std::size_t i, qsizetype documentLines) const {
    // Named by the line of the table it follows, and among the events in
    // that place when there are several (a karaoke file's templates).
    const qsizetype place = events_[i].linesBefore;
    const auto samePlace = [place](const AssOtherEvent& other) {
        return other.linesBefore == place;
    };
    const auto first = std::find_if(events_.cbegin(), events_.cend(), samePlace);
    DocumentFailure::KeptEvent found;
    found.keyword = events_[i].keyword;
    found.afterLine = std::min(place, documentLines);
    found.number = qint64(i) - (first - events_.cbegin()) + 1;
    found.inPlace = std::count_if(events_.cbegin(), events_.cend(), samePlace);
    return found;
}

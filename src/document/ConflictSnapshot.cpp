/*
 * Copies the lines and their user start and end times, with whether each line is excluded, into
 * two parallel vectors at construction. `apply` later locks each line again and writes a search
 * result back, by the same index, to the lines that still exist.
 */
#include "document/ConflictSnapshot.h"

ConflictSnapshot::ConflictSnapshot(const SCSubtitleLineList& lines) {
    lines_.reserve(std::size_t(lines.size()));
    times_.reserve(std::size_t(lines.size()));
    for (const auto& line : lines) {
        lines_.push_back(line);
        times_.push_back(
            {line->userStartTimeDouble(), line->userEndTimeDouble(), line->isExcluded()});
    }
}

qint64 ConflictSnapshot::apply(const TimeConflicts::Result& result) const {
    std::vector<SCSubtitleLinePtr> lines;
    lines.reserve(lines_.size());
    for (const auto& weakLine : lines_) lines.push_back(weakLine.lock());
    // `result.lines` is read by the snapshot's own index, so it must hold at least one entry for
    // every line copied here.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        lines[i]->setTimeConflict(QString());
        lines[i]->setEndOverlap(result.lines[i].endOverlap);
        lines[i]->setStartOverlap(result.lines[i].startOverlap);
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] && !result.lines[i].mark.isEmpty())
            lines[i]->setTimeConflict(result.lines[i].mark);
    return result.count;
}

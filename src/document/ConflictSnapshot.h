#pragma once

#include <memory>
#include <vector>

#include "document/SCSubtitleLine.h"
#include "document/TimeConflicts.h"

// The lines of a time-conflict search with their times, as copied on the
// main thread: the search may then run on another thread, and its marks go
// back to the lines themselves, not to positions, so a list changed since
// cannot put marks on the wrong lines. It holds the lines weakly: a search
// keeps no line alive.
class ConflictSnapshot {
  public:
    explicit ConflictSnapshot(const SCSubtitleLineList& lines);

    const std::vector<TimeConflicts::Input>& times() const { return times_; }

    // Clears every mark of the lines that still exist, gives them the
    // result's overlaps and marks; the result's count. Main thread.
    qint64 apply(const TimeConflicts::Result& result) const;

  private:
    std::vector<std::weak_ptr<SCSubtitleLine>> lines_;
    std::vector<TimeConflicts::Input> times_;
};

#pragma once

#include <QStringView>
#include <optional>
#include <utility>

// The shapes of a SubRip time line and the reading of its times. A line
// holding an arrow is a time line by what stands on the sides of its first
// arrow, looked at more loosely where a time line stands (first in a file,
// under a blank line or a number) than under text, where a typed arrow must
// not begin a cue. Format characters (direction marks and embeddings,
// zero-width spaces and joiners, a byte-order mark) are blanks to every
// shape, and passed over when a time is read.
class SRTTimeLine {
  public:
    // Where a time line stands: whether a side of the line's first arrow
    // holds a time, digit groups with ":" between them (a sign before a
    // group, a fraction and blanks round the separators allowed), the start
    // side nothing else, the end side only settings after it ("X1:100",
    // "align:start"). "Love --> forever", "<!-- by a tool -->" and "-->" hold
    // none; "10:30 --> 11:45 Paris" and "00:00:05,000 -->" do.
    static bool holdsATime(QStringView line);

    // Under text: whether both sides of the arrow are times of hours,
    // minutes and seconds, or of minutes and seconds (two digits each) with a
    // fraction, digits only, a sign before each time and blanks round the
    // arrow aside. After two times of hours, minutes, seconds and a fraction
    // anything may follow a blank, as some tools add words there; after a
    // shorter one only settings. A typed "0:01,5 --> 0:02,5" or
    // "12:00:00 --> 13:15:00 Rome" stays text.
    static bool hasFullShape(QStringView line);

    // The two sides of a time line: before its first arrow (at `arrow`), and
    // after it up to a position suffix ("X1:100 X2:200"), whose digits would
    // otherwise be read as milliseconds, or a second arrow.
    static std::pair<QStringView, QStringView> sides(QStringView line, qsizetype arrow);

    // A side's time in seconds: "," or "." before the milliseconds (older
    // tools write a point), or whole seconds without any; minutes and
    // seconds alone when it has no hours. A sign before the time or in a
    // field counts, as resync tools write times shifted below 0, and a time
    // below 0 is 0. No value when the side holds no time or does not read
    // whole: a field without a digit ("00:00:", cut short) is no time.
    static std::optional<double> cueTime(QStringView side);
};

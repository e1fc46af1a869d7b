#include "document/SRTTimeLine.h"

#include <QString>

#include "common/TimeTexts.h"
#include "document/TextLines.h"

namespace {

using textlines::afterBlanksAndMarks;
using textlines::blankOrMarkAt;
using textlines::isAsciiDigit;
using textlines::isAsciiLetter;

constexpr QStringView kArrow = u"-->";

// A place in a line and the steps the time shapes are made of. Format
// characters (direction marks, zero-width spaces, a byte-order mark) are
// blanks to every step: tools that fix right-to-left text put them round a
// time line and its parts.
struct Cursor {
    QStringView line;
    qsizetype i = 0;

    bool at(QChar c) const { return i < line.size() && line[i] == c; }
    bool atEnd() const { return i >= line.size(); }
    bool atBlank() const { return blankOrMarkAt(line, i) > 0; }
    void skipBlanks() { i = afterBlanksAndMarks(line, i); }
    void skipSign() {
        if (at(u'-') || at(u'+')) ++i;
    }
    // Whether at least one digit was passed.
    bool skipDigits() {
        const qsizetype from = i;
        while (i < line.size() && isAsciiDigit(line[i])) ++i;
        return i > from;
    }
};

// What a tool may write after an end time: nothing, or a blank and words
// of settings, each a name (an ASCII letter, then letters, digits, "-" or
// "_"), a colon and a value: "X1:100 X2:200", "align:start position:10%".
bool onlySettings(QStringView rest) {
    Cursor c{rest};
    if (c.atEnd()) return true;
    if (!c.atBlank()) return false;
    for (c.skipBlanks(); !c.atEnd(); c.skipBlanks()) {
        if (!isAsciiLetter(rest[c.i])) return false;
        while (!c.atEnd() &&
               (isAsciiLetter(rest[c.i]) || isAsciiDigit(rest[c.i]) || c.at(u'-') || c.at(u'_')))
            ++c.i;
        if (!c.at(u':')) return false;
        while (!c.atEnd() && !c.atBlank()) ++c.i;
    }
    return true;
}

// Digit groups with ":" between them, a sign before a group, a fraction
// after a "," or a ".", blanks round the separators: a time as broken
// tools still write it. The cursor ends after it.
bool looseTime(Cursor& c) {
    c.skipSign();
    if (!c.skipDigits()) return false;
    int groups = 1;
    for (;;) {
        Cursor next = c;
        next.skipBlanks();
        if (!next.at(u':')) break;
        ++next.i;
        next.skipBlanks();
        next.skipSign();
        if (!next.skipDigits()) return false;
        c = next;
        ++groups;
    }
    if (groups < 2) return false;
    Cursor next = c;
    next.skipBlanks();
    if (next.at(u',') || next.at(u'.')) {
        ++next.i;
        next.skipBlanks();
        next.skipSign();
        if (next.skipDigits()) c = next;
    }
    return true;
}

// How much of a time a side shows under text.
enum class Shape {
    none,
    // Hours, minutes and seconds with a fraction: the time every SubRip
    // writer puts.
    whole,
    // Hours, minutes and seconds without a fraction, or minutes and seconds
    // (two digits each, as the tools that leave hours out write them) with
    // a fraction.
    short_,
};

// The time at the cursor, blanks and a sign before it, in digits; the
// cursor ends after it.
Shape fullTime(Cursor& c) {
    c.skipBlanks();
    c.skipSign();
    bool twoDigitsEach = true;
    int groups = 0;
    do {
        if (groups > 0) ++c.i;
        const qsizetype from = c.i;
        if (!c.skipDigits()) return Shape::none;
        twoDigitsEach = twoDigitsEach && c.i - from == 2;
        ++groups;
    } while (groups < 3 && c.at(u':'));
    bool fraction = false;
    if (c.at(u',') || c.at(u'.')) {
        ++c.i;
        if (!c.skipDigits()) return Shape::none;
        fraction = true;
    }
    if (groups == 3) return fraction ? Shape::whole : Shape::short_;
    return groups == 2 && fraction && twoDigitsEach ? Shape::short_ : Shape::none;
}

// Every field of a time holds a digit: "00:00:" and "00:00:05," are cut
// short, no time.
bool everyFieldHasADigit(QStringView time) {
    bool digit = false;
    for (QChar c : time) {
        if (c == u':' || c == u',' || c == u'.') {
            if (!digit) return false;
            digit = false;
        } else {
            digit = digit || isAsciiDigit(c);
        }
    }
    return digit;
}

}  // namespace

bool SRTTimeLine::holdsATime(QStringView line) {
    const qsizetype arrow = line.indexOf(kArrow);
    if (arrow < 0) return false;
    Cursor start{line.left(arrow)};
    start.skipBlanks();
    if (looseTime(start)) {
        start.skipBlanks();
        if (start.atEnd()) return true;
    }
    QStringView after = line.mid(arrow + kArrow.size());
    if (const qsizetype next = after.indexOf(kArrow); next >= 0) after = after.left(next);
    Cursor end{after};
    end.skipBlanks();
    return looseTime(end) && onlySettings(after.mid(end.i));
}

bool SRTTimeLine::hasFullShape(QStringView line) {
    Cursor c{line};
    const Shape start = fullTime(c);
    if (start == Shape::none) return false;
    c.skipBlanks();
    if (!line.mid(c.i).startsWith(kArrow)) return false;
    c.i += kArrow.size();
    const Shape end = fullTime(c);
    if (end == Shape::none) return false;
    // Two whole times are a tool's time line whatever it adds after a blank
    // ("unnecessary text" in some files); a shorter one stands with settings
    // at most, so that "12:00:00 --> 13:15:00 Rome" typed in a text stays
    // text.
    if (start == Shape::whole && end == Shape::whole) return c.atEnd() || c.atBlank();
    return onlySettings(line.mid(c.i));
}

std::pair<QStringView, QStringView> SRTTimeLine::sides(QStringView line, qsizetype arrow) {
    const QStringView after = line.mid(arrow + kArrow.size());
    qsizetype end = 0;
    while (end < after.size() && !isAsciiLetter(after[end]) && !after.mid(end).startsWith(kArrow))
        ++end;
    return {line.left(arrow), after.left(end)};
}

std::optional<double> SRTTimeLine::cueTime(QStringView side) {
    qsizetype i = afterBlanksAndMarks(side, 0);
    const bool negative = i < side.size() && side[i] == u'-';
    if (i < side.size() && (side[i] == u'-' || side[i] == u'+')) ++i;
    // Blanks and other stray characters inside the time are passed over.
    QString text;
    text.reserve(side.size() - i);
    for (QChar c : side.mid(i))
        if (isAsciiDigit(c) || c == u':' || c == u',' || c == u'.' || c == u'-') text.append(c);
    if (!everyFieldHasADigit(text)) return std::nullopt;
    qsizetype colons = 0, end = 0;
    for (; end < text.size() && text[end] != u',' && text[end] != u'.'; ++end)
        colons += text[end] == u':';
    if (end == text.size()) text += QLatin1String(",000");
    if (colons == 1) text.prepend(QLatin1String("00:"));
    const auto time = doubleTimeFromStringTime(text);
    if (!time) return std::nullopt;
    const double seconds = negative ? -*time : *time;
    return seconds > 0 ? seconds : 0.0;
}

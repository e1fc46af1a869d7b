#include "document/SRTFormat.h"

#include <algorithm>

#include "common/TimeTexts.h"
#include "document/TextLines.h"

namespace {

using textlines::isBlankText;
using textlines::isLineBreak;

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QString keepTimeCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u':' || c == u',') kept.append(c);
    return kept;
}

std::optional<std::pair<QString, QString>> timeTexts(const QStringList& block) {
    if (block.size() < 2) return std::nullopt;
    const QStringList parts = block[1].split(QStringLiteral(" --> "));
    if (parts.size() != 2) return std::nullopt;
    // Blanks anywhere in a time are filtered out with every other stray
    // character, but a position suffix ("X1:100 X2:200") starts the end of
    // the time: its digits would otherwise be read as milliseconds.
    auto timeText = [](const QString& part) {
        qsizetype end = 0;
        while (end < part.size() && !isAsciiLetter(part[end])) ++end;
        return keepTimeCharacters(part.left(end));
    };
    return std::make_pair(timeText(parts[0]), timeText(parts[1]));
}

// `textlines::isBlank`, without a look-up for the ASCII letters and digits
// that make up most of the lines looked at.
bool isBlank(QChar c) {
    return c.unicode() < 0x80 ? c == u' ' || c == u'\t' : textlines::isBlank(c);
}

// A line with no character, or with blanks only: what a writer leaves
// between cues. The same blanks as the SRT writer drops from a text.
bool isBlankLine(QStringView line) {
    for (QChar c : line)
        if (!isBlank(c)) return false;
    return true;
}

// A byte-order mark counts as a blank before a time or a number: it may
// stand before a first cue.
bool isBlankOrMark(QChar c) {
    return isBlank(c) || c == QChar(0xFEFF);
}

// A cue time: "," or "." before the milliseconds (older tools write a
// point), or whole seconds without any; minutes and seconds alone when it
// has no hours (some tools leave them out below an hour). A sign before the
// time or in a field counts, as resync tools write times shifted below 0,
// and a time below 0 is 0. No value when the side holds no time.
std::optional<double> cueTime(QStringView side) {
    qsizetype i = 0;
    while (i < side.size() && isBlankOrMark(side[i])) ++i;
    const bool negative = i < side.size() && side[i] == u'-';
    if (i < side.size() && (side[i] == u'-' || side[i] == u'+')) ++i;
    QString text;
    text.reserve(side.size() - i);
    bool digits = false;
    for (QChar c : side.mid(i)) {
        digits = digits || (c >= u'0' && c <= u'9');
        if ((c >= u'0' && c <= u'9') || c == u':' || c == u',' || c == u'.' || c == u'-')
            text.append(c);
    }
    if (!digits) return std::nullopt;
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

// The two sides of a time line: before its first arrow, and after it up to
// a position suffix ("X1:100 X2:200"), whose digits would otherwise be read
// as milliseconds, or a second arrow.
std::pair<QStringView, QStringView> timeSides(QStringView line, qsizetype arrow) {
    const QStringView after = line.mid(arrow + 3);
    qsizetype end = 0;
    while (end < after.size() && !isAsciiLetter(after[end]) &&
           !after.mid(end).startsWith(QLatin1String("-->")))
        ++end;
    return {line.left(arrow), after.left(end)};
}

// Calls `line(start, length)` for every piece of the text between line
// breaks that is not empty, in order.
template <typename Line>
void forEachLine(QStringView text, const Line& line) {
    const char16_t* data = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(data[i])) continue;
        if (i > start) line(start, i - start);
        start = i + 1;
    }
}

// CR LF or LF CR: two characters that end one line.
bool isBreakPair(char16_t first, char16_t second) {
    return (first == u'\r' && second == u'\n') || (first == u'\n' && second == u'\r');
}

// The lines of a text as they stand in it, blank ones too: CR LF ends one
// line, and so does LF CR (some writers end their lines so, and each pair
// would otherwise put a blank line under every line, where any line holding
// an arrow stands as a time line); every other line-break character ends
// one each.
struct LineSplit {
    QStringView text;
    const char16_t* data = text.utf16();

    // The line whose characters end at `stop`: where it starts, and `stop`.
    std::pair<qsizetype, qsizetype> lineEndingAt(qsizetype stop) const {
        qsizetype start = stop;
        while (start > 0 && !isLineBreak(data[start - 1])) --start;
        return {start, stop};
    }
    // The line before the line that starts at `next`; none at the start of
    // the text.
    std::optional<std::pair<qsizetype, qsizetype>> lineBefore(qsizetype next) const {
        if (next <= 0) return std::nullopt;
        qsizetype stop = next - 1;  // the break that ends it
        if (stop > 0 && isBreakPair(data[stop - 1], data[stop])) --stop;
        return lineEndingAt(stop);
    }
    QStringView line(std::pair<qsizetype, qsizetype> at) const {
        return text.mid(at.first, at.second - at.first);
    }
};

// Whether a line has the full shape of a time line: hours, minutes,
// seconds and a fraction on both sides of its arrow, a sign before each
// time and blanks around the arrow aside; after the end time only a blank
// and what a tool adds there (position suffixes).
bool hasFullTimeShape(QStringView line) {
    qsizetype i = 0;
    const auto skip = [&](auto is) {
        while (i < line.size() && is(line[i])) ++i;
    };
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto time = [&] {
        skip(isBlankOrMark);
        if (i < line.size() && (line[i] == u'-' || line[i] == u'+')) ++i;
        for (int field = 0; field < 4; ++field) {
            const qsizetype from = i;
            skip(isDigit);
            if (i == from) return false;
            if (field == 3) return true;
            const QChar separator = i < line.size() ? line[i] : QChar();
            if (field < 2 ? separator != u':' : separator != u',' && separator != u'.')
                return false;
            ++i;
        }
        return true;
    };
    if (!time()) return false;
    skip(isBlank);
    if (!line.mid(i).startsWith(QLatin1String("-->"))) return false;
    i += 3;
    if (!time()) return false;
    return i == line.size() || isBlank(line[i]);
}

// Whether a line stands where a time line stands: first in the text, under
// a blank line, or under a number that is first or under a blank line.
bool standsAsTimeLine(const LineSplit& lines, qsizetype lineStart) {
    const auto above = lines.lineBefore(lineStart);
    if (!above) return true;
    const QStringView line = lines.line(*above);
    if (isBlankLine(line)) return true;
    if (!SRTFormat::isCueNumber(line)) return false;
    const auto higher = lines.lineBefore(above->first);
    return !higher || isBlankLine(lines.line(*higher));
}

// Where the number line of the time line that starts at `timeLine` starts:
// the line right above it when that is a number, a number between blank
// lines (or first) with only blank lines between it and the time line, or
// any line without an arrow with a blank line or the start of the text
// right above it. Another time line and a text line under text are no
// number: none.
std::optional<qsizetype> numberLineAbove(const LineSplit& lines, qsizetype timeLine) {
    auto above = lines.lineBefore(timeLine);
    if (!above) return std::nullopt;
    QStringView line = lines.line(*above);
    if (isBlankLine(line)) {
        // A number between blank lines; one under text ("Count:", "2") is
        // the last text line of the cue before.
        while (above && isBlankLine(lines.line(*above))) above = lines.lineBefore(above->first);
        if (!above || !SRTFormat::isCueNumber(lines.line(*above))) return std::nullopt;
        const auto higher = lines.lineBefore(above->first);
        return !higher || isBlankLine(lines.line(*higher)) ? std::optional(above->first)
                                                           : std::nullopt;
    }
    if (SRTFormat::isCueNumber(line)) return above->first;
    const auto higher = lines.lineBefore(above->first);
    if (higher && !isBlankLine(lines.line(*higher))) return std::nullopt;
    // A line with an arrow where a time line stands is one.
    if (line.contains(QLatin1String("-->"))) return std::nullopt;
    return above->first;
}

// Where the last cue of the text ends: before a number alone on the last
// line that is not blank, when a blank line stands right above it (a cue
// cut short after its number); else at the end of the text.
qsizetype endOfLastCue(const LineSplit& lines) {
    const qsizetype n = lines.text.size();
    // A text that does not end with a line break ends with its last line.
    auto last = n > 0 && !isLineBreak(lines.data[n - 1]) ? std::optional(lines.lineEndingAt(n))
                                                         : lines.lineBefore(n);
    while (last && isBlankLine(lines.line(*last))) last = lines.lineBefore(last->first);
    if (!last || !SRTFormat::isCueNumber(lines.line(*last))) return n;
    const auto above = lines.lineBefore(last->first);
    return above && isBlankLine(lines.line(*above)) ? last->first : n;
}

}  // namespace

bool SRTFormat::isTimeLine(QStringView line, bool whereATimeLineStands) {
    return whereATimeLineStands ? line.contains(QLatin1String("-->")) : hasFullTimeShape(line);
}

bool SRTFormat::isCueNumber(QStringView line) {
    qsizetype first = 0, end = line.size();
    while (first < end && isBlankOrMark(line[first])) ++first;
    while (end > first && isBlankOrMark(line[end - 1])) --end;
    if (first == end) return false;
    for (qsizetype i = first; i < end; ++i)
        if (line[i] < u'0' || line[i] > u'9') return false;
    return true;
}

QStringList SRTFormat::linesOfFileText(const QString& text) {
    QStringList lines;
    forEachLine(text,
                [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
    return lines;
}

// The cues of `findCueSpans` found the plain way, over a list of every line
// of the text, blank ones kept: what tests and fuzzing check that search
// through the text against.
std::optional<std::vector<QStringList>> SRTFormat::findCues(QStringView text) {
    QStringList lines;
    for (qsizetype at = 0; at < text.size() || (at == text.size() && lines.isEmpty());) {
        qsizetype end = at;
        while (end < text.size() && !isLineBreak(text[end])) ++end;
        lines.append(text.mid(at, end - at).toString());
        if (end + 1 < text.size() && isBreakPair(text[end].unicode(), text[end + 1].unicode()))
            ++end;
        at = end + 1;
    }
    const auto blank = [&lines](qsizetype i) { return i < 0 || isBlankLine(lines[i]); };
    std::vector<bool> isTime(std::size_t(lines.size()));
    std::vector<qsizetype> timeLines, firstLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool stands = blank(i - 1) || (isCueNumber(lines[i - 1]) && blank(i - 2));
        isTime[std::size_t(i)] = isTimeLine(lines[i], stands);
        if (!isTime[std::size_t(i)]) continue;
        timeLines.push_back(i);
        qsizetype number = i - 1;
        if (i > 0 && isBlankLine(lines[i - 1])) {
            while (number >= 0 && isBlankLine(lines[number])) --number;
            if (number >= 0 && (!isCueNumber(lines[number]) || !blank(number - 1))) number = i;
        } else if (i > 0 && !isCueNumber(lines[i - 1]) &&
                   (isTime[std::size_t(i - 1)] || !blank(i - 2))) {
            number = i;
        }
        firstLines.push_back(number >= 0 ? number : i);
    }
    if (timeLines.empty()) return std::nullopt;

    qsizetype last = lines.size() - 1;
    while (last >= 0 && isBlankLine(lines[last])) --last;
    const bool cutShort = last > 0 && isCueNumber(lines[last]) && isBlankLine(lines[last - 1]);
    const qsizetype endOfText = cutShort ? last : lines.size();

    std::vector<QStringList> cues;
    cues.reserve(timeLines.size());
    for (std::size_t i = 0; i < timeLines.size(); ++i) {
        // The number line, then the time line and the text lines; blank
        // lines between a number and its time line are left out.
        const QString number = firstLines[i] == timeLines[i] ? QString() : lines[firstLines[i]];
        QStringList cue{number};
        const qsizetype end = i + 1 < timeLines.size() ? firstLines[i + 1] : endOfText;
        for (qsizetype l = timeLines[i]; l < end; ++l)
            if (!lines[l].isEmpty()) cue.append(lines[l]);
        cues.push_back(cue);
    }
    return cues;
}

std::optional<std::vector<SRTFormat::CueSpan>> SRTFormat::findCueSpans(QStringView text) {
    // One search of the whole text: an arrow holds no line break, so each
    // one found lies in one line, a time line unless it is text; the search
    // goes on after that line.
    static constexpr QStringView arrow = u"-->";
    const LineSplit lines{text};
    const qsizetype n = text.size();
    std::vector<CueSpan> cues;
    for (qsizetype at = text.indexOf(arrow); at >= 0;) {
        qsizetype timeLine = at;
        while (timeLine > 0 && !isLineBreak(lines.data[timeLine - 1])) --timeLine;
        qsizetype end = at + arrow.size();
        while (end < n && !isLineBreak(lines.data[end])) ++end;
        const QStringView line = text.mid(timeLine, end - timeLine);
        at = text.indexOf(arrow, end);
        if (!isTimeLine(line, standsAsTimeLine(lines, timeLine))) continue;
        const auto numberLine = numberLineAbove(lines, timeLine);
        const qsizetype first = numberLine.value_or(timeLine);
        if (!cues.empty()) cues.back().end = first;
        cues.push_back({first, timeLine, n, bool(numberLine)});
    }
    if (cues.empty()) return std::nullopt;
    cues.back().end = std::max(cues.back().time, endOfLastCue(lines));
    return cues;
}

QStringList SRTFormat::cueLines(QStringView text, CueSpan cue) {
    QStringList lines;
    if (cue.numbered) {
        // The number line alone: blank lines may stand between it and the
        // time line.
        qsizetype end = cue.start;
        while (end < cue.time && !isLineBreak(text[end])) ++end;
        lines.append(text.mid(cue.start, end - cue.start).toString());
    } else {
        lines.append(QString());
    }
    const QStringView part = text.mid(cue.time, cue.end - cue.time);
    forEachLine(part, [&](qsizetype start, qsizetype length) {
        lines.append(part.mid(start, length).toString());
    });
    return lines;
}

std::optional<std::pair<QString, QString>> SRTFormat::timeTextsOfBlock(const QStringList& block) {
    return timeTexts(block);
}

QString SRTFormat::textOfBlock(const QStringList& block) {
    if (block.size() <= 2) return {};
    return block.mid(2).join(u'\n');
}

QString SRTFormat::dialogueString(const QString& plainTextSRT) {
    const QStringList pieces = plainTextSRT.split(u'\n');
    if (pieces.size() == 1) return plainTextSRT;
    QString joined, blanks;
    for (const QString& piece : pieces) {
        if (piece.isEmpty()) continue;
        QString& kept = isBlankText(piece) ? blanks : joined;
        kept += piece;
        kept += u'\n';
    }
    // A text of blank lines only keeps them: without any, its cue would read
    // back without text.
    if (joined.isEmpty()) joined = blanks;
    qsizetype begin = 0, end = joined.size();
    while (begin < end && isLineBreak(joined[begin])) ++begin;
    while (end > begin && isLineBreak(joined[end - 1])) --end;
    return joined.mid(begin, end - begin);
}

std::optional<SrtCue> SRTFormat::readCue(const QStringList& block) {
    const qsizetype arrow = block.size() < 2 ? -1 : block[1].indexOf(QLatin1String("-->"));
    if (arrow < 0) return std::nullopt;
    const auto [startSide, endSide] = timeSides(block[1], arrow);
    const auto start = cueTime(startSide), end = cueTime(endSide);
    // A missing or unreadable time takes the other one, so that the cue
    // stays, in place, for the user to time; with neither, it is at 0.
    SrtCue cue{start.value_or(end.value_or(0.0)), end.value_or(start.value_or(0.0)), std::nullopt};
    if (block.size() > 2) cue.text = textOfBlock(block);
    return cue;
}

void SRTFormat::appendCue(QString& text, int number, const SrtCue& cue) {
    text += QString::number(number);
    text += u'\n';
    text += srtTimeStringFromDoubleTime(cue.start);
    text += QLatin1String(" --> ");
    text += srtTimeStringFromDoubleTime(cue.end);
    text += u'\n';
    text += dialogueString(cue.text.value_or(QString()));
    text += QLatin1String("\n\n");
}

QString SRTFormat::documentText(const std::vector<SrtCue>& cues) {
    QString text;
    text.reserve(qsizetype(cues.size()) * 64);
    int number = 1;
    for (const SrtCue& cue : cues) appendCue(text, number++, cue);
    return text;
}

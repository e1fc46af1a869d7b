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

QString keepTimeCharacters(const QString& text, bool withPoint) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u':' || c == u',' || (withPoint && c == u'.'))
            kept.append(c);
    return kept;
}

std::optional<std::pair<QString, QString>> timeTexts(const QStringList& block, bool withPoint) {
    if (block.size() < 2) return std::nullopt;
    const QStringList parts = block[1].split(QStringLiteral(" --> "));
    if (parts.size() != 2) return std::nullopt;
    // Blanks anywhere in a time are filtered out with every other stray
    // character, but a position suffix ("X1:100 X2:200") starts the end of
    // the time: its digits would otherwise be read as milliseconds.
    auto timeText = [withPoint](const QString& part) {
        qsizetype end = 0;
        while (end < part.size() && !isAsciiLetter(part[end])) ++end;
        return keepTimeCharacters(part.left(end), withPoint);
    };
    return std::make_pair(timeText(parts[0]), timeText(parts[1]));
}

// A cue time: "," or "." before the milliseconds (older tools write a
// point), or whole seconds without any; minutes and seconds alone when it
// has no hours (some tools leave them out below an hour).
std::optional<double> cueTime(QString text) {
    const QStringView clock(text);
    qsizetype colons = 0, end = 0;
    for (; end < clock.size() && clock[end] != u',' && clock[end] != u'.'; ++end)
        colons += clock[end] == u':';
    if (end == clock.size()) text += QLatin1String(",000");
    if (colons == 1) text.prepend(QLatin1String("00:"));
    return doubleTimeFromStringTime(text);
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

// The lines of a text as they stand in it, blank ones too: CR LF ends one
// line, every other line-break character one each.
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
        if (data[stop] == u'\n' && stop > 0 && data[stop - 1] == u'\r') --stop;
        return lineEndingAt(stop);
    }
    QStringView line(std::pair<qsizetype, qsizetype> at) const {
        return text.mid(at.first, at.second - at.first);
    }
};

// Whether what stands before a line's first arrow is a time as the cue
// reader takes it: digit groups with at least one ":" between them and an
// optional fraction after "," or ".", blanks and one sign aside.
bool isTimeBeforeArrow(QStringView time) {
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < time.size() && isBlankOrMark(time[i])) ++i;
    };
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < time.size() && time[i] >= u'0' && time[i] <= u'9') ++i;
        return i > from;
    };
    const auto separator = [&](auto is) {
        skipBlanks();
        if (i >= time.size() || !is(time[i])) return false;
        ++i;
        skipBlanks();
        return true;
    };
    // A sign before the time is tolerated, as some tools write times before
    // 0 with one.
    skipBlanks();
    if (i < time.size() && (time[i] == u'-' || time[i] == u'+')) ++i;
    skipBlanks();
    if (!digits()) return false;
    int groups = 1;
    while (separator([](QChar c) { return c == u':'; })) {
        if (!digits()) return false;
        ++groups;
    }
    if (groups < 2) return false;  // a bare number is no time
    if (separator([](QChar c) { return c == u',' || c == u'.'; })) digits();
    skipBlanks();
    return i == time.size();
}

// Where the number line of the time line that starts at `timeLine` starts:
// the line right above it when that is a number, or any line with a blank
// line or the start of the text right above it. A blank line, another time
// line and a text line under text are no number: none.
std::optional<qsizetype> numberLineAbove(const LineSplit& lines, qsizetype timeLine) {
    const auto above = lines.lineBefore(timeLine);
    if (!above) return std::nullopt;
    const QStringView line = lines.line(*above);
    if (SRTFormat::isCueNumber(line)) return above->first;
    if (isBlankLine(line) || SRTFormat::isTimeLine(line)) return std::nullopt;
    const auto higher = lines.lineBefore(above->first);
    if (higher && !isBlankLine(lines.line(*higher))) return std::nullopt;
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

bool SRTFormat::isTimeLine(QStringView line) {
    const qsizetype arrow = line.indexOf(QLatin1String("-->"));
    return arrow >= 0 && isTimeBeforeArrow(line.left(arrow));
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
        if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() &&
            text[end + 1] == u'\n')
            ++end;
        at = end + 1;
    }
    std::vector<qsizetype> timeLines, firstLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isTimeLine(lines[i])) continue;
        timeLines.push_back(i);
        const bool numbered = i > 0 && !isBlankLine(lines[i - 1]) && !isTimeLine(lines[i - 1]) &&
                              (isCueNumber(lines[i - 1]) || i == 1 || isBlankLine(lines[i - 2]));
        firstLines.push_back(numbered ? i - 1 : i);
    }
    if (timeLines.empty()) return std::nullopt;

    qsizetype last = lines.size() - 1;
    while (last >= 0 && isBlankLine(lines[last])) --last;
    const bool cutShort = last > 0 && isCueNumber(lines[last]) && isBlankLine(lines[last - 1]);
    const qsizetype endOfText = cutShort ? last : lines.size();

    std::vector<QStringList> cues;
    cues.reserve(timeLines.size());
    for (std::size_t i = 0; i < timeLines.size(); ++i) {
        QStringList cue;
        if (firstLines[i] == timeLines[i]) cue.append(QString());
        const qsizetype end = i + 1 < timeLines.size() ? firstLines[i + 1] : endOfText;
        for (qsizetype l = firstLines[i]; l < end; ++l)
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
        const QStringView beforeArrow = text.mid(timeLine, at - timeLine);
        at = text.indexOf(arrow, end);
        if (!isTimeBeforeArrow(beforeArrow)) continue;
        const auto numberLine = numberLineAbove(lines, timeLine);
        const qsizetype first = numberLine.value_or(timeLine);
        if (!cues.empty()) cues.back().end = first;
        cues.push_back({first, n, bool(numberLine)});
    }
    if (cues.empty()) return std::nullopt;
    cues.back().end = std::max(cues.back().start, endOfLastCue(lines));
    return cues;
}

QStringList SRTFormat::cueLines(QStringView text, CueSpan cue) {
    const QStringView part = text.mid(cue.start, cue.end - cue.start);
    QStringList lines;
    if (!cue.numbered) lines.append(QString());
    forEachLine(part, [&](qsizetype start, qsizetype length) {
        lines.append(part.mid(start, length).toString());
    });
    return lines;
}

std::optional<std::pair<QString, QString>> SRTFormat::timeTextsOfBlock(const QStringList& block) {
    return timeTexts(block, false);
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
    // A text of blank lines only keeps them: without any, its cue would have
    // no text, and a cue without text is dropped when the file is read again.
    if (joined.isEmpty()) joined = blanks;
    qsizetype begin = 0, end = joined.size();
    while (begin < end && isLineBreak(joined[begin])) ++begin;
    while (end > begin && isLineBreak(joined[end - 1])) --end;
    return joined.mid(begin, end - begin);
}

std::optional<SrtCue> SRTFormat::readCue(const QStringList& block) {
    const auto times = timeTexts(block, true);
    const auto start = times ? cueTime(times->first) : std::nullopt;
    const auto end = times ? cueTime(times->second) : std::nullopt;
    if (!start || !end) return std::nullopt;
    SrtCue cue{*start, *end, std::nullopt};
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

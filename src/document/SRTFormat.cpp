#include "document/SRTFormat.h"

#include <algorithm>

#include "common/TimeTexts.h"
#include "document/SRTTimeLine.h"
#include "document/TextLines.h"

namespace {

using textlines::afterBlanksAndMarks;
using textlines::beforeBlanksAndMarks;
using textlines::isAsciiDigit;
using textlines::isAsciiLetter;
using textlines::isBlank;
using textlines::isBlankText;
using textlines::isLineBreak;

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

// A line with no character, or with blanks only: what a writer leaves
// between cues. The same blanks as the SRT writer drops from a text.
bool isBlankLine(QStringView line) {
    for (QChar c : line)
        if (!isBlank(c)) return false;
    return true;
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
    // A line with an arrow is no number: a time line, or a text ("Love -->
    // forever") that stays in the cue before.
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

// A cue's number line alone (blank lines may stand between it and the time
// line); empty when the cue has none.
QStringView numberLineOf(QStringView text, SRTFormat::CueSpan cue) {
    if (!cue.numbered) return {};
    qsizetype end = cue.start;
    while (end < cue.time && !isLineBreak(text[end])) ++end;
    return text.mid(cue.start, end - cue.start);
}

}  // namespace

bool SRTFormat::isTimeLine(QStringView line, bool whereATimeLineStands) {
    return whereATimeLineStands ? SRTTimeLine::holdsATime(line) : SRTTimeLine::hasFullShape(line);
}

bool SRTFormat::isCueNumber(QStringView line) {
    const qsizetype first = afterBlanksAndMarks(line, 0);
    QStringView number = line.mid(first, beforeBlanksAndMarks(line, line.size(), first) - first);
    // Some tools write "2." or "#3".
    if (number.endsWith(u'.'))
        number.chop(1);
    else if (number.startsWith(u'#'))
        number = number.mid(1);
    return !number.isEmpty() && std::all_of(number.begin(), number.end(), isAsciiDigit);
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
    std::vector<qsizetype> timeLines, firstLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool stands = blank(i - 1) || (isCueNumber(lines[i - 1]) && blank(i - 2));
        if (!isTimeLine(lines[i], stands)) continue;
        timeLines.push_back(i);
        qsizetype number = i - 1;
        if (i > 0 && isBlankLine(lines[i - 1])) {
            while (number >= 0 && isBlankLine(lines[number])) --number;
            if (number >= 0 && (!isCueNumber(lines[number]) || !blank(number - 1))) number = i;
        } else if (i > 0 && !isCueNumber(lines[i - 1]) &&
                   (lines[i - 1].contains(QLatin1String("-->")) || !blank(i - 2))) {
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
    lines.append(numberLineOf(text, cue).toString());
    const QStringView part = text.mid(cue.time, cue.end - cue.time);
    forEachLine(part, [&](qsizetype start, qsizetype length) {
        lines.append(part.mid(start, length).toString());
    });
    return lines;
}

QStringList SRTFormat::linesOutsideCues(QStringView text, const std::vector<CueSpan>& cues) {
    QStringList outside;
    if (cues.empty()) return outside;
    const auto blankOrMarks = [](QStringView line) {
        return afterBlanksAndMarks(line, 0) == line.size();
    };
    const QStringView before = text.left(cues.front().start);
    forEachLine(before, [&](qsizetype start, qsizetype length) {
        if (!blankOrMarks(before.mid(start, length)))
            outside.append(before.mid(start, length).toString());
    });
    for (const CueSpan& cue : cues) {
        const QStringView number = numberLineOf(text, cue);
        if (std::any_of(number.begin(), number.end(), [](QChar c) { return c.isLetter(); }))
            outside.append(number.toString());
    }
    return outside;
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
    const auto [startSide, endSide] = SRTTimeLine::sides(block[1], arrow);
    const auto start = SRTTimeLine::cueTime(startSide), end = SRTTimeLine::cueTime(endSide);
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

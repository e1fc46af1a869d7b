// SubRip reading and writing as values: cut, cues, times, texts; the cues
// written reread to the cues the reading rules make of them, with their
// times and texts, in the numbered form the writer makes, in the forms of
// tools that write no numbers (with or without blank lines, times below an
// hour without hours, a number cut short at the end), with LF CR line ends,
// with a blank line between each number and its time line, with time lines
// as broken tools write them (signs, a missing side, an end cut short), with
// whole seconds or minutes and seconds without blank lines, with numbers
// written "2." and "#3" with and without blank lines, with a blank line
// before every text line, with every line between direction marks, and with
// time lines between left-to-right marks. A text line of the full shape of a
// time line begins a cue of its own, and so does one after a blank line that
// holds a time; every other text line, an arrow in it or not, stays in its
// cue; a cue without text stays; without numbers or blank lines, a number
// that ends a text is the next cue's number. Format characters count as
// blanks where a time or a number is looked for; a text keeps them.
#include "FuzzSupport.h"
#include "SRTShapes.h"
#include "common/TimeTexts.h"
#include "document/SRTFormat.h"

namespace {

using srtshapes::hasFullShape;
using srtshapes::holdsATime;
using srtshapes::isNumber;

enum class Layout {
    numbered,
    lfcr,
    spaced,
    blankLines,
    packed,
    broken,
    // Numbered, without blank lines, times in whole seconds or (below an
    // hour) minutes and seconds with a fraction.
    shortTimes,
    // Blank lines, numbers written "N." or "#N", times in whole seconds.
    writtenNumbers,
    // Numbered, a blank line before every text line, as a lyric's verses.
    blankInside,
    // Numbered, every line (number, time line, text lines) between the
    // embedding and pop marks a right-to-left fixer puts round it.
    marked,
    // Without blank lines, numbers written "N." or "#N", time lines between
    // left-to-right marks.
    packedWrittenNumbers,
};

// Whether a layout writes its numbers "N." and "#N" by turns.
bool writesNumbersAnotherWay(Layout layout) {
    return layout == Layout::writtenNumbers || layout == Layout::packedWrittenNumbers;
}

// A line as a layout writes it between marks: every line of the marked
// form, the time lines of the packed form with numbers written another way.
QString inMarks(const QString& line, Layout layout, bool timeLine) {
    if (layout == Layout::marked) return u'\u202B' + line + u'\u202C';
    if (layout == Layout::packedWrittenNumbers && timeLine) return u'\u200E' + line + u'\u200E';
    return line;
}

// A cue's text as a layout writes it, before blank lines are put in.
QString writtenText(const SrtCue& cue, Layout layout) {
    const QString text = SRTFormat::dialogueString(cue.text.value_or(QString()));
    if (layout != Layout::marked || text.isEmpty()) return text;
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) line = inMarks(line, layout, false);
    return lines.join(u'\n');
}

// Whole seconds for the even cues of the short form and for the form with
// numbers written another way; minutes and seconds for the odd ones.
bool inWholeSeconds(Layout layout, std::size_t i) {
    return layout == Layout::writtenNumbers || (layout == Layout::shortTimes && i % 2 == 0);
}

// A time as written in a layout.
QString timeText(double t, Layout layout, std::size_t i) {
    const QString text = srtTimeStringFromDoubleTime(t);
    if (inWholeSeconds(layout, i)) return text.left(8);
    if (layout == Layout::shortTimes && t < 3600) return text.mid(3).replace(u',', u'.');
    return layout == Layout::blankLines && t < 3600 ? text.mid(3) : text;
}

// A time as it reads back from its text in a layout: whole seconds lose
// their fraction.
double timeRead(double t, Layout layout, std::size_t i) {
    const QString text = srtTimeStringFromDoubleTime(t);
    return inWholeSeconds(layout, i) ? *doubleTimeFromStringTime(text.left(8) + ",000")
                                     : *doubleTimeFromStringTime(text);
}

// A time line as a tool may write it: without hours below an hour (only
// where a time line stands: after a blank line), in a short form, or broken
// in one of the ways `brokenTimes` reads back.
QString timeLine(const SrtCue& cue, Layout layout, std::size_t i, int breakage) {
    auto time = [layout, i](double t) { return timeText(t, layout, i); };
    if (layout == Layout::broken) {
        switch (breakage) {
            case 1:
                return u'-' + time(cue.start) + QLatin1String(" --> ") + time(cue.end);
            case 2:
                return time(cue.start) + QLatin1String(" -->");
            case 3:
                return QLatin1String("             --> ") + time(cue.end);
            case 4:
                return QLatin1String("00:-7:-27,-802 --> ") + time(cue.end);
            case 5:
                return time(cue.start) + QLatin1String(" --> 00:00:");
        }
    }
    return time(cue.start) + QLatin1String(" --> ") + time(cue.end);
}

// The times a broken time line reads as: below 0 is 0, a missing side takes
// the other, and with neither both are 0.
std::pair<double, double> brokenTimes(const SrtCue& cue, int breakage) {
    switch (breakage) {
        case 1:
        case 4:
            return {0.0, cue.end};
        case 2:
        case 5:
            return {cue.start, cue.start};
        case 3:
            return {cue.end, cue.end};
    }
    return {cue.start, cue.end};
}

int breakageOf(std::size_t i) {
    return int(i * 7 % 6);
}

QString written(const std::vector<SrtCue>& cues, Layout layout) {
    if (layout == Layout::numbered) return SRTFormat::documentText(cues);
    // LF CR line ends read as LF.
    if (layout == Layout::lfcr)
        return SRTFormat::documentText(cues).replace(u'\n', QStringLiteral("\n\r"));
    QString text;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        // A blank line between a number and its time line in the spaced form.
        if (layout == Layout::broken || layout == Layout::spaced || layout == Layout::shortTimes ||
            layout == Layout::blankInside || layout == Layout::marked)
            text += inMarks(QString::number(i + 1), layout, false) +
                    (layout == Layout::spaced ? QStringLiteral("\n \n") : QStringLiteral("\n"));
        if (writesNumbersAnotherWay(layout))
            text += (i % 2 ? QStringLiteral("#%1\n") : QStringLiteral("%1.\n")).arg(i + 1);
        text += inMarks(timeLine(cues[i], layout, i, breakageOf(i)), layout, true) + u'\n';
        const QString cueText = writtenText(cues[i], layout);
        if (layout == Layout::blankInside)
            text += cueText.isEmpty() ? QString() : u'\n' + QString(cueText).replace(u'\n', "\n\n");
        else
            text += cueText;
        text += u'\n';
        if (layout != Layout::packed && layout != Layout::shortTimes &&
            layout != Layout::packedWrittenNumbers)
            text += u'\n';
    }
    // A cue cut short after its number, as the end of a file left unfinished.
    if (layout == Layout::blankLines) text += QString::number(cues.size() + 1) + u'\n';
    return text;
}

// The cues a written file holds under the reading rules: each cue's text as
// written, cut where a line is a time line, which begins a cue of its own and
// takes a number right above it as its number. Under text a line of the full
// shape is one; after a blank line (every text line of the form with blank
// lines inside), a line that holds a time is.
std::vector<SrtCue> expectedCues(const std::vector<SrtCue>& cues, Layout layout) {
    std::vector<SrtCue> expected;
    const auto isTimeLine = layout == Layout::blankInside ? holdsATime : hasFullShape;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const auto [start, end] =
            layout == Layout::broken
                ? brokenTimes(cues[i], breakageOf(i))
                : std::pair{timeRead(cues[i].start, layout, i), timeRead(cues[i].end, layout, i)};
        SrtCue cue{start, end, std::nullopt};
        QStringList lines;
        const QString text = writtenText(cues[i], layout);
        for (const QString& line : text.isEmpty() ? QStringList() : text.split(u'\n')) {
            if (!isTimeLine(line)) {
                lines.append(line);
                continue;
            }
            if (!lines.isEmpty() && SRTFormat::isCueNumber(lines.last())) lines.removeLast();
            if (!lines.isEmpty()) cue.text = lines.join(u'\n');
            expected.push_back(cue);
            cue = *SRTFormat::readCue({QString(), line});
            lines.clear();
        }
        // A number on the last line is no text: without numbers or blank
        // lines it stands right above the next time line as its number, and
        // at the end of the form with blank lines inside, under a blank line,
        // it is a cue cut short.
        const bool numberTaken = layout == Layout::packed
                                     ? i + 1 < cues.size()
                                     : layout == Layout::blankInside && i + 1 == cues.size();
        if (numberTaken && !lines.isEmpty() && SRTFormat::isCueNumber(lines.last()))
            lines.removeLast();
        if (!lines.isEmpty()) cue.text = lines.join(u'\n');
        expected.push_back(cue);
    }
    return expected;
}

// Every cue written reads back as the rules say, with its times and its
// text, and nothing else reads as a cue.
void checkReadBack(const std::vector<SrtCue>& cues, Layout layout) {
    if (cues.empty()) return;
    const QString text = written(cues, layout);
    const std::vector<SrtCue> expected = expectedCues(cues, layout);
    const auto again = SRTFormat::findCues(text);
    if (!again || again->size() != expected.size())
        fuzzsupport::fail("written cues are lost or split on rereading");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto back = SRTFormat::readCue((*again)[i]);
        if (!back || back->text != expected[i].text)
            fuzzsupport::fail("a written cue reads back with another text");
        if (srtTimeStringFromDoubleTime(back->start) !=
                srtTimeStringFromDoubleTime(expected[i].start) ||
            srtTimeStringFromDoubleTime(back->end) != srtTimeStringFromDoubleTime(expected[i].end))
            fuzzsupport::fail("a written cue reads back with other times");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzsupport::textOf(data, size);
    const QStringList lines = SRTFormat::linesOfFileText(text);
    const auto blocks = SRTFormat::findCues(text);
    // A load finds the cues in the text itself: the same cues, line for line.
    const auto spans = SRTFormat::findCueSpans(text);
    if (bool(spans) != bool(blocks) || (spans && spans->size() != blocks->size()))
        fuzzsupport::fail("cues found in the text differ from those of its lines");
    if (blocks) {
        for (std::size_t i = 0; i < blocks->size(); ++i)
            if (SRTFormat::cueLines(text, (*spans)[i]) != (*blocks)[i])
                fuzzsupport::fail("a cue's lines cut from the text differ");
        // Every cue found reads, and what is written of it reads back.
        std::vector<SrtCue> cues;
        for (const QStringList& block : *blocks) {
            (void)SRTFormat::timeTextsOfBlock(block);
            const auto cue = SRTFormat::readCue(block);
            if (!cue) fuzzsupport::fail("a cue found does not read");
            if (cue->start < 0 || cue->end < 0) fuzzsupport::fail("a cue reads before 0");
            cues.push_back(*cue);
        }
        checkReadBack(cues, Layout::numbered);
    }

    // The file's lines as the texts of new cues of one or two lines, with
    // fixed texts that hold arrows, times short of the full shape, a line of
    // the full shape, and none.
    std::vector<SrtCue> cues;
    for (const char* fixed :
         {"1 --> 2 is the plan", "The steps:\n2 --> 3", "- 10 --> 20\n3-->4", "12\n#2", "-->",
          "Departures:\n10:30 --> 11:45 Paris", "5\n1 --> 2 is the plan", "",
          "A\n7\n00:00:01,000 --> 00:00:02,000\nB", "00:00:03,000 --> 00:00:04,500 X1:1",
          "Roses are red\nLove --> forever", "<!-- converted by SubTool 2.1 -->",
          "--> Second line after blank", "Intro\n8\n00:00:07 --> 00:00:08\nOutro",
          "00:01.000 --> 00:02.000 align:start", "12:00:00 --> 13:15:00 Rome\n10:30 --> 11:45",
          "Noon:\n12:00 --> 12:30", "2.5\n\u202B00:00:01,000 --> 00:00:02,000\u202C",
          "\u202BLove --> forever\u202C"})
        cues.push_back({double(cues.size()), cues.size() + 0.5, QString::fromUtf8(fixed)});
    for (qsizetype i = 0; i < lines.size() && cues.size() < 32; ++i) {
        // Under text only a line of the full shape is a time line; where a
        // time line stands (after a blank line), only a line with an arrow
        // that has a time beside it.
        if (SRTFormat::isTimeLine(lines[i], false) != hasFullShape(lines[i]))
            fuzzsupport::fail("a line under text is taken by another shape than a time line's");
        if (SRTFormat::isTimeLine(lines[i], true) != holdsATime(lines[i]))
            fuzzsupport::fail("a line after a blank line is taken for a time line by another rule");
        if (SRTFormat::isCueNumber(lines[i]) != isNumber(lines[i]))
            fuzzsupport::fail("a line is taken for a number by another rule");
        QString cueText = lines[i];
        if (data[std::size_t(i) % size] % 2 && i + 1 < lines.size()) cueText += u'\n' + lines[++i];
        const double start = double(cues.size() * 997 % 5000) + data[0] / 256.0;
        cues.push_back({start, start + 1.5, cueText});
    }
    checkReadBack(cues, Layout::numbered);
    checkReadBack(cues, Layout::lfcr);
    checkReadBack(cues, Layout::spaced);
    checkReadBack(cues, Layout::broken);
    checkReadBack(cues, Layout::blankLines);
    checkReadBack(cues, Layout::packed);
    // One of the forms other tools write, by turns, so that a run costs
    // little more than before they were checked.
    const Layout others[] = {Layout::shortTimes, Layout::writtenNumbers, Layout::blankInside,
                             Layout::marked, Layout::packedWrittenNumbers};
    checkReadBack(cues, others[size % std::size(others)]);
    return 0;
}

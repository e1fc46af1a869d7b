// SubRip reading and writing as values: cut, cues, times, texts; the cues
// written reread to the same cues, with the same times and texts, in the
// numbered form the writer makes and in the forms of tools that write no
// numbers, with or without blank lines, times below an hour without hours,
// and a number cut short at the end.
#include "FuzzSupport.h"
#include "common/TimeTexts.h"
#include "document/SRTFormat.h"

namespace {

// A time line as a tool may write it: without hours below an hour.
QString timeLine(const SrtCue& cue, bool withoutHours) {
    auto time = [withoutHours](double t) {
        const QString text = srtTimeStringFromDoubleTime(t);
        return withoutHours && t < 3600 ? text.mid(3) : text;
    };
    return time(cue.start) + QLatin1String(" --> ") + time(cue.end);
}

enum class Layout { numbered, blankLines, packed };

QString written(const std::vector<SrtCue>& cues, Layout layout) {
    if (layout == Layout::numbered) return SRTFormat::documentText(cues);
    QString text;
    for (const SrtCue& cue : cues) {
        text += timeLine(cue, layout == Layout::blankLines) + u'\n';
        text += SRTFormat::dialogueString(*cue.text) + u'\n';
        if (layout == Layout::blankLines) text += u'\n';
    }
    // A cue cut short after its number, as the end of a file left unfinished.
    if (layout == Layout::blankLines) text += QString::number(cues.size() + 1) + u'\n';
    return text;
}

// Every cue written reads back as one cue, with its times and its text as
// written, and nothing else reads as a cue.
void checkReadBack(const std::vector<SrtCue>& cues, Layout layout) {
    if (cues.empty()) return;
    const QString text = written(cues, layout);
    const auto again = SRTFormat::findCues(text);
    if (!again || again->size() != cues.size())
        fuzzsupport::fail("written cues are lost or split on rereading");
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const auto back = SRTFormat::readCue((*again)[i]);
        if (!back || back->text != SRTFormat::dialogueString(*cues[i].text))
            fuzzsupport::fail("a written cue reads back with another text");
        if (srtTimeStringFromDoubleTime(back->start) !=
                srtTimeStringFromDoubleTime(cues[i].start) ||
            srtTimeStringFromDoubleTime(back->end) != srtTimeStringFromDoubleTime(cues[i].end))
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
        // No text line of a cue read is a time line, an arrow in it or not,
        // and writing keeps each line whole.
        std::vector<SrtCue> cues;
        for (const QStringList& block : *blocks) {
            (void)SRTFormat::timeTextsOfBlock(block);
            if (auto cue = SRTFormat::readCue(block); cue && cue->text) cues.push_back(*cue);
        }
        checkReadBack(cues, Layout::numbered);
    }

    // The file's lines as the texts of new cues of one or two lines, except
    // the lines that are time lines themselves: "1 --> 2 is the plan" stays
    // in its cue whichever way the cues are written. Without blank lines
    // between the cues, a last text line that is a number reads as the
    // next cue's number, so that form is checked only without such lines.
    std::vector<SrtCue> cues;
    for (const char* fixed :
         {"1 --> 2 is the plan", "The steps:\n2 --> 3", "- 10 --> 20\n3-->4", "12\n#2", "-->"})
        cues.push_back({double(cues.size()), cues.size() + 0.5, QString::fromUtf8(fixed)});
    for (qsizetype i = 0; i < lines.size() && cues.size() < 32; ++i) {
        // A bare number before an arrow is no time.
        const qsizetype arrow = lines[i].indexOf(QLatin1String("-->"));
        if (SRTFormat::isTimeLine(lines[i]) && !lines[i].left(arrow).contains(u':'))
            fuzzsupport::fail("a line without a time before its arrow is a time line");
        if (SRTFormat::isTimeLine(lines[i])) continue;
        QString cueText = lines[i];
        if (data[std::size_t(i) % size] % 2 && i + 1 < lines.size() &&
            !SRTFormat::isTimeLine(lines[i + 1]))
            cueText += u'\n' + lines[++i];
        const double start = double(cues.size() * 997 % 5000) + data[0] / 256.0;
        cues.push_back({start, start + 1.5, cueText});
    }
    bool numberLast = false;
    for (std::size_t i = 0; i + 1 < cues.size(); ++i)
        numberLast = numberLast || SRTFormat::isCueNumber(
                                       SRTFormat::dialogueString(*cues[i].text).section(u'\n', -1));
    checkReadBack(cues, Layout::numbered);
    checkReadBack(cues, Layout::blankLines);
    if (!numberLast) checkReadBack(cues, Layout::packed);
    return 0;
}

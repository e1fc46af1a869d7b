// SubRip reading and writing as values: cut, cues, times, texts; the cues
// written reread to the same cues, with the same times and texts.
#include "FuzzSupport.h"
#include "common/TimeTexts.h"
#include "document/SRTFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzsupport::textOf(data, size);
    const QStringList lines = SRTFormat::linesOfFileText(text);
    const auto blocks = SRTFormat::findCues(lines);
    // A load finds the cues in the text itself: the same cues, line for line.
    const auto spans = SRTFormat::findCueSpans(text);
    if (bool(spans) != bool(blocks) || (spans && spans->size() != blocks->size()))
        fuzzsupport::fail("cues found in the text differ from those of its lines");
    if (!blocks) return 0;
    for (std::size_t i = 0; i < blocks->size(); ++i)
        if (SRTFormat::cueLines(text, (*spans)[i]) != (*blocks)[i])
            fuzzsupport::fail("a cue's lines cut from the text differ");
    std::vector<SrtCue> cues;
    for (const QStringList& block : *blocks) {
        (void)SRTFormat::timeTextsOfBlock(block);
        if (auto cue = SRTFormat::readCue(block); cue && cue->text) cues.push_back(*cue);
    }
    // No text line of a cue read is a time line, an arrow in it or not, and
    // writing keeps each line whole: every cue written reads back as one
    // cue, with its written times and text.
    const QString written = SRTFormat::documentText(cues);
    const auto again = SRTFormat::findCues(SRTFormat::linesOfFileText(written));
    if (cues.empty()) return 0;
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
    return 0;
}

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>
#include <vector>

#include "document/SubtitleRecords.h"

// The SubRip text format as the document reads and writes it.
class SRTFormat {
  public:
    // A decoded subtitle file cut at every line-break character, empty
    // pieces dropped: CR LF ends one line, blank lines vanish, a line of
    // blanks stays. The ASS reader starts from the same list.
    static QStringList linesOfFileText(const QString& text);

    // Whether a line is a time line. Where a time line stands (first in the
    // file, under a blank line, or under a number that is first or under a
    // blank line) a line holding "-->" is one when a side of its first arrow
    // holds a time, whatever the other holds: a broken time line still
    // begins its cue, while a lyric's "Love --> forever" or a leading
    // "<!-- by a tool -->" is text. Anywhere else (under a time line or a
    // text line) only a line of the full shape is one: a time of hours,
    // minutes and seconds, or of minutes and seconds with a fraction, on
    // both sides of the arrow, and after a shorter time only settings, so
    // "10:30 --> 11:45 Paris" and "1 --> 2 is the plan" in a text stay text
    // (`SRTTimeLine`). Format characters (direction marks, zero-width spaces,
    // a byte-order mark) count as blanks in either place. A time line's
    // marks are no text of its cue: only its times are kept, and a save
    // writes the time line anew from them.
    static bool isTimeLine(QStringView line, bool whereATimeLineStands);

    // Whether a line is a cue number: ASCII digits, alone, with a point after
    // them ("2.") or a "#" before them ("#3"); blanks and format characters
    // round it aside (a right-to-left fixer wraps numbers in marks too). The
    // same forms are numbers wherever the cues are found.
    static bool isCueNumber(QStringView line);

    // The cues of a decoded file, each as its lines: its number line, its
    // time line and its text lines, blank lines left out; CR LF and LF CR
    // each end one line. The line right
    // above a time line is the cue's number when it is a number, or when a
    // blank line or the start of the file stands right above it; a number
    // between blank lines, with only blank lines between it and the time
    // line, is the cue's number too. Otherwise the cue
    // has none (another time line or a text line under text) and its block
    // begins with an empty number line. A cue runs up to
    // the next cue's first line; a number alone at the end of the file, under
    // a blank line, is a cue cut short, not text. No value when the file has
    // no time line.
    static std::optional<std::vector<QStringList>> findCues(QStringView text);

    // The cues of `findCues` as places in the decoded text, for a load:
    // nothing is copied until a cue's lines are asked for, so the lines of a
    // large file are made by the threads that parse them, not all first by
    // one thread. A cue is the characters from the start of its first line
    // (its number line, or its time line when it has none) up to the start of
    // the next cue's; `time` is where its time line starts.
    struct CueSpan {
        qsizetype start = 0;
        qsizetype time = 0;
        qsizetype end = 0;
        bool numbered = true;
    };
    static std::optional<std::vector<CueSpan>> findCueSpans(QStringView text);
    // One cue's lines, as `findCues` gives them.
    static QStringList cueLines(QStringView text, CueSpan cue);
    // The lines of the text that are in no cue's text and are no number:
    // those before the first cue that are not blank, and number lines that
    // hold a letter (a title above the first time line, "Cue 3"); a number
    // written another way ("2.", "#3") is a number.
    static QStringList linesOutsideCues(QStringView text, const std::vector<CueSpan>& cues);

    // The two time texts of a block's time line, split at " --> ", each side
    // up to its first letter (a position suffix) kept to digits, ":" and ",";
    // no value when the block has no second line or the split does not give
    // exactly two parts.
    static std::optional<std::pair<QString, QString>> timeTextsOfBlock(const QStringList& block);

    // The block's text lines (third on) joined with "\n"; empty when none.
    static QString textOfBlock(const QStringList& block);

    // A line's SRT text as written into a cue: a one-line text unchanged;
    // otherwise its blank pieces dropped and its line breaks trimmed at
    // both ends.
    static QString dialogueString(const QString& plainTextSRT);

    // A cue block's times and text; no value only when the block has no time
    // line holding "-->". The line splits at its first arrow. Unlike
    // `timeTextsOfBlock` the times keep a point before the milliseconds, read
    // like a comma, a time without milliseconds reads as whole seconds, and
    // signs count: a time below 0 reads as 0. A missing or unreadable time
    // takes the cue's other time, and with neither both are 0.
    static std::optional<SrtCue> readCue(const QStringList& block);

    // One cue as written: its number, its time line, its text in written
    // form (`dialogueString`) and a blank line.
    static void appendCue(QString& text, int number, const SrtCue& cue);

    // The whole file text of the cues, numbered from 1.
    static QString documentText(const std::vector<SrtCue>& cues);
};

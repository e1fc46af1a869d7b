#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "document/SubtitleRecords.h"

// The Advanced SubStation Alpha text format (SSA read as ASS) as the
// document reads and writes it.
class ASSFormat {
  public:
    // The blocks of a file: the script information (the lines after its
    // header, or, in a file without one, the lines before the first section
    // header), the styles and the events blocks, each starting with its
    // header line and ending before the next section header, and every
    // other section after the first header, header first. A section met
    // again gives one more block of its kind; script-information lines are
    // all one block.
    struct Sections {
        QStringList scriptInfo;
        std::optional<QList<QStringList>> styles;  // none: the file has no styles section
        QList<QStringList> events;
        QList<QStringList> kept;
    };

    // A line "[...]" (blanks around it allowed): it starts a section.
    static bool isSectionHeader(const QString& line);

    // The keyword a record line begins with, after blanks: the ASCII letters
    // before its first colon ("Dialogue", "Style", "Title"); empty for a
    // line that begins otherwise.
    static QString recordKeyword(QStringView line);

    // A line of the styles or events section whose first character after
    // blanks is ";" or "!": a comment, no record. The styles and the events
    // keep it in its place (`AssStyleComment`, `otherEvent`).
    static bool isCommentLine(QStringView line);

    // The keywords of the event lines the reader knows: "Dialogue",
    // "Comment", and SSA's "Picture", "Sound", "Movie" and "Command".
    static bool isEventKeyword(QStringView keyword);

    // The fields a record line holds after its keyword (its commas and one)
    // and the names of a Format line that need a value (up to its last name
    // that is not blank). No value when the lines are no such lines.
    struct FieldCounts {
        qsizetype held = 0;
        qsizetype named = 0;
    };
    static std::optional<FieldCounts> fieldCounts(const QString& formatLine, QStringView eventLine);
    // Says so of an event line that holds fewer fields than its Format line
    // names: "its line "…" holds 6 field(s) where the events Format line
    // "…" names 10".
    static QString lackingFields(const QString& formatLine, const QString& eventLine);

    // Finds the "Script Info]", "Styles]" and "Events]" headers in any case,
    // in lines that begin with "[" (after blanks). Only the events section
    // is needed; the others, where present, first come before it in this
    // order, and any of them may come again anywhere after its first (two
    // scripts put one after the other). `styleHeader` receives the first
    // styles header met, whole, even when the check then fails. No value
    // without an events section, or with a first one out of order.
    static std::optional<Sections> findSections(const QStringList& lines, QString& styleHeader);

    // The fields of one event line paired by position with the names of the
    // events Format line ("\N" read as a line feed; the last name keeps the
    // rest of the line, commas included; names and values trimmed; "Actor",
    // as older scripts call the speaker, read as "Name"; a Text of nothing
    // but "\N" marks read as that many line feeds). No value when the lines
    // are not a Format line and a dialogue line: lines that begin (after
    // blanks) with "Format:" and "Dialogue:", blanks after the colon or not
    // (a Format line may also hold "Format: " once, whatever stands before
    // it). The keyword of an event line is what stands before its first
    // colon, so "FormaDialogue: …" is no dialogue line, nor is a comment line
    // (";" or "!"). None either for a dialogue line with fewer fields than
    // the Format line names (`fieldCounts`): its text would be read as
    // another field.
    static std::optional<QHash<QString, QString>> eventFields(const QString& formatLine,
                                                              const QString& dialogueLine);

    // An event line that is no line of the document: a comment line
    // (`isCommentLine`), kept only as its line, and one that begins (after
    // blanks) with a keyword of letters and a colon other than "Format" and
    // "Dialogue". An event of a kind the reader knows ("Comment:", SSA's
    // "Picture:", "Sound:", "Movie:" and "Command:") has its fields paired
    // with the Format line's names as `eventFields` pairs a dialogue line's,
    // taking a new line's value where it has none (an empty Name where the
    // Format line names no speaker); its Text is the value as it stands on
    // the line, not trimmed and with "\N" as it is. One of another kind
    // ("Note:"), one with fewer fields than the Format line names, one
    // without a Format line or with a time that does not read keeps only its
    // line; so does a dialogue line with fewer fields than the Format line
    // names (keyword "Dialogue"). No value for any other line: a dialogue
    // line, with or without text, is a line of the document. The caller sets
    // its place.
    static std::optional<AssOtherEvent> otherEvent(const QString& formatLine,
                                                   const QString& eventLine);

    // How an event's Start and End are cleaned before they are read (only
    // "0123456789:." kept; "h:mm:ss:cc" and "h:mm:ss", exactly so, given
    // the fraction point), and how Layer and the margins read: an optional
    // sign and the leading digits, 0 when there are none.
    static QString eventTimeText(const QString& value);
    static qint64 eventInteger(const QString& value);

    // The script of a file's lines: the sections found by `findSections`,
    // each block's Format line (its first line that begins with "Format:",
    // or the usual one of its kind where it has none), its Style lines and
    // comment lines and its other lines (comment lines kept among the events
    // too), each line with its block's Format line. The n-th style of a name
    // in a later styles block takes the place of the n-th one of that name
    // before it. A file whose sections are not found so is read as
    // `HeaderlessScript` finds them: without any header (`headersMissing`),
    // else with its headers that lack a bracket mended (`bareHeaders`). No
    // value when none finds them; `styleHeader` as there, or the styles
    // header put in for a header-less script; `refusal`, where given,
    // receives why the file is no script without headers, when it was close
    // to one (`HeaderlessScript::sectionsOf`).
    static std::optional<AssScript> read(const QStringList& lines, QString& styleHeader,
                                         QString* refusal = nullptr);

    // The ten event fields in the order every written event line has.
    static const QStringList& eventFieldNames();
    // "Format: " and the ten event field names joined by ", ".
    static QString eventFormatLine();
    // One event's "Dialogue: " line; every field goes through the escape.
    static QString dialogueLine(const AssEvent& event);

    // The pieces of a document's text, for writers that do not gather the
    // events first: the script information, styles and events header up to
    // the events Format line (the script information as
    // `ScriptInfo::writtenText` gives it, the comment lines among the styles
    // in their places), without the comment lines `commentsLeftOut` names
    // (as they are written); one event line with its line feed; the kept
    // sections, each after a blank line.
    static QString headerText(const ScriptInfo& scriptInfo, const QStringList& styleLines,
                              const QList<AssStyleComment>& styleComments = {},
                              const QStringList& commentsLeftOut = {});
    // A comma in Style, Name or Effect is written as ";" (only the last field,
    // Text, may hold one); true when one was.
    static bool appendDialogue(QString& text, const AssEvent& event);
    // An other event with its own keyword and the ten fields, its Text as it
    // is; one that has no fields as its line was read.
    // A time that a backward change has put below 0 is written as 0.
    static bool appendOtherEvent(QString& text, const AssOtherEvent& event);
    static void appendKeptSections(QString& text, const QStringList& sections);

    // The ASS text of a document. The Format lines are the record types'
    // own, so a document with no style or no line still writes them.
    static QString documentText(const AssDocument& document);

    // A text that begins or ends with white space gets "{}" on that side, so
    // that the trimming reader gives it back; the reader takes them off. A
    // literal "{}" at an end that the reader would take for one gets one too.
    // A text of line feeds alone needs none: the reader keeps its "\N".
    static QString withBlankGuards(const QString& text);
    static QString withoutBlankGuards(const QString& text);

    // A field value safe to write into a one-line record: every line break
    // becomes "\N".
    static QString escapeLineBreaks(const QString& value);

  private:
    static bool appendEvent(QString& text, QStringView prefix, const AssEvent& event,
                            const QString& eventText);
};

#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "document/ScriptInfo.h"

// The two text formats as plain values: what their readers give and their
// writers take. Nothing here knows the document or its lines.

// One SubRip cue. A cue read from a file has no text when it had no text line.
struct SrtCue {
    double start = 0;
    double end = 0;
    std::optional<QString> text;
};

// One ASS event as the writer puts it on a "Dialogue: " line.
struct AssEvent {
    qint64 layer = 0;
    double start = 0;
    double end = 0;
    QString style;
    QString name;
    qint64 marginL = 0;
    qint64 marginR = 0;
    qint64 marginV = 0;
    QString effect;
    QString text;  // with ASS override tags; line feeds become "\N"
};

// An event of the events section other than a line of the document: a
// comment (an original above its translation, a note, a karaoke template),
// a comment line (";" first), an SSA picture, sound, movie or command, a
// line of a kind the reader does not know ("Note: …") or a dialogue line
// short of a field of its Format line (the last two kept as read). Nothing
// shows or edits it; an ASS save writes it back where it stood among the
// dialogue lines.
struct AssOtherEvent {
    QString keyword;  // "Comment", "Picture", ...; empty for a comment line
    // Its fields read as a dialogue line's are, except Text, which is taken
    // as it stands on the line; none when its fields or times cannot be read,
    // and it is written back as `line`.
    std::optional<AssEvent> event;
    QString line;  // the event line as read
    // The dialogue lines the document keeps that stand before it in the file.
    qsizetype linesBefore = 0;
    // Its times as read, for a reset.
    double readStart = 0;
    double readEnd = 0;
};

// A comment line (";" or "!" first) among the styles of a script, as read,
// after the first `stylesBefore` styles of the document: an ASS save writes
// it back there.
struct AssStyleComment {
    qsizetype stylesBefore = 0;
    QString line;
    bool operator==(const AssStyleComment& other) const = default;
};

// An ASS or SSA script: the three known sections and the text of every other
// section (embedded fonts, pictures, a tool's own data) as read, header
// included, so that a save gives them back. A section held twice (scripts
// put one after the other) is read as one: each Style and event line comes
// with the header and the Format line of the block it stands in.
struct AssScript {
    ScriptInfo scriptInfo;
    // The file had no section headers: its records were read under the
    // usual ones.
    bool headersMissing = false;
    // Its event lines that hold fewer fields than the usual events Format
    // line names: kept as read, as in a script with headers.
    QStringList shortWithoutHeaders;
    // Lines read as section headers though a bracket was missing ("Events").
    QStringList bareHeaders;
    // A script without a styles section has no styles of its own.
    bool hasStyles = false;
    QString styleHeader;  // the first styles header
    QStringList styleLines;
    QStringList styleFormats;  // one for each style line
    QStringList styleHeaders;  // one for each style line
    QList<AssStyleComment> styleComments;
    QStringList eventLines;
    QStringList eventFormats;  // one for each event line
    QStringList keptSections;
};

// What the ASS writer takes: style lines are the styles' own texts. Each
// other event is written before the event at its `linesBefore`, or after
// the last one.
struct AssDocument {
    ScriptInfo scriptInfo;
    QStringList styleLines;
    std::vector<AssEvent> events;
    QStringList keptSections;
    std::vector<AssOtherEvent> otherEvents = {};
    QList<AssStyleComment> styleComments = {};
};

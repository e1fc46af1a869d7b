#pragma once

#include <QStringList>
#include <optional>

#include "document/ASSFormat.h"

// An ASS or SSA script whose section headers are missing: an old converter
// writes "ScriptType: v4.00", "Style: …" and "Dialogue: Marked=0,…" lines
// alone, a hand edit loses the brackets of one ("Events"). Players and
// other readers read its records all the same.
class HeaderlessScript {
  public:
    // The sections such a file stands for, headers and Format lines added
    // where it has none: a file without any line that begins with "["
    // (after blanks) or that the SRT reader takes for a time line where one
    // stands (an SRT or WebVTT file quoting a script's lines is none),
    // holding a dialogue line whose times read under the usual events
    // Format line. Its Style lines are its styles, its event lines
    // (Dialogue, Comment, and SSA's Picture, Sound, Movie and Command) its
    // events, with comment lines (";" or "!") after the first event among
    // them; every other line is script information. A Format line belongs
    // to the record kind that follows it. The headers and Format lines are
    // SSA's where the script type says "v4.00" or a dialogue line begins
    // with "Marked=", ASS's otherwise. Most of its event lines (comment
    // lines aside) must hold at least the fields the events Format line
    // names; `shortLines` (where given) receives those that hold fewer,
    // which are read as in a script with headers. No value for any other
    // file; for one whose event lines are mostly short, `refusal` (where
    // given) receives a sentence naming the first short line.
    static std::optional<ASSFormat::Sections> sectionsOf(const QStringList& lines,
                                                         QString* refusal = nullptr,
                                                         QStringList* shortLines = nullptr);

    // The lines with each known section name that stands alone on its line
    // with a bracket missing ("Events", "[Events", "V4+ Styles]") made that
    // section's header; `repaired` receives those lines as they stood. No
    // value where the file has no such line.
    static std::optional<QStringList> withBareHeaders(const QStringList& lines,
                                                      QStringList& repaired);

    // The usual events Format line of an SSA script.
    static QString ssaEventFormatLine();
};

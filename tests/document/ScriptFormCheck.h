#pragma once

// Scripts in the forms other tools write, read through the real loader and
// written by both writers: the helpers the script-form tests share.
#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "DocumentFixtures.h"
#include "formatting/SCStyle.h"

namespace scriptformtest {

inline QUrl scriptForm(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/scriptforms/") + name);
}

// The tests of script forms: a folder of their own for what they write, the
// forms loaded through the real loader.
class ScriptFormFixture : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return scratch.path() + "/" + name; }

    QString exported(SCSubtitle& subtitle, subtitleTypes type, const QString& name) {
        return documenttest::exportedTo(subtitle, type, path(name));
    }

    std::shared_ptr<SCSubtitle> loadedForm(const QString& name) {
        auto subtitle = SCSubtitle::create();
        EXPECT_EQ(documenttest::load(subtitle, scriptForm(name), subtitleTypes::ass),
                  resultTypes::ok)
            << name.toStdString();
        return subtitle;
    }

    QTemporaryDir scratch;
};

// Texts compared as standard strings, so that a failure shows them.
inline std::string text(const QString& value) {
    return value.toStdString();
}
inline std::string text(const QStringList& values) {
    return values.join("\n").toStdString();
}

inline const QString kFormat =
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

// The text of a section of an ASS text, after its header line, up to the
// blank line before the next section.
inline QString sectionOf(const QString& text, const QString& header) {
    const qsizetype at = text.indexOf(header + "\n");
    if (at < 0) return "<no " + header + ">";
    const QString rest = text.mid(at + header.size() + 1);
    const qsizetype end = rest.indexOf("\n\n");
    return end < 0 ? rest : rest.left(end + 1);
}

// Each line of the table as "style|name|text", the text in SRT form.
inline QStringList linesOf(const SCSubtitle& subtitle) {
    QStringList lines;
    for (const auto& line : subtitle.subtitleLinesArray())
        lines.append(line->Style() + "|" + line->Name() + "|" + line->unformattedTextSRT());
    return lines;
}

// Each style as "name,font,size,alignment".
inline QStringList stylesOf(const SCSubtitle& subtitle) {
    QStringList styles;
    for (const auto& style : subtitle.subtitleStylesArray())
        styles.append(QString("%1,%2,%3,%4")
                          .arg(style->Name(), style->Fontname())
                          .arg(style->Fontsize())
                          .arg(style->Alignment()));
    return styles;
}

// What a script of the fixtures holds after a load, and what its exports
// are.
struct ScriptFormCase {
    const char* file;
    QStringList lines;
    QStringList styles;
    QMap<QString, QString> scriptInfo;
    qint64 conflicts;
    QString events;  // the ASS export's events section after its header
    QString srt;
};

// Every style, script-information entry, name and event of the form is in
// place after a load, in the ASS export (in the usual "Key: value" form,
// the script information as `info`) and in the SRT export; the lines table
// and the conflict search see the dialogue lines alone. The ASS export,
// written to `folder`, reopens to the same text.
inline void checkScriptForm(const ScriptFormCase& c, const QString& info, const QString& folder) {
    using namespace documenttest;
    SCOPED_TRACE(c.file);
    const auto subtitle = SCSubtitle::create();
    ASSERT_EQ(load(subtitle, scriptForm(c.file), subtitleTypes::ass), resultTypes::ok);
    EXPECT_EQ(text(linesOf(*subtitle)), text(c.lines));
    EXPECT_EQ(subtitle->subtitleLinesCount(), c.lines.size());
    EXPECT_EQ(text(stylesOf(*subtitle)), text(c.styles));
    EXPECT_EQ(subtitle->scriptInfoDictionary(), c.scriptInfo);
    EXPECT_EQ(subtitle->timeConflictsCount(), c.conflicts);

    const QString ass = exportedTo(*subtitle, subtitleTypes::ass, folder + "/out.ass");
    EXPECT_EQ(text(sectionOf(ass, "[Events]")), text(c.events));
    // The sections written are ASS's, and so is the script type.
    EXPECT_EQ(text(sectionOf(ass, "[Script Info]")), text(info));
    for (const char* header : {"[Script Info]", "[V4+ Styles]", "[Events]"})
        EXPECT_EQ(ass.count(header), 1) << header;
    EXPECT_EQ(text(exportedTo(*subtitle, subtitleTypes::srt, folder + "/out.srt")), text(c.srt));

    const auto reopened = SCSubtitle::create();
    ASSERT_EQ(load(reopened, QUrl::fromLocalFile(folder + "/out.ass"), subtitleTypes::ass),
              resultTypes::ok);
    EXPECT_EQ(text(linesOf(*reopened)), text(c.lines));
    EXPECT_EQ(reopened->keptEvents().size(), subtitle->keptEvents().size());
    EXPECT_EQ(text(exportedTo(*reopened, subtitleTypes::ass, folder + "/again.ass")), text(ass));
}

}  // namespace scriptformtest

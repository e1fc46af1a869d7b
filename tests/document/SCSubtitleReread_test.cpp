/*
 * Tests reread, which decodes a loaded document's file again, possibly in a new encoding, and
 * writes the new texts into the existing line objects by position. Edits to times, styles and
 * exclusion are kept, and so are the style count and each line's original text, which resets go
 * back to. A re-read fails and changes nothing when the file no longer decodes, or when it now
 * holds a different number of cues, events or kept events than the document. In that case
 * lastFailure reports the kind of failure and both counts. The srtOf, assOf and writeFile helpers
 * build a file in a temporary folder and then overwrite it between the load and the re-read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "DocumentFixtures.h"
#include "formatting/SCStyle.h"

using namespace documenttest;

namespace {

// Each line's text is taken in the form of the given type. For ASS this keeps override tags such
// as {\i1}, and for SRT these become HTML-style tags.
QStringList textsOf(const SCSubtitle& subtitle, subtitleTypes type) {
    QStringList texts;
    for (const auto& line : subtitle.subtitleLinesArray())
        texts.append(type == subtitleTypes::srt ? line->unformattedTextSRT()
                                                : line->unformattedTextASS());
    return texts;
}

// utf8Texts are the texts expected once the file has been re-read as UTF8. The load itself uses
// ISOLatin1.
struct RereadCase {
    const char* file;
    subtitleTypes type;
    QStringList utf8Texts;
};

}  // namespace

// Each fixture is loaded as ISOLatin1 so its accents come out garbled. Lines are then edited, the
// file is re-read as UTF8, and only the texts may change.
TEST(SCSubtitleReread, GivesTheTextsOfTheNewEncodingAndKeepsEverythingElse) {
    const RereadCase cases[] = {
        {"accents-utf8.srt",
         subtitleTypes::srt,
         {QString::fromUtf8("Café crème"), "no accents here", "an unreadable end",
          QString::fromUtf8("<i>Größe</i> — fin")}},
        {"accents-utf8.ass",
         subtitleTypes::ass,
         {QString::fromUtf8("Café crème"), "no accents here", "",
          QString::fromUtf8("{\\i1}Größe{\\i0} — fin")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, fixture(c.file), c.type, "ISOLatin1"), resultTypes::ok);
        const auto lines = subtitle->subtitleLinesArray();
        ASSERT_EQ(lines.size(), c.utf8Texts.size());
        // The Latin-1 read must differ from the expected UTF8 texts, or the later equality would
        // prove nothing about the re-read.
        EXPECT_NE(textsOf(*subtitle, c.type), c.utf8Texts);  // read as Latin-1: garbled
        const QString firstLoadText = lines[0]->masterText().originalText();

        // One edit is made to each of the first three lines: a start time, a style, and the
        // exclusion flag. The re-read must keep all three.
        lines[0]->setUserStartTimeDouble(0.5);
        lines[1]->setStyle("Edited");
        lines[2]->setIsExcluded(true);
        const qsizetype styleCount = subtitle->subtitleStylesArray().size();

        EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
        EXPECT_EQ(textsOf(*subtitle, c.type), c.utf8Texts);
        // The list was copied before the re-read, so this comparison shows that the re-read filled
        // in the existing lines and did not rebuild the array.
        EXPECT_EQ(subtitle->subtitleLinesArray(), lines);  // the same line objects
        EXPECT_EQ(lines[0]->userStartTimeDouble(), 0.5);
        EXPECT_EQ(lines[1]->Style(), "Edited");
        EXPECT_TRUE(lines[2]->isExcluded());
        EXPECT_EQ(subtitle->subtitleStylesArray().size(), styleCount);
        EXPECT_EQ(subtitle->currentImportEncoding(), "UTF8");
        EXPECT_TRUE(subtitle->subtitleIsValid());
        EXPECT_FALSE(subtitle->isInitializing());
        EXPECT_EQ(subtitle->progressLabel(), "");
        // Resets still go back to the first load.
        EXPECT_EQ(lines[0]->masterText().originalText(), firstLoadText);
        // For ASS the script information is decoded again, so the title now reads correctly in
        // UTF8. An SRT document keeps the SRT defaults.
        if (c.type == subtitleTypes::ass)
            EXPECT_EQ(subtitle->scriptInfoDictionary().value("Title"),
                      QString::fromUtf8("Accents été"));
        else
            EXPECT_EQ(subtitle->scriptInfoDictionary(), SCSubtitle::srtScriptInfoDefaults());
    }
}

// The Latin-1 bytes of latin1.srt do not decode as UTF8. The re-read fails, the texts stay as they
// were, and the document is marked invalid.
TEST(SCSubtitleReread, AFileThatCannotBeDecodedChangesNoText) {
    auto subtitle = loaded("latin1.srt", subtitleTypes::srt, "ISOLatin1");
    const QStringList before = textsOf(*subtitle, subtitleTypes::srt);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::error);
    EXPECT_EQ(textsOf(*subtitle, subtitleTypes::srt), before);
    EXPECT_EQ(subtitle->currentImportEncoding(), "UTF8");  // restoring it is the caller's task
    EXPECT_FALSE(subtitle->subtitleIsValid());
}

namespace {

// An SRT file of cues two seconds apart from 00:00:01.
QByteArray srtOf(const QStringList& texts) {
    // Each cue starts and ends within the same second, 2*i+1, and the end is 500 ms later. For
    // example, i=1 gives "2\n00:00:03,000 --> 00:00:03,500\nBravo". Seconds never carry into
    // minutes, so times stay valid only up to 30 texts.
    QByteArray bytes;
    for (int i = 0; i < texts.size(); ++i)
        bytes += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,500\n%4\n\n")
                     .arg(i + 1)
                     .arg(2 * i + 1, 2, 10, QChar('0'))
                     .arg(2 * i + 1, 2, 10, QChar('0'))
                     .arg(texts[i])
                     .toUtf8();
    return bytes;
}

// An ASS script with that title and styles header, and one event per text.
QByteArray assOf(const QString& title, const QString& stylesHeader, const QStringList& texts) {
    // There is one style, Default, and its Format line has three fields. The title and the styles
    // header come from the arguments, so two versions of a file can differ in them.
    QString text = "[Script Info]\nTitle: " + title + "\nScriptType: v4.00+\n\n" + stylesHeader +
                   "\nFormat: Name, Fontname, Fontsize\nStyle: Default,Arial,30\n\n[Events]\n"
                   "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
                   "Text\n";
    // For example, i=0 with "Alpha" gives "Dialogue:
    // 0,0:00:01.00,0:00:01.50,Default,,0,0,0,,Alpha".
    for (int i = 0; i < texts.size(); ++i)
        text += QStringLiteral("Dialogue: 0,0:00:%1.00,0:00:%1.50,Default,,0,0,0,,%2\n")
                    .arg(2 * i + 1, 2, 10, QChar('0'))
                    .arg(texts[i]);
    return text.toUtf8();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The full size is compared, so a short write fails the assertion. Inside this void helper,
    // ASSERT returns from the helper, not from the test.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

// Texts go to lines by position, which holds only while the file has as
// many cues or events as the document has lines. A file changed since it
// was loaded to hold another number (another program, or an export over
// it with a line left out) fails the re-read, which then takes nothing:
// no text, no script information, no styles header. So does a file that
// no longer reads at all.
TEST(SCSubtitleReread, AFileThatNoLongerMatchesTheDocumentChangesNothing) {
    const QStringList three{"Alpha", "Bravo", "Charlie"};
    const QString v4 = "[V4+ Styles]";
    const QString ssa = "[V4 Styles]";
    using K = DocumentFailure::Kind;
    // loaded is the file at load time, and now is the file at re-read time. kind and linesInFile
    // are what lastFailure must report.
    const struct Case {
        const char* name;
        subtitleTypes type;
        QByteArray loaded;
        QByteArray now;
        const char* encoding;
        K kind;
        // Every loaded file holds three cues or events. For example, "ASS, one event left" must
        // report 1 line in the file against 3 in the document.
        qint64 linesInFile;
    } cases[] = {
        {"SRT, first cue removed", subtitleTypes::srt, srtOf(three), srtOf({"Bravo", "Charlie"}),
         "WindowsLatin1", K::changedFile, 2},
        {"SRT, a cue added", subtitleTypes::srt, srtOf(three),
         srtOf({"uno", "dos", "tres", "cuatro"}), "UTF8", K::changedFile, 4},
        {"SRT, no cue left", subtitleTypes::srt, srtOf(three), "no cue at all\n", "UTF8",
         K::noReadableLine, 0},
        {"ASS, one event left", subtitleTypes::ass, assOf("Old", v4, three),
         assOf("New", ssa, {"Charlie"}), "UTF8", K::changedFile, 1},
        {"ASS, an event added", subtitleTypes::ass, assOf("Old", v4, three),
         assOf("New", ssa, {"A", "B", "C", "D"}), "WindowsLatin1", K::changedFile, 4},
        {"ASS, no events section", subtitleTypes::ass, assOf("Old", v4, three),
         "[Script Info]\nTitle: New\n\n[V4 Styles]\nFormat: Name\n", "UTF8", K::noReadableLine, 0},
    };
    // Each case uses its own temporary folder, so a file written for one case is never seen by the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(c.type == subtitleTypes::srt ? "a.srt" : "a.ass");
        writeFile(path, c.loaded);
        auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, QUrl::fromLocalFile(path), c.type), resultTypes::ok);
        const auto lines = subtitle->subtitleLinesArray();
        ASSERT_EQ(lines.size(), 3);
        // The script information and the styles header are captured after the load, because the
        // new file changes the title and the header, and neither may be taken.
        const QMap<QString, QString> scriptInfo = subtitle->scriptInfoDictionary();
        const QString styleHeader = subtitle->styleHeader();

        // The file is overwritten only after the load, so the document still holds the three lines
        // of the old file.
        writeFile(path, c.now);
        EXPECT_EQ(reread(subtitle, c.encoding), resultTypes::error);
        EXPECT_EQ(subtitle->subtitleLinesArray(), lines);
        EXPECT_EQ(textsOf(*subtitle, c.type), three);
        EXPECT_EQ(subtitle->scriptInfoDictionary(), scriptInfo);
        EXPECT_EQ(subtitle->styleHeader(), styleHeader);
        EXPECT_FALSE(subtitle->isInitializing());
        const DocumentFailure failure = subtitle->lastFailure();
        EXPECT_EQ(failure.kind, c.kind) << failure.description().toStdString();
        // Only the changedFile failures carry counts, and re-reading them in another encoding
        // would not help.
        if (c.kind == K::changedFile) {
            EXPECT_FALSE(failure.worthAnotherEncoding());
            EXPECT_EQ(failure.linesInFile, c.linesInFile);
            EXPECT_EQ(failure.linesInDocument, 3);
        }
    }
}

// A document without lines (an ASS script whose events section is empty)
// has no pairing to lose: its re-read reads the script information again.
TEST(SCSubtitleReread, ADocumentWithoutLinesStillRereads) {
    QTemporaryDir folder;
    const QString path = folder.filePath("empty.ass");
    // The styles are captured with no events, so the document loads with no lines to pair with.
    writeFile(path, assOf("Old", "[V4+ Styles]", {}));
    auto subtitle = SCSubtitle::create();
    ASSERT_EQ(load(subtitle, QUrl::fromLocalFile(path), subtitleTypes::ass), resultTypes::ok);
    ASSERT_TRUE(subtitle->subtitleLinesArray().isEmpty());
    writeFile(path, assOf("New", "[V4+ Styles]", {"one", "two"}));
    // The new file has two events, yet no lines are added. Only the script information is read
    // again, as the title check shows.
    EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    EXPECT_EQ(subtitle->scriptInfoDictionary().value("Title"), "New");
    EXPECT_TRUE(subtitle->subtitleLinesArray().isEmpty());
}

// The events kept beside the lines (comments, comment lines) are
// paired by position with the times the user has given them, as lines are
// with their texts: a file that now holds another number of them has
// changed, and its re-read changes nothing, the shifted times included.
TEST(SCSubtitleReread, AFileThatHoldsAnotherNumberOfKeptEventsChangesNothing) {
    // %1 is the title, filled in with "Old" for the load and "New" for the re-read, so a title
    // check shows whether the script information was taken.
    const QString head =
        "[Script Info]\nTitle: %1\n\n[V4+ Styles]\nFormat: Name, Fontname\nStyle: "
        "Default,Arial\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
        "MarginV, Effect, Text\n";
    const QString note = "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,note\n";
    const QString noteLine = "; a note between scenes\n";
    const QString empty = "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,\n";
    const QString line = "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,Hello\n";
    // The loaded script holds one kept event, the Comment, before its two dialogue lines. That is
    // why eventsInDocument is 1 in every case.
    const QString loaded = head.arg("Old") + note + empty + line;
    const struct Case {
        const char* name;
        QString loaded;
        QString now;
        qint64 eventsInFile, eventsInDocument;
    } cases[] = {
        {"a comment added", loaded, head.arg("New") + note + note + empty + line, 2, 1},
        {"a comment line added", loaded, head.arg("New") + note + empty + noteLine + line, 2, 1},
        {"a comment removed before the first line", loaded, head.arg("New") + empty + line, 0, 1},
        {"a script of comments alone gets one more", head.arg("Old") + note,
         head.arg("New") + note + note, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("a.ass");
        writeFile(path, c.loaded.toUtf8());
        auto subtitle = SCSubtitle::create();
        ASSERT_EQ(load(subtitle, QUrl::fromLocalFile(path), subtitleTypes::ass), resultTypes::ok);
        // Times are shifted one second forward before the re-read, so the document's text differs
        // from the file. That difference must survive the failed re-read.
        ASSERT_TRUE(subtitle->shiftTimesByDoubleTime(1.0, "Forward").applied());
        const QString before = subtitle->documentText();

        writeFile(path, c.now.toUtf8());
        EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::error);
        const DocumentFailure failure = subtitle->lastFailure();
        EXPECT_EQ(failure.kind, DocumentFailure::Kind::changedFile)
            << failure.description().toStdString();
        EXPECT_FALSE(failure.worthAnotherEncoding());
        EXPECT_EQ(failure.eventsInFile, c.eventsInFile);
        EXPECT_EQ(failure.eventsInDocument, c.eventsInDocument);
        // The number of lines matches in every case, so the failure comes from the kept events
        // alone.
        EXPECT_EQ(failure.linesInFile, failure.linesInDocument);
        EXPECT_EQ(subtitle->documentText(), before);
        EXPECT_EQ(subtitle->scriptInfoDictionary().value("Title"), "Old");
        EXPECT_FALSE(subtitle->isInitializing());
    }
}

// The re-read finds the cues as the load does: an arrow in a text line
// neither splits its cue nor moves the texts of the following lines.
TEST(SCSubtitleReread, KeepsAnArrowInATextLineWithItsCue) {
    auto subtitle = loaded("arrows-in-text.srt", subtitleTypes::srt);
    const QStringList texts{"EXIT --> THIS WAY",
                            "The final\nScore: 1 --> 2",
                            "He said --> go\n--> and went",
                            "Blanks before a time line",
                            "Go this way --> exit",
                            "A broken end",
                            "Last"};
    ASSERT_EQ(textsOf(*subtitle, subtitleTypes::srt), texts);
    // Every text is overwritten, so only the re-read can bring back the seven original texts, and
    // it must assign them to the same positions as the load did.
    for (const auto& line : subtitle->subtitleLinesArray()) line->setUnformattedTextSRT("edited");
    EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    EXPECT_EQ(textsOf(*subtitle, subtitleTypes::srt), texts);
}

// Only dialogChanged notifications about the second line are counted.
TEST(SCSubtitleReread, AnUneditedLineIsNotAnnouncedAgain) {
    auto subtitle = loaded("lf.srt", subtitleTypes::srt);
    const auto line = subtitle->subtitleLinesArray().value(1);
    ASSERT_TRUE(line);
    int dialogChanges = 0;
    platform::NotificationObserver observer("dialogChanged", [&](const platform::Notification& n) {
        if (n.object == line.get()) ++dialogChanges;
    });
    // The re-read gives the line the same text it already has, so no notification is posted.
    EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    EXPECT_EQ(dialogChanges, 0);
    line->setUnformattedTextSRT("edited");
    EXPECT_EQ(dialogChanges, 1);
    // The re-read puts back "Second" over the edit, which posts exactly one more notification.
    EXPECT_EQ(reread(subtitle, "UTF8"), resultTypes::ok);
    EXPECT_EQ(line->unformattedTextSRT(), "Second");
    EXPECT_EQ(dialogChanges, 2);
}

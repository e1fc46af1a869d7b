// A script's soft breaks and hard spaces as a translator meets them in the
// document window: the SRT view shows them as the SRT export writes them
// (line breaks and no-break spaces, in the cells, the row heights and the
// spelling marks) while the ASS view shows the codes, an edit in the SRT view
// keeps the codes it did not touch, and an SRT export in an encoding without
// a no-break space writes "\h" as a plain space.
#include <QPlainTextEdit>

#include "ExportFixture.h"
#include "document/SubtitleFileText.h"
#include "platform/AttributedText.h"
#include "platform/HunspellSpellChecker.h"
#include "support/PlatformOverrides.h"

namespace {

const QChar kNbsp(0x00A0);

QByteArray scriptForm(const QString& name) {
    QFile file(QStringLiteral(QUILLMAR_FIXTURES "/scriptforms/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// What the window's current view shows of each line: the text its dialog
// cell draws, its spelling mark, and its row's height.
struct Shown {
    QString text;
    QString spelling;
    int height;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend void PrintTo(const Shown& shown, std::ostream* out) {
        *out << '"' << shown.text.toStdString() << "\" mark \"" << shown.spelling.toStdString()
             << "\" height " << shown.height;
    }
};

QList<Shown> shownRows(SCMainWindowController* controller) {
    QTableView* table = controller->currentViewController()->subtitleTable();
    const QAbstractItemModel* model = table->model();
    QList<Shown> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto display = model->index(row, SubtitleLinesTableModel::dialogColumn)
                                 .data(SubtitleLinesTableModel::DisplayTextRole)
                                 .value<std::shared_ptr<platform::AttributedText>>();
        rows.append({display ? display->string() : QString(),
                     model->index(row, SubtitleLinesTableModel::spellColumn).data().toString(),
                     table->rowHeight(row)});
    }
    return rows;
}

QStringList textsOf(const QList<Shown>& rows) {
    QStringList texts;
    for (const Shown& row : rows) texts.append(row.text);
    return texts;
}

class ScriptCodes : public Export {
  protected:
    // A dictionary of the script's words: a checker that reads "\n" or "\h"
    // as letters finds "nSolo" or "hfin" misspelt.
    std::shared_ptr<platform::SpellChecker> spanishWords() {
        const QString folder = makeFolder("dictionary");
        writeFile("dictionary/es_XX.aff", "SET UTF-8\n");
        const QStringList words{"no",       "lo",     "creo",  "solo", "está", "inconsciente",
                                "capítulo", "arriba", "abajo", "y",    "fin"};
        writeFile("dictionary/es_XX.dic",
                  QByteArray::number(words.size()) + "\n" + words.join("\n").toUtf8() + "\n");
        return platform::HunspellSpellChecker::forLocale("es_XX", {folder});
    }
    SCMainWindowController* openScript(const QString& name, int lines) {
        auto* controller = open(writeFile(name, scriptForm(name)));
        EXPECT_TRUE(waitForLines(controller, lines));
        return controller;
    }
    // The SRT view, as the user picks it: the export type's menu.
    static void showSRTView(SCMainWindowController* controller) {
        auto* type = controller->window()->findChild<QComboBox*>("exportTypePopUp");
        QTest::keyClick(type, Qt::Key_Up);
        ASSERT_EQ(controller->currentViewController(), controller->srtViewController());
        testsupport::drainMainQueue();
    }
    QString exportedFile(SCMainWindowController* controller, const QString& name) {
        panels->saveAnswers.push_back(path(name));
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        testsupport::drainMainQueue();
        EXPECT_TRUE(shownBoxes().isEmpty());
        return path(name);
    }
};

}  // namespace

// The SRT view of a script draws each line as its SRT export: opened in a
// window of its own, that export shows the same cells, marks and heights.
TEST_F(ScriptCodes, TheSRTViewShowsWhatTheSRTExportWrites) {
    const testsupport::ScopedSpellChecker spelling(spanishWords());
    auto* script = openScript("soft-breaks.ass", 3);
    testsupport::drainMainQueue();
    EXPECT_EQ(textsOf(shownRows(script)),
              QStringList({"No lo creo.\\nSolo está inconsciente.", "Capítulo\\h1",
                           "Arriba,\nabajo\\nY\\h\\hfin."}));
    ASSERT_NO_FATAL_FAILURE(showSRTView(script));
    const QList<Shown> shown = shownRows(script);
    EXPECT_EQ(textsOf(shown), QStringList({"No lo creo.\nSolo está inconsciente.",
                                           QString("Capítulo") + kNbsp + "1",
                                           QString("Arriba,\nabajo\nY") + kNbsp + kNbsp + "fin."}));
    for (const Shown& row : shown) EXPECT_EQ(row.spelling, "") << row.text.toStdString();
    EXPECT_GT(shown[0].height, shown[1].height);
    EXPECT_GT(shown[2].height, shown[0].height);

    const QString srt = exportedFile(script, "soft-breaks.export.srt");
    auto* exported = open(srt);
    ASSERT_TRUE(waitForLines(exported, 3));
    testsupport::drainMainQueue();
    EXPECT_EQ(shownRows(exported), shown);
}

// Typed into in the SRT view, a line's ASS text keeps its soft breaks and
// hard spaces where the typing left them; both exports write what was typed.
TEST_F(ScriptCodes, AnEditInTheSRTViewKeepsTheCodesItDidNotTouch) {
    auto* controller = openScript("soft-breaks.ass", 3);
    ASSERT_NO_FATAL_FAILURE(showSRTView(controller));
    typeIntoDialogCell(controller, 0, " Ya.");
    collect();  // the closed cell editor
    typeIntoDialogCell(controller, 2, "!");
    // And in the dialog editor below the table, key by key.
    controller->currentViewController()->subtitleTable()->selectRow(1);
    QPlainTextEdit* editor = controller->currentViewController()->dialogTextView();
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, " bis");
    testsupport::drainMainQueue();
    const auto lines = controller->windowSubtitle()->subtitleLinesArray();
    EXPECT_EQ(lines[1]->unformattedTextASS(), "Capítulo\\h1 bis");
    EXPECT_EQ(lines[0]->unformattedTextASS(), "No lo creo.\\nSolo está inconsciente. Ya.");
    EXPECT_EQ(lines[2]->unformattedTextASS(), "{\\i1}Arriba,\nabajo{\\i0}\\nY\\h\\hfin.!");
    EXPECT_EQ(textsOf(shownRows(controller))[2],
              QString("Arriba,\nabajo\nY") + kNbsp + kNbsp + "fin.!");

    controller->setExportType("ASS");
    const QString ass = QString::fromUtf8(readFile(exportedFile(controller, "edited.ass")));
    EXPECT_TRUE(ass.contains(",,No lo creo.\\nSolo está inconsciente. Ya.\n")) << ass.toStdString();
    EXPECT_TRUE(ass.contains(",,{\\i1}Arriba,\\Nabajo{\\i0}\\nY\\h\\hfin.!\n"))
        << ass.toStdString();
}

// Exported as SRT in Shift_JIS, which has no no-break space, a script's "\h"
// is written as a plain space and the export goes through; a no-break space
// the user types is still named by the failure sheet.
TEST_F(ScriptCodes, HardSpacesAreWrittenAsPlainSpacesInAnEncodingWithoutThem) {
    setPanel("exportEncoding", "ShiftJIS");
    auto* controller = openScript("hard-spaces-japanese.ass", 3);
    ASSERT_NO_FATAL_FAILURE(showSRTView(controller));
    const QString file = exportedFile(controller, "hard-spaces.export.srt");
    DocumentFailure failure;
    EXPECT_EQ(SubtitleFileText::read(file, "ShiftJIS", failure).value_or("<unread>"),
              QString::fromUtf8("1\n00:00:01,000 --> 00:00:03,000\nどこへ行くの？\n駅まで。\n\n"
                                "2\n00:00:03,500 --> 00:00:05,000\nChapter 2\n\n"
                                "3\n00:00:05,500 --> 00:00:07,000\n<i>第二章</i>  終わり\n\n"));

    typeIntoDialogCell(controller, 1, QString(kNbsp) + "bis");
    testsupport::drainMainQueue();
    panels->saveAnswers.push_back(path("refused.srt"));
    ASSERT_NO_FATAL_FAILURE(exportAndAnswerTheFailureSheet(
        controller, "Line 2 cannot be written in the encoding \"ShiftJIS\"."));
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). The SRT view of a script with soft breaks
// and hard spaces, its last line selected.
TEST_F(ScriptCodes, SRTViewPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    const testsupport::ScopedSpellChecker spelling(spanishWords());
    auto* controller = openScript("soft-breaks.ass", 3);
    ASSERT_NO_FATAL_FAILURE(showSRTView(controller));
    controller->currentViewController()->subtitleTable()->selectRow(2);
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/srt-view-codes.png"));
}

// A translator opens a half-translated script: its timed lines without text
// are rows of the table, to be typed into, and both exports write them in
// their places.
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "AppFixture.h"
#include "app/SCMainWindowController.h"
#include "document/SCSubtitle.h"
#include "document/SCSubtitleLine.h"
#include "editor/SCMainViewController.h"
#include "editor/SubtitleLinesTableModel.h"
#include "support/EventLoop.h"

namespace {

// Fixture whose tests start with the delegate running and read the window's table or export
// through it.
class EmptyLines : public AppFixture {
  protected:
    // The base setup runs first; the delegate is started only after it.
    void SetUp() override {
        AppFixture::SetUp();
        startDelegate();
    }
    // The dialog cells of the window's table, as shown.
    static QStringList dialogCells(SCMainWindowController* controller) {
        // Reads the view's own model, so the cells are what the table shows rather than the
        // document's lines.
        const QAbstractItemModel* model =
            controller->currentViewController()->subtitleTable()->model();
        QStringList cells;
        for (int row = 0; row < model->rowCount(); ++row)
            cells.append(
                model->index(row, SubtitleLinesTableModel::dialogColumn).data().toString());
        return cells;
    }
    // Exports in the given type and returns the file's text. For "ASS", for example, the target is
    // "export.ass".
    QString exportedAs(SCMainWindowController* controller, const QString& type) {
        controller->setExportType(type);
        const QString target = path("export." + type.toLower());
        // The path is queued before the click so that the save panel the export opens takes it as
        // its answer.
        panels->saveAnswers.push_back(target);
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        // Lets the export's queued work finish before the file is read.
        testsupport::drainMainQueue();
        return QString::fromUtf8(readFile(target));
    }
};

TEST_F(EmptyLines, AScriptsLinesWithoutTextAreRowsToTypeIntoAndAreExportedInPlace) {
    QFile fixture(QStringLiteral(QUILLMAR_FIXTURES "/scriptforms/half-translated.ass"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    SCMainWindowController* controller = open(writeFile("half-translated.ass", fixture.readAll()));
    // Waits for all five lines, then drains the queue so the table has its rows. Lines without
    // text must show as empty cells, not be left out.
    ASSERT_TRUE(waitForLines(controller, 5));
    testsupport::drainMainQueue();
    EXPECT_EQ(dialogCells(controller), QStringList({"Are you coming?", "", "", "Then hurry.", ""}));

    // Typed into the row's own cell editor, as the translator does.
    typeIntoDialogCell(controller, 1, "I'm coming.");
    testsupport::drainMainQueue();
    const auto lines = controller->windowSubtitle()->subtitleLinesArray();
    // Row 1 of the table is the document's second line, so the typed text reaches the document
    // itself.
    EXPECT_EQ(lines[1]->unformattedTextASS(), "I'm coming.");
    EXPECT_EQ(dialogCells(controller),
              QStringList({"Are you coming?", "I'm coming.", "", "Then hurry.", ""}));

    const QString ass = exportedAs(controller, "ASS");
    // Only contains() is checked because the ASS header comes first. The empty sign line ends
    // right after its last comma.
    EXPECT_TRUE(
        ass.contains("Dialogue: 0,0:00:01.00,0:00:03.00,Default,Lea,0,0,0,,Are you coming?\n"
                     "Dialogue: 0,0:00:02.50,0:00:04.00,Default,Tom,0,0,0,,I'm coming.\n"
                     "Dialogue: 1,0:00:04.50,0:00:06.00,Sign,,0,0,20,sign,\n"))
        << ass.toStdString();
    // The SRT numbering still counts the empty lines. Each empty line gives an empty text line
    // followed by the blank separator, hence "\n\n\n".
    EXPECT_EQ(exportedAs(controller, "SRT"),
              "1\n00:00:01,000 --> 00:00:03,000\nAre you coming?\n\n"
              "2\n00:00:02,500 --> 00:00:04,000\nI'm coming.\n\n"
              "3\n00:00:04,500 --> 00:00:06,000\n\n\n"
              "4\n00:00:06,500 --> 00:00:08,000\nThen hurry.\n\n"
              "5\n00:00:07,000 --> 00:00:09,000\n\n\n");
    // The SRT view shows the same rows.
    EXPECT_EQ(dialogCells(controller),
              QStringList({"Are you coming?", "I'm coming.", "", "Then hurry.", ""}));
}

}  // namespace

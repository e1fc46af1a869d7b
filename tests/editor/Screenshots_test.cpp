/*
 * Captures screenshots of the editor on a real display, and skips every test unless
 * QUILLMAR_SCREENSHOTS names a folder. Each test loads fixture subtitles into an SRT or ASS view
 * controller and shows it in a host window. It then drives selections, typing and button clicks,
 * and drains the main queue so layout, painting and deferred work finish. Last, it saves a grab of
 * the window, a widget or the whole screen as a PNG in that folder. RereadScreenshots shares the
 * re-read flow through one template helper: copy a fixture to a scratch folder, change the copy,
 * set an import encoding, then grab the sheet that follows.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "editor/EditorFixture.h"
#include "editor/OpeningFixture.h"

using editortest::EditorTest;
using editortest::HostWindow;

namespace {

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display (scripts/with-display.sh with QT_QPA_PLATFORM=xcb). Saves the two tabs
// of a document window with real files loaded, and the picture popover.
class Screenshots : public EditorTest {};

// Builds a local-file URL under the compile-time fixtures folder's editor subfolder, so the tests
// name fixtures by bare file name.
QUrl editorFixture(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/editor/") + name);
}

TEST_F(Screenshots, SavesBothTabsAndThePopover) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    // GTEST_SKIP returns from the test body, so nothing below runs without the variable; mkpath
    // creates any missing parents and does nothing if the folder already exists.
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);

    // Each format gets its own document and its own view controller, so the two tabs edit
    // independent data.
    auto srtDocument = SCSubtitle::create();
    documenttest::load(srtDocument, editorFixture("sample.srt"), subtitleTypes::srt);
    auto assDocument = SCSubtitle::create();
    documenttest::load(assDocument, editorFixture("sample.ass"), subtitleTypes::ass);
    auto srt = makeView<SCViewControllerSRT>(srtDocument);
    auto ass = makeView<SCViewControllerASS>(assDocument);

    auto* tabs = new QTabWidget;
    tabs->addTab(srt->view(), "SRT");
    tabs->addTab(ass->view(), "ASS");
    // The window is titled and sized after it is shown, and the 300 ms drain lets it lay out and
    // paint before the first grab.
    host.show(tabs);
    host.window()->setWindowTitle("sample.srt");
    host.window()->resize(1180, 820);
    testsupport::drainMainQueue(300);

    // Row 1 is selected so the detail area shows a line; unchecking row 6 then greys that line in
    // the same picture.
    selectRows(*srt, {1});
    auto* lines = srt->subtitleTableController();
    lines->setData(lines->index(6, 0), Qt::Unchecked, Qt::CheckStateRole);  // greyed, no conflict
    testsupport::drainMainQueue(200);
    host.window()->grab().save(folder + "/editor-srt.png");

    // A grab renders only what is visible, so the ASS tab is made current before its rows and
    // styles are selected.
    tabs->setCurrentIndex(1);
    selectRows(*ass, {4});
    ass->stylesTable()->selectRow(1);
    testsupport::drainMainQueue(300);
    host.window()->grab().save(folder + "/editor-ass.png");

    tabs->setCurrentIndex(0);
    QImage picture(720, 120, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.setFont(QFont("DejaVu Sans", 36));
    painter.drawText(picture.rect(), Qt::AlignCenter, "At the harbour,");
    painter.end();
    srt->subtitleTableController()->lineAt(1)->setDialogImage(picture);
    // Row 1 is selected again after the image is set, so the popover opens on that line.
    selectRows(*srt, {1});
    srt->showImageSubPopover();
    testsupport::drainMainQueue(300);
    srt->imageSubPopover()->grab().save(folder + "/editor-popover.png");
    // This is the test's only check that a file was written.
    EXPECT_TRUE(QFile::exists(folder + "/editor-popover.png"));
    srt->closeImageSubPopover();

    // The question before a re-read, on the window.
    srt->setImportEncoding("MacRoman");
    // Setting the import encoding raises a question; the drain lets that QMessageBox appear as a
    // child of the host window, where findChild finds it.
    testsupport::drainMainQueue(300);
    QMessageBox* question = host.window()->findChild<QMessageBox*>();
    ASSERT_NE(question, nullptr);
    host.window()->grab().save(folder + "/editor-question.png");
    question->grab().save(folder + "/editor-question-box.png");
    // The question is rejected, and the short drain lets it close before the fixture tears the
    // window down.
    question->reject();
    testsupport::drainMainQueue(100);
}

// A picture subtitle's document: lf.srt's lines, each with a picture of its
// words as a disc subtitle draws them.
std::shared_ptr<SCSubtitle> pictureDocument() {
    // Every line of the loaded document gets a 720×120 ARGB picture of its own text in white on
    // dark grey.
    auto document = documenttest::loaded("lf.srt", subtitleTypes::srt);
    for (const auto& line : document->subtitleLinesArray()) {
        QImage picture(720, 120, QImage::Format_ARGB32);
        picture.fill(QColor(30, 30, 30));
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.setFont(QFont("DejaVu Sans", 30));
        painter.drawText(picture.rect(), Qt::AlignCenter, line->unformattedTextSRT());
        painter.end();
        line->setDialogImage(picture);
    }
    // The flag is set after all pictures are in place, so the returned document is both
    // image-based and fully drawn.
    document->setIsImageBased(true);
    return document;
}

// The lines table of an ASS file whose lines carry override tags, and the
// picture popover of a picture document with the screen around it.
TEST_F(Screenshots, SavesTaggedRowsAndThePictureOnTheScreen) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);

    auto ass = makeView<SCViewControllerASS>(
        documenttest::loaded("override-tags.ass", subtitleTypes::ass));
    host.show(ass->view());
    host.window()->setWindowTitle("override-tags.ass");
    // Fixed geometry keeps the grab the same size from run to run.
    host.window()->setGeometry(40, 40, 1180, 820);
    testsupport::drainMainQueue(300);
    host.window()->grab().save(folder + "/editor-tagged-rows.png");
    // The first window is hidden once grabbed, so it does not cover the second window in the later
    // whole-screen grab.
    host.window()->hide();

    auto srt = makeView<SCViewControllerSRT>(pictureDocument());
    // A second HostWindow, separate from the fixture's host, holds the picture document's view.
    HostWindow pictures;
    pictures.show(srt->view());
    pictures.window()->setWindowTitle("harbour.sup");
    pictures.window()->setGeometry(60, 60, 1100, 760);
    testsupport::drainMainQueue(300);
    selectRows(*srt, {1});
    // The popover is opened by clicking the view's child button named imageSubButton, as a user
    // would, rather than by calling showImageSubPopover.
    auto* button = srt->view()->findChild<QAbstractButton*>("imageSubButton");
    QTest::mouseClick(button, Qt::LeftButton);
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(srt->imageSubPopover()->isShown());
    // grabWindow(0) captures the whole screen, so the popover and the window behind it land in one
    // image.
    pictures.window()->screen()->grabWindow(0).save(folder + "/editor-picture-popover.png");
}

}  // namespace

TEST_F(Screenshots, SavesATimeCellTypedWithItsSeparators) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);
    auto view = shownView<SCViewControllerSRT>("typed-times.srt", subtitleTypes::srt);
    host.window()->setWindowTitle("typed-times.srt");
    QTableView* table = view->subtitleTable();
    // Centre of row 0's end-time cell in viewport coordinates; the click selects the cell and the
    // double click opens its editor.
    const QPoint centre = table
                              ->visualRect(view->subtitleTableController()->index(
                                  0, SubtitleLinesTableModel::endColumn))
                              .center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    // The cell editor is a QLineEdit created as a child of the table's viewport.
    auto* field = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Typing from Home overwrites in place: "00:00:12", colons included, lands on the hours,
    // minutes and seconds, and the ",195" milliseconds the cell already held stay.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, "00:00:12");
    EXPECT_EQ(field->text(), "00:00:12,195");
    testsupport::drainMainQueue(300);
    host.window()->grab().save(folder + "/editor-typed-time.png");
}

// The ASS view of an SRT file with the style's font list open, each family
// once by its plain name, and the sheet of a stretch refused by a last line
// that ends between two hundredths.
TEST_F(Screenshots, SavesTheFontListAndAStretchRefusal) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);
    // The scratch folder and the file written in it are removed when the test ends.
    QTemporaryDir scratch;
    const QString path = scratch.filePath("harbour.srt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two cues; the second ends at 2.007 s, which the ASS view's hundredths cannot write exactly,
    // because it falls between 2.00 and 2.01.
    file.write(
        "1\n00:00:00,500 --> 00:00:01,200\nAt the harbour,\n\n"
        "2\n00:00:01,300 --> 00:00:02,007\nthe boats are in.\n");
    file.close();
    auto document = SCSubtitle::create();
    documenttest::load(document, QUrl::fromLocalFile(path), subtitleTypes::srt);
    // The SRT document is shown in the ASS view, so it gets a style table and a font list.
    auto view = makeView<SCViewControllerASS>(document);
    host.show(view->view());
    host.window()->setWindowTitle("harbour.srt");
    host.window()->setGeometry(40, 40, 1180, 820);
    // Making the host active lets the popup and the key clicks below reach this window.
    QApplication::setActiveWindow(host.window());
    view->stylesTable()->selectRow(0);
    auto* font = view->view()->findChild<QComboBox*>("fontPopUp");
    // findText returns -1 for a missing family; clamping to 0 keeps the click on a real item.
    const int family = std::max(0, font->findText("C059"));
    // The list is opened, an item is clicked to pick it, and the list is opened again so the
    // screenshot shows it open with that pick.
    font->showPopup();
    testsupport::drainMainQueue(300);
    QTest::mouseClick(font->view()->viewport(), Qt::LeftButton, {},
                      font->view()->visualRect(font->model()->index(family, 0)).center());
    font->showPopup();
    testsupport::drainMainQueue(500);
    host.window()->screen()->grabWindow(0).save(folder + "/editor-ass-font-list.png");
    font->hidePopup();

    // The stretch target is typed into the ASS time field from Home, and Key_Down moves the
    // direction popup to its next entry before the stretch button is pressed.
    auto* field = view->view()->findChild<QLineEdit*>("timeFieldASS");
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, "0:00:05.00");
    QTest::keyClick(view->view()->findChild<QComboBox*>("timeAdjustDirectionPopUp"), Qt::Key_Down);
    QTest::mouseClick(view->view()->findChild<QPushButton*>("timeStretchButton"), Qt::LeftButton);
    testsupport::drainMainQueue(500);
    // After the stretch is refused, the message box is a child of the host window; accept closes
    // it before teardown.
    QMessageBox* sheet = host.window()->findChild<QMessageBox*>();
    ASSERT_NE(sheet, nullptr);
    host.window()->screen()->grabWindow(0).save(folder + "/editor-ass-stretch-refused.png");
    sheet->accept();
    testsupport::drainMainQueue(100);
}

// The sheet after a re-read of a file that changed since it was opened, on
// its document window, and the whole screen with it.
class RereadScreenshots : public editortest::OpeningTest {
  protected:
    // Opens a copy of the editor fixture `name`, lets `change` change the
    // file, re-reads it and saves the screen and the sheet as `shot`.
    template <typename View>
    void saveRereadSheet(const QString& name, subtitleTypes type,
                         const std::function<void(QFile&)>& change, const QString& shot) {
        // GTEST_SKIP and ASSERT in a void helper only return from the helper; the calling test
        // does no work after it.
        const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
        if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
        QDir().mkpath(folder);
        QTemporaryDir scratch;
        const QString path = scratch.filePath(name);
        // A copy is opened so the change never touches the fixture; the copy's permissions are set
        // to owner read and write so the change callback can open it for writing.
        ASSERT_TRUE(QFile::copy(editorFixture(name).toLocalFile(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto view = openedView<View>(QUrl::fromLocalFile(path), type);
        host.window()->setWindowTitle(name);
        host.window()->setGeometry(40, 40, 1180, 820);
        {
            QFile file(path);
            change(file);
        }
        // Order matters: the encoding change starts the re-read, the answer is set before settle,
        // and the sheet found after settling is the one saved, then answered with OK once grabbed.
        view->setImportEncoding("WindowsLatin1");
        answer("OK");
        settle(*view);
        QMessageBox* box = sheet();
        ASSERT_NE(box, nullptr);
        testsupport::drainMainQueue(500);
        // Saves the whole screen as the shot's name, and the box alone with a "-box" suffix.
        host.window()->screen()->grabWindow(0).save(folder + "/" + shot + ".png");
        box->grab().save(folder + "/" + shot + "-box.png");
        answer("OK");
    }
};

// A subtitle that lost a cue.
TEST_F(RereadScreenshots, SavesTheSheetOfAFileThatChanged) {
    saveRereadSheet<SCViewControllerSRT>(
        "sample.srt", subtitleTypes::srt,
        [](QFile& file) {
            // WriteOnly truncates the copy, so sample.srt is left with this single cue.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("1\n00:00:01,200 --> 00:00:03,400\nWhere were you last night?\n");
        },
        "editor-reread-changed");
}

// A script whose lines are all there, with a comment more than the
// document keeps.
TEST_F(RereadScreenshots, SavesTheSheetOfAScriptWhoseCommentsChanged) {
    saveRereadSheet<SCViewControllerASS>(
        "sample.ass", subtitleTypes::ass,
        [](QFile& file) {
            // Append keeps every line of sample.ass and adds one Comment event at the end.
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("Comment: 0,0:00:33.00,0:00:35.00,Default,,0,0,0,,Check the street name\n");
        },
        "editor-reread-comments-changed");
}

// Loading a document window: the view and export type by extension, the
// movie beside the file, VobSub pairs and the sheets of files that cannot be
// opened.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

#include "AppFixture.h"
#include "app/DocumentWindow.h"
#include "app/SCMainWindowController.h"
#include "document/SCSubtitle.h"
#include "editor/SCViewControllerASS.h"
#include "editor/SCViewControllerSRT.h"
#include "editor/SubtitleLinesTableModel.h"
#include "support/EventLoop.h"
#include "support/ScratchFiles.h"
#include "support/Unprivileged.h"

namespace {

const QString kInvalid = "Check to see if this is a valid subtitle file.";
const QString kNoPartner =
    "You appear to be opening a VobSub subtitle, but Quillmar could not find the matching "
    ".SUB file in the directory.";

class Loading : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        startDelegate();
    }
    struct Refused {
        QString file;
        QString sheet;  // the informative text
    };
    // Each file opens in a window that says why it cannot be opened and
    // closes once that is answered; then a subtitle opens as ever.
    void expectEachRefused(const QList<Refused>& cases) {
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            SCMainWindowController* controller = open(c.file);
            ASSERT_TRUE(controller);
            const auto answered = answerBox("OK");
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
            EXPECT_EQ(answered->informativeText, c.sheet);
            EXPECT_FALSE(delegate->openWindowControllers().contains(controller));
            collect();
        }
        SCMainWindowController* controller = open(writeFile("Film.srt", srtOfLines(2)));
        EXPECT_TRUE(waitForLines(controller, 2));
        EXPECT_TRUE(shownBoxes().isEmpty());
    }
};

TEST_F(Loading, NewControllerHoldsItsInitialState) {
    SCMainWindowController controller(delegate->services());
    EXPECT_EQ(controller.exportTypesList(), (QStringList{"SRT", "ASS"}));
    EXPECT_EQ(controller.exportDestinationsList(),
              (QStringList{"Disk", "Harnwick", "Lodestra", "Pellimor"}));
    EXPECT_EQ(controller.exportType(), "SRT");
    EXPECT_EQ(controller.exportDestination(), "Disk");
    EXPECT_TRUE(controller.previewFilePath().isEmpty());
    EXPECT_FALSE(controller.previewFileURL());
    EXPECT_FALSE(controller.currentViewController());
    EXPECT_TRUE(controller.fileURL().isEmpty());
    EXPECT_FALSE(controller.window());
    EXPECT_EQ(controller.testQueue().name(), "Test Queue");
    EXPECT_EQ(controller.testQueue().width(), 2);
    EXPECT_EQ(SCMainWindowController::windowNibName(), "MainWindow");
    for (SCMainViewController* view :
         {static_cast<SCMainViewController*>(controller.srtViewController()),
          static_cast<SCMainViewController*>(controller.assViewController())}) {
        EXPECT_EQ(view->viewWindowController(), &controller);
        EXPECT_EQ(view->viewSubtitle(), controller.windowSubtitle());
    }
    controller.setPreviewFilePath("/films/a b.mkv");
    EXPECT_EQ(controller.previewFileURL(), QUrl::fromLocalFile("/films/a b.mkv"));
}

TEST_F(Loading, TableOfFoldersAndNames) {
    struct Row {
        QString name;
        // "dir/" makes a folder, "@" a link back to the folder, "name|" a
        // named pipe
        QStringList neighbours;
        QString tab;  // "srt", "ass" or "" (none chosen)
        QString exportType;
        QString movie;  // expected entry, or empty
        QString sheet;  // informative text, or empty
    };
    const std::vector<Row> rows{
        {"Film.srt", {"Film.mkv"}, "srt", "SRT", "Film.mkv", {}},
        {"Film.ssa", {}, "ass", "ASS", {}, {}},
        {"Film.ass", {"Film.mp4"}, "ass", "ASS", "Film.mp4", {}},
        {"Film.sup", {}, "srt", "SRT", {}, {}},
        {"Film.srt", {"Film.MKV", "film.mkv"}, "srt", "SRT", {}, {}},
        {"Film.en.srt", {"Film.mkv"}, "srt", "SRT", {}, {}},
        {"Film.srt", {"sub/", "sub/Film.mkv"}, "srt", "SRT", {}, {}},
        {"Film.srt", {"@loop", "Film.avi"}, "srt", "SRT", "Film.avi", {}},
        // Only a regular file is a movie: ffplay would wait on a named pipe
        // for a writer, with Play greyed out and nothing said.
        {"Film.srt", {"Film.mkv/"}, "srt", "SRT", {}, {}},
        {"Film.srt", {"Film.mkv|"}, "srt", "SRT", {}, {}},
        {"Film.srt", {"Film.mkv|", "Film.mp4"}, "srt", "SRT", "Film.mp4", {}},
        {"Film.IDX", {"Film.sub"}, "srt", "SRT", {}, {}},
        {"Film.idx", {"Film.SUB", "Film.ts"}, "srt", "SRT", "Film.ts", {}},
        {"Film.idx", {"film.sub"}, "srt", "SRT", {}, kNoPartner},
        // A folder of the picture file's name is no picture file, and the
        // sheet says so.
        {"Film.idx",
         {"Film.SUB/"},
         "srt",
         "SRT",
         {},
         "The matching .SUB file cannot be read: \"Film.SUB\" is a folder, not a regular file."},
        {"Film.idx", {"Film.mkv"}, "srt", "SRT", "Film.mkv", kNoPartner},
        {"README", {}, "", "SRT", {}, kInvalid},
        {"Film.pgs", {}, "", "SRT", {}, kInvalid},
        {"Film.txt", {}, "", "SRT", {}, kInvalid},
        // A movie that is there is no subtitle file.
        {"Film.mkv", {}, "", "SRT", {}, kInvalid},
        {"-my «film» 'x'.srt", {"-my «film» 'x'.mov"}, "srt", "SRT", "-my «film» 'x'.mov", {}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE((row.name + " " + row.neighbours.join(',')).toStdString());
        const QString folder = makeFolder("case" + QString::number(n++));
        const bool ass = row.name.endsWith(".ass") || row.name.endsWith(".ssa");
        const QString file =
            writeFile(QDir(scratch.path()).relativeFilePath(folder) + "/" + row.name,
                      ass ? assText() : srtOfLines(1));
        for (const QString& neighbour : row.neighbours) {
            if (neighbour.startsWith('@'))
                QFile::link(folder, folder + "/" + neighbour.mid(1));
            else if (neighbour.endsWith('/'))
                QDir().mkpath(folder + "/" + neighbour);
            else if (neighbour.endsWith('|'))
                testsupport::ScratchFiles(folder).makePipe(neighbour.chopped(1));
            else
                writeFile(QDir(scratch.path()).relativeFilePath(folder) + "/" + neighbour, "x");
        }
        SCMainWindowController* controller = open(file);
        ASSERT_TRUE(controller);
        const QPointer<SCMainWindowController> alive(controller);
        EXPECT_EQ(controller->window()->windowTitle(), row.name);
        EXPECT_EQ(controller->exportType(), row.exportType);
        EXPECT_EQ(controller->previewFilePath(),
                  row.movie.isEmpty() ? QString() : folder + "/" + row.movie);
        if (row.tab == "srt") {
            EXPECT_EQ(controller->currentViewController(), controller->srtViewController());
            EXPECT_EQ(controller->mainTabView()->currentWidget(), controller->srtTabViewItem());
        } else if (row.tab == "ass") {
            EXPECT_EQ(controller->currentViewController(), controller->assViewController());
            EXPECT_EQ(controller->mainTabView()->currentWidget(), controller->assTabViewItem());
        } else {
            EXPECT_FALSE(controller->currentViewController());
        }
        if (row.sheet.isEmpty()) {
            AppFixture::drain(700);
            EXPECT_TRUE(shownBoxes().isEmpty())
                << shownBoxes().value(0)->informativeText().toStdString();
            EXPECT_TRUE(controller->window()->isVisible());
            EXPECT_TRUE(delegate->openWindowControllers().contains(controller));
        } else {
            const auto answered = answerBox("OK");
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
            EXPECT_EQ(answered->informativeText, row.sheet);
            EXPECT_EQ(answered->buttons, QStringList{"OK"});
            EXPECT_EQ(answered->modality, Qt::WindowModal);
            EXPECT_FALSE(delegate->openWindowControllers().contains(controller));
            collect();
            EXPECT_FALSE(alive);
        }
        if (alive) alive->cancelButton();
        collect();
    }
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
}

TEST_F(Loading, AWindowClosedBeforeItsSheetLeavesNothingBehind) {
    SCMainWindowController* controller = open(writeFile("README", "x"));
    const QPointer<SCMainWindowController> alive(controller);
    controller->cancelButton();
    collect();
    EXPECT_FALSE(alive);
    AppFixture::drain(800);
    EXPECT_TRUE(shownBoxes().isEmpty());
}

// A subtitle, or the picture file of an index, that is no regular file
// once links are followed (a named pipe would hold its reader until a
// writer comes, which may be never) is refused before anything opens it:
// the sheet says what it is, and the program goes on as before.
TEST_F(Loading, WhatIsNoRegularFileIsRefusedBeforeItIsOpened) {
    const testsupport::ScratchFiles files(scratch.path());
    QStringList pipes;
    const auto release = qScopeGuard([&] {
        for (const QString& p : pipes) testsupport::ScratchFiles::releaseWaitingReader(p);
    });
    const auto pipe = [&](const QString& name) {
        pipes.append(files.makePipe(name));
        return pipes.last();
    };
    const auto link = [&](const QString& name, const QString& target) {
        EXPECT_TRUE(QFile::link(target, path(name)));
        return path(name);
    };
    const QString kPipeSub =
        "The matching .SUB file cannot be read: \"Film.sub\" is a named "
        "pipe, not a regular file.";
    expectEachRefused({
        {pipe("pipe.srt"), "\"pipe.srt\" is a named pipe, not a regular file."},
        {pipe("pipe.ass"), "\"pipe.ass\" is a named pipe, not a regular file."},
        {pipe("pipe.sup"), "\"pipe.sup\" is a named pipe, not a regular file."},
        {link("link.ssa", pipe("elsewhere")), "\"link.ssa\" is a named pipe, not a regular file."},
        {(pipe("Film.sub"), writeFile("Film.idx", "# VobSub index file, v7\n")), kPipeSub},
        {link("null.srt", "/dev/null"), "\"null.srt\" is a device, not a regular file."},
        {files.makeSocket("socket.srt"), "\"socket.srt\" is a socket, not a regular file."},
        {makeFolder("folder.ass"), "\"folder.ass\" is a folder, not a regular file."},
    });
}

// A subtitle the system will not let the program reach (a folder on the way
// that may not be searched, a chain of links that goes round) or read (no
// read permission) is refused with the system's reason, not taken for a
// file of the wrong kind; the program goes on as before.
TEST_F(Loading, WhatTheSystemWillNotLetBeReadIsRefusedWithItsReason) {
    ASSERT_TRUE(QFile::link("loop.srt", path("loop.srt")));
    ASSERT_TRUE(QFile::link("about.ass", path("round.ass")));
    ASSERT_TRUE(QFile::link("round.ass", path("about.ass")));
    const QString hidden = writeFile("locked/Film.srt", srtOfLines(2));
    ASSERT_TRUE(QFile::setPermissions(path("locked"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString closed = writeFile("open/Closed.srt", srtOfLines(2));
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    const QString plain = writeFile("open/Film.srt", srtOfLines(2));
    ASSERT_TRUE(QFile::setPermissions(plain, QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(testsupport::Unprivileged::reachable(path("open")));
    const struct {
        QString file;
        QString sheet;
    } cases[] = {
        {path("loop.srt"), "\"loop.srt\" cannot be read: Too many levels of symbolic links."},
        {path("round.ass"), "\"round.ass\" cannot be read: Too many levels of symbolic links."},
        {hidden, "\"Film.srt\" cannot be read: Permission denied."},
        {closed, "\"Closed.srt\" cannot be read: Permission denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        std::optional<Answered> answered;
        SCMainWindowController* controller = nullptr;
        {
            const testsupport::Unprivileged user;
            if (!user.active())
                GTEST_SKIP() << "no user without rights: " << user.error().toStdString();
            controller = open(c.file);
            ASSERT_TRUE(controller);
            answered = answerBox("OK");
        }
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
        EXPECT_EQ(answered->informativeText, c.sheet);
        EXPECT_FALSE(delegate->openWindowControllers().contains(controller));
        collect();
    }
    // Usable: a subtitle the user may read opens as ever.
    const testsupport::Unprivileged user;
    SCMainWindowController* controller = open(plain);
    EXPECT_TRUE(waitForLines(controller, 2));
    EXPECT_TRUE(shownBoxes().isEmpty());
}

// A file that is not there (opened as the system hands it over, from the
// command line or a desktop's list of recent files, after it went) is
// refused with the system's reason whatever its kind: not taken for a file
// that is no subtitle, nor for an index without its picture file.
TEST_F(Loading, AFileThatIsNotThereIsRefusedWithTheSystemsReason) {
    writeFile("notes", "a file, where a folder is named");
    ASSERT_TRUE(QFile::link(path("gone.srt"), path("dangling.srt")));
    const QString missing = "cannot be read: No such file or directory.";
    expectEachRefused({
        {path("Film.srt"), "\"Film.srt\" " + missing},
        {path("Film.ass"), "\"Film.ass\" " + missing},
        {path("Film.sup"), "\"Film.sup\" " + missing},
        {path("Film.idx"), "\"Film.idx\" " + missing},
        {path("dangling.srt"), "\"dangling.srt\" " + missing},
        {path("notes/Film.srt"), "\"Film.srt\" cannot be read: Not a directory."},
        // Kinds that are no subtitles: movies, and a name without extension.
        {path("Film.mkv"), "\"Film.mkv\" " + missing},
        {path("Film.mp4"), "\"Film.mp4\" " + missing},
        {path("Film.mpeg"), "\"Film.mpeg\" " + missing},
        {path("README"), "\"README\" " + missing},
        {path("notes/Film.mov"), "\"Film.mov\" cannot be read: Not a directory."},
    });
}

// A script without section headers whose lines hold fewer fields than the
// Format line it would be read under (a media framework's test file) is
// refused, as it was before such scripts were read, and the sheet names the
// first line that does not fit.
TEST_F(Loading, AScriptWithoutHeadersWhoseLinesLackFieldsIsRefusedWithTheLine) {
    QFile fixture(QStringLiteral(QUILLMAR_FIXTURES "/scriptforms/six-fields.ssa"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    expectEachRefused(
        {{writeFile("six-fields.ssa", fixture.readAll()),
          "It has no section headers, and its line \"Dialogue: 0,0:00:00.00,0:00:01.23,Default,"
          "Olly,This is the first subtitle{ignored}.\" holds 6 field(s) where the events Format "
          "line \"Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, "
          "Text\" names 10. " +
              kInvalid}});
}

// A script without section headers most of whose lines hold the usual
// fields opens with every line, though one comment line among them is short
// of fields: that one is kept as read, in no row, and no sheet comes up.
TEST_F(Loading, AScriptWithoutHeadersWithOneShortLineOpensWithEveryLine) {
    QFile fixture(QStringLiteral(QUILLMAR_FIXTURES "/scriptforms/no-headers-short-comment.ass"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    auto* controller = open(writeFile("Nachtfaehre.ass", fixture.readAll()));
    ASSERT_TRUE(waitForLines(controller, 20));
    drain();
    EXPECT_TRUE(shownBoxes().isEmpty());
    const QAbstractItemModel* table = controller->currentViewController()->subtitleTable()->model();
    ASSERT_EQ(table->rowCount(), 20);
    EXPECT_EQ(table->index(11, SubtitleLinesTableModel::dialogColumn).data().toString(),
              "Sie legt gleich an.");
    EXPECT_EQ(table->index(12, SubtitleLinesTableModel::dialogColumn).data().toString(),
              "Wer steigt zuerst ein?");
    EXPECT_EQ(controller->windowSubtitle()->keptEvents().size(), 1u);
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). Saves the screen with the sheet that
// refuses a file in a folder that may not be searched.
TEST_F(Loading, UnreachableFileSheetPicture) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);
    const QString hidden = writeFile("locked/Film.srt", srtOfLines(2));
    ASSERT_TRUE(QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner));
    {
        const testsupport::Unprivileged user;
        if (!user.active()) GTEST_SKIP() << user.error().toStdString();
        ASSERT_TRUE(open(hidden));
    }
    ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/unreachable-file.png"));
    ASSERT_TRUE(answerBox("OK"));
}

}  // namespace

// The sheets of a failed export: the reason the document or the system gives,
// and the line an encoding cannot hold.
#include "ExportFixture.h"

namespace {

// The sheet of a failed export gives the document's reason: the folder that
// cannot be written, or the encoding and the first line it cannot hold.
TEST_F(Export, AFailedWriteShowsItsSheetWithTheReason) {
    auto* controller = openLoaded("Film.srt", 3);
    auto* exportButton = controller->window()->findChild<QPushButton*>("exportButton");
    ASSERT_TRUE(exportButton);
    struct Row {
        QString target;
        QString encoding;
        QString secondLine;
        QString informative;  // expected start of the informative text
    };
    const std::vector<Row> rows{
        {path("no/such/folder/x.srt"), "UTF8", "Line 2",
         "\"" + path("no/such/folder/x.srt") + "\" could not be written: "},
        {path("Film.srt/inside.srt"), "UTF8", "Line 2",
         "\"" + path("Film.srt/inside.srt") + "\" could not be written: "},
        // The second line of the table (line 7 of the file).
        {path("ascii.srt"), "ASCII", "日本",
         "Line 2 cannot be written in the encoding \"ASCII\". Choose another export encoding "
         "in the preferences, or change the text."},
        {path("latin1.srt"), "ISOLatin1", "5 €",
         "Line 2 cannot be written in the encoding \"ISOLatin1\"."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        controller->windowSubtitle()->subtitleLinesArray()[1]->setUnformattedTextSRT(
            row.secondLine);
        setPanel("exportEncoding", row.encoding);
        panels->saveAnswers.push_back(row.target);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        const auto answered = answerBox("OK");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Could Not Export This File");
        EXPECT_TRUE(answered->informativeText.startsWith(row.informative))
            << answered->informativeText.toStdString();
        EXPECT_EQ(answered->modality, Qt::WindowModal);
        EXPECT_FALSE(QFileInfo::exists(row.target));
    }
}

// On a real full and a real read-only disk, where mounting one is allowed:
// the sheet gives the system's reason, for an export to disk and one handed
// to a companion application alike, and the old file stays. (A small
// document on a full disk once replaced the old file with an empty one.)
TEST_F(Export, TheSheetGivesTheSystemsReasonForAFailedWrite) {
    testsupport::SmallFileSystem disk(path("disk"), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();
    auto* controller = openLoaded("Film.srt", 3);
    const QString old = writeFile("disk/Film.export.srt", "old");
    temporaryFolder->set(makeFolder("disk/tmp"));
    ASSERT_TRUE(disk.fill());
    for (const bool readOnly : {false, true}) {
        if (readOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        const QString reason = readOnly ? "Read-only file system" : "No space left on device";
        for (const QString destination : {"Disk", "Lodestra"}) {
            SCOPED_TRACE((reason + " " + destination).toStdString());
            controller->setExportDestination(destination);
            workspace->calls.clear();
            if (destination == "Disk") panels->saveAnswers.push_back(old);
            QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                              Qt::LeftButton);
            const auto answered = answerBox("OK");
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->text, "Quillmar Could Not Export This File");
            EXPECT_TRUE(
                answered->informativeText.contains(" could not be written: " + reason + "."))
                << answered->informativeText.toStdString();
            EXPECT_EQ(readFile(old), "old");
            EXPECT_TRUE(workspace->calls.isEmpty());
            EXPECT_EQ(testsupport::filesBelow(path("disk")),
                      (QStringList{"Film.export.srt", "filler"}));
        }
    }
}

// The advice that ends the sheet fits the system's reason: permissions for a
// refused permission, room for a full disk or quota, another place for a
// read-only disk. Writes that fail with each reason stand in for the disk
// (permission bits stop no write of root's).
TEST_F(Export, TheAdviceFitsTheReasonForAFailedWrite) {
    auto* controller = openLoaded("Film.srt", 3);
    const QString old = writeFile("Film.export.srt", "old");
    const struct {
        int error;
        QString advice;
    } cases[] = {
        {EACCES, "Check the folder and its permissions."},
        {EPERM, "Check the folder and its permissions."},
        {ENOSPC, "Make room on the disk, or export to another disk."},
        {EDQUOT, "Make room on the disk, or export to another disk."},
        {EROFS, "This disk cannot be written to: export to another place."},
        {EIO, "Check the folder."},
    };
    for (const auto& c : cases) {
        const QString reason = QString::fromLocal8Bit(strerror(c.error));
        SCOPED_TRACE(reason.toStdString());
        testsupport::ScopedFileWrites failing(
            {.write = [error = c.error](int, const void*, size_t) -> ssize_t {
                errno = error;
                return -1;
            }});
        panels->saveAnswers.push_back(old);
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        const auto answered = answerBox("OK");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Could Not Export This File");
        EXPECT_EQ(answered->informativeText,
                  "\"" + old + "\" could not be written: " + reason + ". " + c.advice);
        EXPECT_EQ(readFile(old), "old");
    }
}

// The sheet names the line as the table numbers it, whatever the export
// writes before it: lines of several rows, lines left out, the ASS header.
TEST_F(Export, TheFailureSheetNamesTheLineAsTheTableNumbersIt) {
    struct Row {
        QString type;
        bool unencodableStyle;
        QString informative;
    };
    const std::vector<Row> rows{
        {"SRT", false, "Line 3 cannot be written in the encoding \"ISOLatin1\"."},
        {"ASS", false, "Line 3 cannot be written in the encoding \"ISOLatin1\"."},
        {"ASS", true, "The export cannot be written in the encoding \"ISOLatin1\"."},
    };
    setPanel("exportEncoding", "ISOLatin1");
    for (const Row& row : rows) {
        SCOPED_TRACE((row.type + (row.unencodableStyle ? " style" : "")).toStdString());
        auto* controller = openLoaded("Film.srt", 4);
        const auto lines = controller->windowSubtitle()->subtitleLinesArray();
        lines[0]->setUnformattedTextSRT("One\nTwo\nThree");
        lines[1]->setIsExcluded(true);
        lines[2]->setUnformattedTextSRT("5 €");
        if (row.unencodableStyle)
            controller->windowSubtitle()->subtitleStylesArray()[0]->setName("Sign €");
        controller->setExportType(row.type);
        const QAbstractItemModel* table =
            controller->currentViewController()->subtitleTable()->model();
        ASSERT_EQ(table->index(2, SubtitleLinesTableModel::numberColumn).data().toInt(), 3);
        panels->saveAnswers.push_back(path("latin1." + row.type.toLower()));
        ASSERT_NO_FATAL_FAILURE(exportAndAnswerTheFailureSheet(controller, row.informative));
        controller->windowSubtitle()->subtitleLinesArray()[2]->setUnformattedTextSRT("Line 3");
        answerDuring("OK", [&] { controller->cancelButton(); });
        collect();
    }
}

// A comment of a script that the encoding cannot hold is not in the table:
// the sheet names it by the line it follows, and among the events there.
TEST_F(Export, TheFailureSheetNamesACommentByTheLineItFollows) {
    struct Row {
        QString file;
        int lines;
        QString encoding;
        QString informative;
    };
    const std::vector<Row> rows{
        {"translation-originals.ass", 4, "ASCII",
         "The Comment event before line 1 cannot be written in the encoding \"ASCII\". Choose "
         "another export encoding in the preferences."},
        {"translation-originals.ass", 4, "ISOLatin1",
         "The Comment event after line 1 cannot be written in the encoding \"ISOLatin1\"."},
        {"karaoke-templates.ass", 2, "ISOLatin1",
         "The Comment event before line 1 (event 4 of 4 there) cannot be written in the "
         "encoding \"ISOLatin1\"."},
        // A note between scenes: a comment line, without a keyword.
        {"../scriptforms/notes-and-credits.ass", 3, "ISOLatin1",
         "The comment line after line 2 cannot be written in the encoding \"ISOLatin1\"."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.file + " " + row.encoding).toStdString());
        QFile fixture(QStringLiteral(QUILLMAR_FIXTURES "/document/") + row.file);
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        auto* controller = open(writeFile(QFileInfo(row.file).fileName(), fixture.readAll()));
        ASSERT_TRUE(waitForLines(controller, row.lines));
        setPanel("exportEncoding", row.encoding);
        const QString target = path("failed.ass");
        panels->saveAnswers.push_back(target);
        ASSERT_NO_FATAL_FAILURE(exportAndAnswerTheFailureSheet(controller, row.informative));
        EXPECT_FALSE(QFileInfo::exists(target));
        answerDuring("OK", [&] { controller->cancelButton(); });
        collect();
    }
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). Saves the screen with the sheet that names
// a comment on it.
TEST_F(Export, CommentFailureSheetPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QFile fixture(QStringLiteral(QUILLMAR_FIXTURES "/document/karaoke-templates.ass"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    auto* controller = open(writeFile("karaoke-templates.ass", fixture.readAll()));
    ASSERT_TRUE(waitForLines(controller, 2));
    setPanel("exportEncoding", "ISOLatin1");
    panels->saveAnswers.push_back(path("failed.ass"));
    exportAndPictureTheSheet(controller, folder + "/export-comment.png");
}

// On demand only, as the picture above: the sheet of an export onto a full
// disk, with its advice.
TEST_F(Export, FullDiskSheetPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    auto* controller = openLoaded("Film.srt", 3);
    testsupport::ScopedFileWrites full(testsupport::diskFullAfter(0));
    panels->saveAnswers.push_back(path("Film.export.srt"));
    exportAndPictureTheSheet(controller, folder + "/export-full-disk.png");
}

// On demand only, as the pictures above: the save panel with the name it
// proposes for a document whose own name is 250 bytes long.
TEST_F(Export, LongNamePanelPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    const QString name = "The Long Night of the Lighthouse Keeper " + QString(206, u'x') + ".srt";
    ASSERT_EQ(QFile::encodeName(name).size(), 250);
    auto* controller = openLoaded("films/" + name, 2);
    FileDialogPanels real;
    panels->saveForwarding = &real;
    bool saved = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || saved) return;
        saved = true;
        testsupport::drainMainQueue(500);
        EXPECT_TRUE(
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/export-long-name.png"));
        dialog->reject();
    });
    timer.start(20);
    QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                      Qt::LeftButton);
    EXPECT_TRUE(saved);
}

}  // namespace

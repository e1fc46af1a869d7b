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

// Lines no window shows (comment lines, ";" first, and the events the
// document keeps beside its lines: comments such as the originals above a
// translation, a line of a kind the reader does not know, a dialogue line
// short of a field): where the encoding cannot hold them, the sheet names
// each (a comment line of the script information by its text, one among the
// events or styles by what it follows) and lets the user export without
// them, to a file or to a companion application, or cancel. The file then
// holds everything else and reads back; the document keeps every line.
TEST_F(Export, LinesNoWindowShowsThatTheEncodingCannotHoldCanBeLeftOut) {
    const QString credit = QString::fromUtf8("; 翻訳: 山田花子（字幕工房）");
    const QString ending =
        "\nNo window shows %1: export without them, or choose another export "
        "encoding in the preferences.";
    const struct {
        QString file;
        int lines;
        QStringList hidden;  // as the export writes them
        QString sheet;
    } scripts[] = {
        {"scriptforms/japanese-credits.ass",
         2,
         {credit, QString::fromUtf8("; 第二場：灯台の部屋")},
         "These comment lines cannot be written in the encoding \"WindowsLatin1\":\n"
         "\u2022 the comment line \"" +
             credit +
             "\" of the script information\n"
             "\u2022 the comment line after line 1" +
             ending.arg("comment lines")},
        {"scriptforms/japanese-originals.ass", 3,
         QString::fromUtf8(
             "Comment: 0,0:00:01.00,0:00:03.00,Default,Aki,0,0,0,,船はまだ来ないの？\n"
             "Note: 翻訳メモ：港の名前は訳さない\n"
             "Comment: 0,0:00:03.50,0:00:05.00,Default,Ren,0,0,0,,霧のせいだ。\n"
             "Dialogue: 0,0:00:05.50,0:00:07.00,Default,Olly,日本語の短い行\n"
             "Comment: 0,0:00:07.50,0:00:09.00,Default,Aki,0,0,0,,じゃあ、待とう。")
             .split('\n'),
         "These lines cannot be written in the encoding \"WindowsLatin1\":\n"
         "\u2022 the Comment event before line 1\n"
         "\u2022 the Note event after line 1 (event 1 of 2 there)\n"
         "\u2022 the Comment event after line 1 (event 2 of 2 there)\n"
         "\u2022 the Dialogue line short of a field after line 2 (event 1 of 2 there)\n"
         "\u2022 the Comment event after line 2 (event 2 of 2 there)" +
             ending.arg("them")},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.file.toStdString());
        auto* controller = openFixture(script.file, script.lines);
        auto* exportButton = controller->window()->findChild<QPushButton*>("exportButton");
        // The whole export in UTF-8, then the same less the hidden lines.
        setPanel("exportEncoding", "UTF8");
        controller->setExportDestination("Disk");
        panels->saveAnswers.push_back(path("whole.ass"));
        QTest::mouseClick(exportButton, Qt::LeftButton);
        const QString whole = QString::fromUtf8(readFile(path("whole.ass")));
        QString without = whole;
        for (const QString& line : script.hidden) {
            ASSERT_EQ(whole.count(line + "\n"), 1) << line.toStdString();
            without.remove(line + "\n");
        }

        setPanel("exportEncoding", "WindowsLatin1");
        workspace->answerNamed = true;
        const struct {
            QString destination;
            QString answer;
        } rows[] = {{"Disk", "Export Without Them"},
                    {"Disk", "Cancel"},
                    {"Lodestra", "Export Without Them"}};
        for (const auto& row : rows) {
            SCOPED_TRACE((row.destination + " " + row.answer).toStdString());
            controller->setExportDestination(row.destination);
            workspace->calls.clear();
            const QString target = path("hidden.export.ass");
            QFile::remove(target);
            if (row.destination == "Disk") panels->saveAnswers.push_back(target);
            QTest::mouseClick(exportButton, Qt::LeftButton);
            const auto answered = answerBox(row.answer);
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->text, "Quillmar Could Not Export This File");
            EXPECT_EQ(answered->informativeText.toStdString(), script.sheet.toStdString());
            EXPECT_EQ(answered->buttons, (QStringList{"Export Without Them", "Cancel"}));
            EXPECT_EQ(answered->modality, Qt::WindowModal);
            if (row.answer == "Cancel") {
                drain();
                EXPECT_FALSE(QFileInfo::exists(target));
                EXPECT_TRUE(shownBoxes().isEmpty());
                continue;
            }
            ASSERT_TRUE(testsupport::spinUntil(
                [&] { return QFileInfo::exists(target) || !workspace->calls.isEmpty(); }));
            const QString file = row.destination == "Disk" ? target : workspace->calls.first().file;
            // Windows-1252 holds "é" as Latin-1 does.
            EXPECT_EQ(readFile(file), without.toLatin1());
            EXPECT_TRUE(shownBoxes().isEmpty());
            const auto reread = SCSubtitle::create();
            reread->setSubtitleFileType(subtitleTypes::ass);
            ASSERT_EQ(reread->initializeFromTextSubURL(QUrl::fromLocalFile(file), "WindowsLatin1"),
                      resultTypes::ok);
            ASSERT_TRUE(testsupport::spinUntil([&] { return !reread->isInitializing(); }));
            EXPECT_EQ(reread->subtitleLinesArray().size(), script.lines);
            reread->setCurrentExportFileType(subtitleTypes::ass);
            EXPECT_EQ(reread->documentText().toStdString(), without.toStdString());
        }
        // Nothing the user sees has changed, and the hidden lines are all kept.
        setPanel("exportEncoding", "UTF8");
        controller->setExportDestination("Disk");
        panels->saveAnswers.push_back(path("again.ass"));
        QTest::mouseClick(exportButton, Qt::LeftButton);
        EXPECT_EQ(QString::fromUtf8(readFile(path("again.ass"))), whole);
        answerDuring("OK", [&] { controller->cancelButton(); });
        collect();
    }
}

// Each line no window shows that the encoding cannot hold is named by what
// it follows among the styles or the events, and among the lines in that
// place where there are several; the sheet offers to export without it.
TEST_F(Export, TheSheetNamesEachLineNoWindowShowsByWhatItFollows) {
    const QString ending =
        " No window shows %1: export without it, or choose another export "
        "encoding in the preferences.";
    const QString several =
        "\nNo window shows them: export without them, or choose another "
        "export encoding in the preferences.";
    const struct {
        QString file;
        int lines;
        QString encoding;
        QString informative;
    } rows[] = {
        {"scriptforms/notes-and-credits.ass", 3, "ISOLatin1",
         "The comment line after line 2 cannot be written in the encoding \"ISOLatin1\"." +
             ending.arg("comment lines")},
        {"scriptforms/style-notes.ass", 3, "ASCII",
         "The comment line after the style \"Default\" (comment 1 of 2 there) cannot be "
         "written in the encoding \"ASCII\"." +
             ending.arg("comment lines")},
        {"document/karaoke-templates.ass", 2, "ISOLatin1",
         "The Comment event before line 1 (event 4 of 4 there) cannot be written in the "
         "encoding \"ISOLatin1\"." +
             ending.arg("it")},
        {"document/translation-originals.ass", 4, "ASCII",
         "These lines cannot be written in the encoding \"ASCII\":\n"
         "\u2022 the Comment event before line 1\n"
         "\u2022 the Comment event after line 1\n"
         "\u2022 the Comment event after line 2" +
             several},
        {"document/translation-originals.ass", 4, "ISOLatin1",
         "These lines cannot be written in the encoding \"ISOLatin1\":\n"
         "\u2022 the Comment event after line 1\n"
         "\u2022 the Comment event after line 2" +
             several},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        auto* controller = openFixture(row.file, row.lines);
        setPanel("exportEncoding", row.encoding);
        const QString target = path("failed.ass");
        panels->saveAnswers.push_back(target);
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        const auto answered = answerBox("Cancel");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->informativeText.toStdString(), row.informative.toStdString());
        EXPECT_EQ(answered->buttons,
                  (QStringList{row.informative.contains(u'\u2022') ? "Export Without Them"
                                                                   : "Export Without It",
                               "Cancel"}));
        drain();
        EXPECT_FALSE(QFileInfo::exists(target));
        answerDuring("OK", [&] { controller->cancelButton(); });
        collect();
    }
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). Saves the screen with the sheet that names
// comment lines the encoding cannot hold.
TEST_F(Export, CommentLinesSheetPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    auto* controller = openFixture("scriptforms/japanese-credits.ass", 2);
    setPanel("exportEncoding", "WindowsLatin1");
    panels->saveAnswers.push_back(path("failed.ass"));
    exportAndPictureTheSheet(controller, folder + "/export-comment-lines.png", "Cancel");
}

// On demand only, as the picture above: the sheet that names the comment
// events, a note and a short dialogue line of a translation that the
// encoding cannot hold.
TEST_F(Export, HiddenLinesSheetPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    auto* controller = openFixture("scriptforms/japanese-originals.ass", 3);
    setPanel("exportEncoding", "WindowsLatin1");
    panels->saveAnswers.push_back(path("failed.ass"));
    exportAndPictureTheSheet(controller, folder + "/export-hidden-lines.png", "Cancel");
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). Saves the screen with the sheet that names
// a comment on it.
TEST_F(Export, CommentFailureSheetPicture) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    auto* controller = openFixture("document/karaoke-templates.ass", 2);
    setPanel("exportEncoding", "ISOLatin1");
    panels->saveAnswers.push_back(path("failed.ass"));
    exportAndPictureTheSheet(controller, folder + "/export-comment.png", "Cancel");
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

// Switching the export type, and exporting to disk or to a companion
// application.
#include "ExportFixture.h"

namespace {

// Message template with %1 as the companion's name; it is the sheet's informative text whenever no
// path is set in the preferences and no application by that name answers.
const QString kNoneSet =
    "No path to %1 is set, and no application named %1 was found. Set the path under "
    "Companion Applications in the preferences (Quillmar › Preferences…).";

// Each row opens its own window, optionally selects a row, sets an import encoding, then switches
// the export type and checks the view, tab, document file type, encoding and selection that
// result.
TEST_F(Export, TypeSwitchKeepsTheLineAndSwitchesView) {
    struct Row {
        int lines;
        // expected lists the rows selected in the view shown after the switch.
        int selected;  // -1: none
        QString type;
        QList<int> expected;
    };
    // For example, {8, -1, "ASS", {0}} has nothing selected beforehand, yet row 0 is selected in
    // the ASS view afterwards; {8, 5, "SRT", {5}} switches to the type already shown and keeps row
    // 5. Rows with 0 lines expect no selection.
    const std::vector<Row> rows{
        {8, -1, "ASS", {0}}, {8, 0, "ASS", {0}}, {8, 5, "ASS", {5}}, {8, 5, "SRT", {5}},
        {1, 0, "ASS", {0}},  {0, -1, "ASS", {}}, {0, -1, "SRT", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString("%1 lines, row %2 → %3")
                         .arg(row.lines)
                         .arg(row.selected)
                         .arg(row.type)
                         .toStdString());
        // No lines: switched while the lines are still being read, as during
        // window loading.
        auto* controller = row.lines > 0 ? openLoaded("Film.srt", row.lines)
                                         : open(writeFile("Film.srt", srtOfLines(3)));
        // Captured before the switch so the selection is made in the view that was showing, and
        // carried over by setExportType.
        SCMainViewController* before = controller->currentViewController();
        if (row.selected >= 0) before->subtitleTable()->selectRow(row.selected);
        // Set on the document before the switch; the view shown afterwards must report it.
        controller->windowSubtitle()->setCurrentImportEncoding("WindowsLatin1");
        controller->setExportType(row.type);
        SCMainViewController* after = controller->currentViewController();
        const bool ass = row.type == "ASS";
        // The cast gives both branches of the conditional one pointer type, since the ASS and SRT
        // controllers are distinct classes.
        EXPECT_EQ(after, ass ? static_cast<SCMainViewController*>(controller->assViewController())
                             : controller->srtViewController());
        EXPECT_EQ(controller->mainTabView()->currentWidget(),
                  ass ? controller->assTabViewItem() : controller->srtTabViewItem());
        EXPECT_EQ(controller->windowSubtitle()->currentExportFileType(),
                  ass ? subtitleTypes::ass : subtitleTypes::srt);
        // (While a read runs, the document's encoding is the read's.)
        if (row.lines > 0) {
            EXPECT_EQ(after->importEncoding(), "WindowsLatin1");
        }
        EXPECT_FALSE(after->updateImportEncodingSilently());
        EXPECT_EQ(selectedRows(after), row.expected);
        EXPECT_TRUE(shownBoxes().isEmpty());
        // For the unloaded rows this waits for the three lines written above before the window is
        // closed.
        waitForLines(controller, row.lines > 0 ? row.lines : 3);
        controller->cancelButton();
        // Each row closes and collects its window, so rows share no state.
        collect();
    }
}

// The typed name keeps an extension only if it already is the export type's, in any case;
// otherwise the type's extension is appended, so "Film.txt" becomes "Film.txt.srt" while
// "Film.SRT" is written as typed.
TEST_F(Export, DiskExportFollowsTheExtensionRule) {
    struct Row {
        QString type;
        QString typed;
        QString written;
    };
    const std::vector<Row> rows{
        {"SRT", "Film", "Film.srt"},
        {"SRT", "Film.SRT", "Film.SRT"},
        {"SRT", "Film.txt", "Film.txt.srt"},
        {"ASS", "Film.ssa", "Film.ssa.ass"},
        {"ASS", "Film.export.ass", "Film.export.ass"},
    };
    // One window serves every row; only the export type changes between them.
    auto* controller = openLoaded("Film.srt", 2);
    for (const Row& row : rows) {
        SCOPED_TRACE((row.type + " " + row.typed).toStdString());
        controller->setExportType(row.type);
        panels->saveAnswers.push_back(path("out/") + row.typed);
        makeFolder("out");
        controller->exportButton();
        EXPECT_EQ(panels->savePanels.last().title, "Save As");
        // The proposed name is the document's base name plus ".export." and the lower-cased type,
        // whatever the user types afterwards.
        EXPECT_EQ(panels->savePanels.last().proposedName, "Film.export." + row.type.toLower());
        const QByteArray written = readFile(path("out/") + row.written);
        if (row.type == "SRT")
            EXPECT_EQ(written, srtOfLines(2));
        else
            EXPECT_TRUE(written.startsWith("[Script Info]")) << written.left(40).constData();
        // Removed so that the folder is empty again for the final check after the cancelled
        // export.
        QFile::remove(path("out/") + row.written);
    }
    // Cancel writes nothing.
    controller->exportButton();
    // No answer was queued for this export, so any file found here would have been written by the
    // cancelled export.
    EXPECT_TRUE(QDir(path("out")).isEmpty());
}

// Uses the real file dialog: a 20 ms timer fires inside the dialog's modal loop, which blocks the
// click on Export until the dialog closes.
TEST_F(Export, TheSavePanelOpensInTheDocumentsFolder) {
    auto* controller = open(writeFile("films/Film.srt", srtOfLines(2)));
    ASSERT_TRUE(waitForLines(controller, 2));
    FileDialogPanels real;
    panels->saveForwarding = &real;
    // The panel as it shows: its folder and proposed name; the user keeps
    // them and presses Return.
    std::optional<QString> shownFolder;
    QString shownName;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // shownFolder guards against a second timer tick handling the same dialog again.
        if (!dialog || shownFolder) return;
        // Both folders are compared in canonical form, so links in the scratch path do not make
        // equal folders differ.
        shownFolder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        shownName = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer.start(20);
    QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                      Qt::LeftButton);
    ASSERT_TRUE(shownFolder);
    EXPECT_EQ(*shownFolder, QFileInfo(path("films")).canonicalFilePath());
    // Guards against the dialog merely falling back to the working directory.
    EXPECT_NE(*shownFolder, QFileInfo(QDir::currentPath()).canonicalFilePath());
    EXPECT_EQ(shownName, "Film.export.srt");
    // Return accepts the proposed name, so the export lands beside the document in "films".
    EXPECT_EQ(readFile(path("films/Film.export.srt")), srtOfLines(2));
}

// A document whose name is near the file system's limit gets a proposed
// name that fits it, its own name cut short before ".export.<type>", so
// that Save takes it as it stands and the export is written. The limit
// counts bytes: a name of two-byte letters is cut by its bytes, whole
// letters at a time.
TEST_F(Export, ALongNameIsProposedShortEnoughToSave) {
    // U+00E9 takes two bytes when encoded, so 123 of them plus ".srt" make 250 bytes.
    const QString accented = QString(QChar(0xE9)).repeated(123);
    const struct {
        QString file;  // 250 bytes each
        QString proposed;
    } cases[] = {
        {QString(246, u'a') + ".srt", QString(244, u'a') + ".export.srt"},
        {QString(243, u'b') + ". x.srt", QString(243, u'b') + ".export.srt"},
        {accented + ".srt", QString(QChar(0xE9)).repeated(122) + ".export.srt"},
    };
    FileDialogPanels real;
    panels->saveForwarding = &real;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Checks the premise of every case, that each file name really encodes to 250 bytes.
        ASSERT_EQ(QFile::encodeName(c.file).size(), 250);
        auto* controller = open(writeFile("films/" + c.file, srtOfLines(2)));
        ASSERT_TRUE(waitForLines(controller, 2));
        // The panel as it shows; the user presses Save.
        std::optional<QString> shownName;
        bool saveEnabled = false;
        QTimer timer;
        // Reads the proposed name, finds Save by its text with mnemonic ampersands removed, and
        // clicks it only if enabled; otherwise rejects, so the modal loop always ends and
        // saveEnabled records the outcome.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || shownName) return;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            shownName = name->text();
            QPushButton* save = nullptr;
            for (auto* button : dialog->findChildren<QPushButton*>())
                if (button->text().remove(u'&') == "Save") save = button;
            ASSERT_NE(save, nullptr);
            saveEnabled = save->isEnabled();
            if (saveEnabled)
                QTest::mouseClick(save, Qt::LeftButton);
            else
                dialog->reject();
        });
        timer.start(20);
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        // Stopped before the checks and the close, so no further tick acts on a later dialog.
        timer.stop();
        ASSERT_TRUE(shownName);
        EXPECT_EQ(*shownName, c.proposed);
        // 255 bytes is the name length limit this test assumes for the file system.
        EXPECT_LE(QFile::encodeName(*shownName).size(), 255);
        EXPECT_TRUE(saveEnabled);
        EXPECT_EQ(readFile(path("films/") + c.proposed), srtOfLines(2));
        EXPECT_TRUE(shownBoxes().isEmpty());
        controller->cancelButton();
        collect();
    }
}

// The Export menu item follows the active window: off with only the start window, on for an active
// document window, off again for any other window.
TEST_F(Export, TheFileMenuExportsTheActiveDocumentWindow) {
    QAction* item = delegate->actions()->exportAction();
    // The start window alone: nothing to export.
    EXPECT_FALSE(item->isEnabled());
    auto* first = openLoaded("First.srt", 1);
    auto* controller = openLoaded("Film.srt", 2);
    QWidget* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(testsupport::spinUntil([&] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(item->isEnabled());

    // File › Export… clicked in the window's menu bar does what its Export
    // button does: this window's document, through the save panel.
    makeFolder("out");
    panels->saveAnswers.push_back(path("out/Chosen"));
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The menu bar's first action must be File for the clicks below to reach the Export item.
    QAction* file = bar->actions().first();
    ASSERT_EQ(file->text(), "File");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    // The item is clicked only after the menu is shown, since actionGeometry needs a laid-out
    // menu.
    ASSERT_TRUE(testsupport::spinUntil([&] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // Exactly one panel shows that the menu item ran a single export.
    ASSERT_EQ(panels->savePanels.size(), 1);
    EXPECT_EQ(panels->savePanels.last().proposedName, "Film.export.srt");
    // "Chosen" had no extension, so ".srt" was appended to the file written.
    EXPECT_EQ(readFile(path("out/Chosen.srt")), srtOfLines(2));

    // Another window active: off.
    QWidget other;
    // A plain top-level widget, active but holding no document, must turn the item off.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(testsupport::spinUntil([&] { return QApplication::activeWindow() == &other; }));
    EXPECT_FALSE(item->isEnabled());
    // Reactivating the first window turns the item back on, so enablement tracks whichever
    // document window is active, not the one opened last.
    first->window()->activateWindow();
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return QApplication::activeWindow() == first->window(); }));
    EXPECT_TRUE(item->isEnabled());
}

// An editor is left open on row 0, column 2, holding typed but uncommitted text; the export must
// commit it before writing, so the written line starts at 00:00:02,500.
TEST_F(Export, AnOpenEditIsWrittenFirst) {
    auto* controller = openLoaded("Film.srt", 2);
    QTableView* table = controller->srtViewController()->subtitleTable();
    table->setFocus();
    table->edit(table->model()->index(0, 2));
    // The editor is the only line edit under the table while editing is in progress.
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText("00:00:02,500");
    panels->saveAnswers.push_back(path("edited.srt"));
    controller->exportButton();
    EXPECT_TRUE(readFile(path("edited.srt")).contains("00:00:02,500 --> 00:00:03,000"));
}

// The answer "Film" grows to "Film.srt", the document's own file, so a confirmation with OK and
// Cancel must come before it is replaced.
TEST_F(Export, AGrownNameDoesNotReplaceAFileUnasked) {
    auto* controller = openLoaded("Film.srt", 2);
    const QByteArray original = readFile(path("Film.srt"));
    panels->saveAnswers.push_back(path("Film"));
    const auto cancelled = answerDuring("Cancel", [&] { controller->exportButton(); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(readFile(path("Film.srt")), original);
    // Changed so that the file written after OK differs from the original and proves the
    // replacement happened.
    controller->windowSubtitle()->subtitleLinesArray().first()->setUnformattedTextSRT("Changed");
    panels->saveAnswers.push_back(path("Film"));
    ASSERT_TRUE(answerDuring("OK", [&] { controller->exportButton(); }));
    EXPECT_TRUE(readFile(path("Film.srt")).contains("Changed"));
}

// An ASS line's bold, italic and underline switches reach the SRT export as
// tags that pair up, also when they share a block with other codes; resets
// and weights end and begin them.
TEST_F(Export, AnAssSignExportsAsSrtWithItsTagsPaired) {
    const QByteArray ass =
        "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,"
        "1,2,2,2,10,10,10,1\n\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,"
        "{\\pos(960,100)\\b1}A SIGN ON THE WALL{\\b0}\n"
        "Dialogue: 0,0:00:04.00,0:00:06.00,Default,,0,0,0,,{\\i1}Whispered{\\i0\\an8} words\n"
        "Dialogue: 0,0:00:07.00,0:00:09.00,Default,,0,0,0,,"
        "{\\i1}Said{\\r} aloud, {note\\b700}loud{\\b400}ly\n";
    auto* controller = open(writeFile("Sign.ass", ass));
    ASSERT_TRUE(waitForLines(controller, 3));
    auto* type = controller->window()->findChild<QComboBox*>("exportTypePopUp");
    ASSERT_EQ(type->currentText(), "ASS");
    // The window opened on an .ass file shows ASS; Key_Up moves to the previous entry, SRT, which
    // the next check confirms.
    QTest::keyClick(type, Qt::Key_Up);
    ASSERT_EQ(controller->exportType(), "SRT");
    panels->saveAnswers.push_back(path("Sign.export.srt"));
    QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                      Qt::LeftButton);
    // Paired codes are taken out of their blocks and become tags; other codes keep their braces,
    // and a closing tag follows the block that ended its style.
    EXPECT_EQ(readFile(path("Sign.export.srt")),
              "1\n00:00:01,000 --> 00:00:03,000\n{\\pos(960,100)}<b>A SIGN ON THE WALL</b>\n\n"
              "2\n00:00:04,000 --> 00:00:06,000\n<i>Whispered{\\an8}</i> words\n\n"
              "3\n00:00:07,000 --> 00:00:09,000\n"
              "<i>Said{\\r}</i> aloud, {note\\b700}<b>loud{\\b400}</b>ly\n\n");
}

// A set path is tried first ("at"); if that fails, or no path is set, the name is tried ("named").
// A sheet shows only when every attempt fails, e.g. row 4 tries at, then named, and reports the
// invalid path.
TEST_F(Export, CompanionRequestsGoByPathThenByName) {
    auto* controller = openLoaded("Film.srt", 2);
    controller->setExportDestination("Lodestra");
    struct Row {
        QString location;
        bool answerAt;
        bool answerNamed;
        QStringList kinds;
        bool sheet;
    };
    const std::vector<Row> rows{
        {"", false, true, {"named"}, false},
        {"/opt/lodestra", true, false, {"at"}, false},
        {"/opt/lodestra", false, true, {"at", "named"}, false},
        {"/opt/lodestra", false, false, {"at", "named"}, true},
        {"", false, false, {"named"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.location + " " + row.kinds.join(',')).toStdString());
        // Written to the preferences before each export, so every row reads its own path.
        setPanel("lodestraPath", row.location);
        // Cleared so that each row's calls are counted alone.
        workspace->calls.clear();
        workspace->answerAt = row.answerAt;
        workspace->answerNamed = row.answerNamed;
        controller->exportButton();
        QStringList kinds;
        for (const auto& call : workspace->calls) kinds.append(call.kind);
        EXPECT_EQ(kinds, row.kinds);
        ASSERT_FALSE(workspace->calls.isEmpty());
        const QString file = workspace->calls.first().file;
        // The last call targets the path when the path attempt succeeded, and the name otherwise.
        EXPECT_EQ(workspace->calls.last().target, row.answerAt ? row.location : "Lodestra");
        // The temporary file stays for the application.
        EXPECT_EQ(readFile(file), srtOfLines(2));
        // The file comes from the first call, since each call in a row hands over the same
        // temporary export.
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith("quillmarExport."));
        if (row.sheet) {
            const auto answered = answerBox("OK");
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->text, "Lodestra Could Not Be Launched");
            EXPECT_EQ(answered->informativeText,
                      row.location.isEmpty()
                          ? kNoneSet.arg("Lodestra")
                          : "The path to Lodestra in the preferences appears to be invalid.");
        } else {
            // Runs the event loop briefly, so a sheet shown late would still be caught by the next
            // check.
            AppFixture::drain(50);
            EXPECT_TRUE(shownBoxes().isEmpty());
        }
    }
}

// As the user meets it: no path in the preferences (they show "Not set"),
// Export pressed, and the sheet on the document window says so.
TEST_F(Export, ACompanionWithoutAPathSaysNoneIsSetAndWhereToSetIt) {
    // An empty pellimorPath stands for a path that is not set.
    auto* controller = openLoaded("Film.srt", 1);
    setPanel("pellimorPath", QString());
    auto* destinations = controller->window()->findChild<QComboBox*>("exportDestinationPopUp");
    ASSERT_NE(destinations, nullptr);
    // Chosen with the keys: End picks the last destination.
    ASSERT_EQ(destinations->itemText(destinations->count() - 1), "Pellimor");
    destinations->setFocus();
    // End selects the last destination, Pellimor, as the assertion above ensures.
    QTest::keyClick(destinations, Qt::Key_End);
    ASSERT_EQ(controller->exportDestination(), "Pellimor");
    QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                      Qt::LeftButton);
    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Pellimor Could Not Be Launched");
    EXPECT_EQ(answered->informativeText, kNoneSet.arg("Pellimor"));
    // Window modality makes it a sheet on the document window, not a free-standing dialog.
    EXPECT_EQ(answered->modality, Qt::WindowModal);
    // The single call is the attempt by name, since no path is set.
    EXPECT_EQ(workspace->calls.size(), 1);
}

// Without its temporary file there is nothing to hand over: the export's
// sheet, and no launch.
TEST_F(Export, AFailedTemporaryExportLaunchesNothing) {
    // The temporary folder is placed under a regular file, so it cannot be made and the temporary
    // export fails before anything is launched.
    auto* controller = openLoaded("Film.srt", 1);
    controller->setExportDestination("Lodestra");
    writeFile("blocker", "a file where the temporary folder should be");
    temporaryFolder->set(path("blocker/tmp"));
    workspace->calls.clear();
    controller->exportButton();
    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Quillmar Could Not Export This File");
    EXPECT_TRUE(workspace->calls.isEmpty());
}

// The failure sheet closes itself after about ten seconds, so this waits up to that time plus the
// usual hang allowance.
TEST_F(Export, TheLaunchFailureSheetGoesByItself) {
    auto* controller = openLoaded("Film.srt", 1);
    controller->setExportDestination("Harnwick");
    // The sheet comes after this moment, so it cannot have been up for its
    // ten seconds before the clock shows ten: a busy machine only adds to it.
    QElapsedTimer clock;
    clock.start();
    controller->exportButton();
    ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
    EXPECT_EQ(shownBoxes().first()->text(), "Harnwick Could Not Be Launched");
    EXPECT_TRUE(testsupport::spinUntil([] { return shownBoxes().isEmpty(); },
                                       10000 + testsupport::kHangMs));
    // A sheet that closed well before ten seconds would fail this lower bound.
    EXPECT_GE(clock.elapsed(), 9900);
}

// Goes through a real SystemWorkspace whose search paths hold only scratch folders, and a desktop
// entry whose Exec runs a script with the file as %f.
TEST_F(Export, RealLaunchesThroughTheDesktop) {
    auto* controller = openLoaded("Film.srt", 1);
    // The script copies its first argument to its own path plus ".got", leaving a record of which
    // file it was given.
    const QString recorder = writeScript("apps/player", "cp \"$1\" \"$0.got\"");
    writeFile(
        "share/applications/harnwick.desktop",
        ("[Desktop Entry]\nType=Application\nName=Harnwick\nExec=" + recorder + " %f\n").toUtf8());
    SystemWorkspace system(
        CompanionLauncher::SearchPaths{{path("bin")}, {path("share/applications")}});
    EXPECT_TRUE(system.openFileWithApplicationNamed(
        controller->windowSubtitle()->exportTempSubtitleWithEncoding("UTF8")->toLocalFile(),
        "harnwick"));
    // The launch runs separately from the test, so it waits for the copy to appear.
    EXPECT_TRUE(testsupport::spinUntil([&] { return QFileInfo::exists(recorder + ".got"); }));
    // The copy matches a one-line SRT export, so the script received the temporary export file.
    EXPECT_EQ(readFile(recorder + ".got"), srtOfLines(1));
}

}  // namespace

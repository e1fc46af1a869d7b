// Start-up, the Open panel, the menu and the start window.
#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "AppFixture.h"
#include "app/AppActions.h"
#include "app/DocumentWindow.h"
#include "app/FileDialogPanels.h"
#include "app/MakerAddresses.h"
#include "app/SCMainWindowController.h"
#include "app/StartWindow.h"
#include "document/SCSubtitle.h"
#include "platform/ValueTransformer.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/SCPreferencesController.h"
#include "preferences/SCToolTips.h"
#include "support/EventLoop.h"
#include "support/FileListing.h"
#include "support/HangingTool.h"
#include "tools/ApplicationContext.h"

namespace {

using Startup = AppFixture;

TEST_F(Startup, InitThenAwakeLoadsPreferencesAndRegistersTransformers) {
    EXPECT_EQ(ApplicationContext::appPreferences(), delegate->appPreferences());
    EXPECT_FALSE(delegate->appPreferences()->preferencePanelDictionary());
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    EXPECT_FALSE(delegate->isShowingOpenPanel());
    EXPECT_TRUE(delegate->toolTips()->ttConvertButton().isEmpty());
    startDelegate();
    EXPECT_TRUE(delegate->appPreferences()->preferencePanelDictionary());
    for (const char* name :
         {"SCTextStyleBooleanTransformer", "SCNumberPadTransformer", "SCTrueToGrayTransformer"})
        EXPECT_TRUE(platform::ValueTransformer::valueTransformerForName(name)) << name;
    // Tool tips stay empty until switched.
    EXPECT_TRUE(delegate->toolTips()->ttConvertButton().isEmpty());
}

TEST_F(Startup, ARunRemovesItsTemporaryLinksAndTheDanglingOnesOfEarlierRuns) {
    const QDir temporary(path("tmp"));
    // At any depth: a run makes its own in its own folder.
    const auto links = [&] {
        QStringList names;
        for (const QString& entry : testsupport::filesBelow(temporary.path()))
            if (QFileInfo(temporary.filePath(entry)).isSymLink()) names.append(entry);
        return names;
    };
    // An earlier run's link whose target is gone, one that still leads
    // somewhere (another program may be using it), and a link of another kind.
    const QString target = writeFile("kept.txt", "x");
    ASSERT_TRUE(QFile::link(path("gone"), temporary.filePath(".0123456789AB.SL.")));
    ASSERT_TRUE(QFile::link(target, temporary.filePath(".ABCDEF012345.SL.txt")));
    ASSERT_TRUE(QFile::link(path("gone"), temporary.filePath("someone-else")));

    startDelegate();
    const QStringList afterStart = links();
    EXPECT_FALSE(afterStart.contains(".0123456789AB.SL."));
    EXPECT_TRUE(afterStart.contains(".ABCDEF012345.SL.txt"));
    EXPECT_TRUE(afterStart.contains("someone-else"));
    // The start lists the language data through a link of its own, in its
    // run's folder.
    ASSERT_EQ(afterStart.size(), 3) << afterStart.join(", ").toStdString();
    EXPECT_EQ(afterStart.filter(QRegularExpression("^run\\.[0-9]+\\.[A-Za-z0-9]{6}/\\.")).size(), 1)
        << afterStart.join(", ").toStdString();

    QSignalSpy ended(delegate.get(), &AppDelegate::terminateRequested);
    delegate->actions()->quitAction()->trigger();
    ASSERT_EQ(ended.size(), 1);
    delegate->applicationWillTerminate();  // as the program does once its loop has ended
    EXPECT_EQ(links(), (QStringList{".ABCDEF012345.SL.txt", "someone-else"}));
}

// The exports handed to a companion application stay for it to read; the
// next start removes those older than a day, and nothing else of the
// temporary folder.
TEST_F(Startup, TheNextStartRemovesTemporaryExportsOlderThanADay) {
    const QDir temporary(path("tmp"));
    const auto aged = [&](const QString& file, int hours) {
        const QString where = temporary.filePath(file);
        const struct timespec when[2] = {{time(nullptr) - hours * 3600, 0},
                                         {time(nullptr) - hours * 3600, 0}};
        EXPECT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(where).constData(), when, AT_SYMLINK_NOFOLLOW),
            0)
            << file.toStdString();
        return file;
    };
    const auto made = [&](const QString& file, int hours) {
        writeFile("tmp/" + file, "1\n00:00:01,000 --> 00:00:02,000\nx\n");
        return aged(file, hours);
    };
    // One written as a hand-off writes it, two days back.
    const auto subtitle = SCSubtitle::create();
    subtitle->setSubtitleFileType(subtitleTypes::srt);
    subtitle->setSubtitleFileURL(QUrl::fromLocalFile(writeFile("Film.srt", srtOfLines(1))));
    ASSERT_EQ(subtitle->initializeFromTextSubURL(subtitle->subtitleFileURL(), "UTF8"),
              resultTypes::ok);
    const auto handedOff = subtitle->exportTempSubtitleWithEncoding("UTF8");
    ASSERT_TRUE(handedOff);
    const QString handedOffName = aged(QFileInfo(handedOff->toLocalFile()).fileName(), 48);
    const QStringList gone = {
        handedOffName,
        made("quillmarExport.1.srt", 25),
        made("quillmarExport.999999.ass", 24 * 30),
    };
    const QString kept = writeFile("kept.srt", "x");
    ASSERT_TRUE(QFile::link(kept, temporary.filePath("quillmarExport.77.srt")));
    const QStringList stay = {
        made("quillmarExport.2.srt", 23),  // less than a day old
        made("quillmarExport.3.ass", 0),
        made("quillmarExport.4.txt", 48),  // other names
        made("quillmarExport.0.srt", 48),
        made("quillmarExport.1234567.srt", 48),
        made("quillmarExport.x.srt", 48),
        made("quillmarExport.5.srt.part", 48),
        made("Film.export.srt", 48),
        (temporary.mkdir("quillmarExport.6.ass"), aged("quillmarExport.6.ass", 48)),
        aged("quillmarExport.77.srt", 48),  // a link, its target elsewhere
    };

    startDelegate();
    for (const QString& file : gone)
        EXPECT_FALSE(QFileInfo::exists(temporary.filePath(file))) << file.toStdString();
    for (const QString& file : stay)
        EXPECT_TRUE(QFileInfo(temporary.filePath(file)).isSymLink() ||
                    QFileInfo::exists(temporary.filePath(file)))
            << file.toStdString();
    EXPECT_EQ(readFile(kept), "x");
}

TEST_F(Startup, WithoutFilesThePanelComesAfterASecondAndCancelLeavesTheStartWindow) {
    startDelegate();
    int panelChanges = 0;
    QObject::connect(delegate.get(), &AppDelegate::isShowingOpenPanelChanged,
                     [&] { ++panelChanges; });
    QElapsedTimer clock;
    clock.start();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(delegate->startWindow());
    EXPECT_TRUE(delegate->startWindow()->isVisible());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !panels->openPanels.isEmpty(); }));
    EXPECT_GE(clock.elapsed(), 950);
    const auto& panel = panels->openPanels.first();
    EXPECT_EQ(panel.title, "Select Subtitle to Open:");
    EXPECT_EQ(panel.fileTypes, (QStringList{"ssa", "ass", "srt", "idx", "pgs", "sup"}));
    EXPECT_TRUE(delegate->isShowingOpenPanel());
    panels->answerOpenPanel(false);
    EXPECT_FALSE(delegate->isShowingOpenPanel());
    EXPECT_EQ(panelChanges, 2);
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    EXPECT_TRUE(delegate->startWindow()->isVisible());
}

TEST_F(Startup, AFileGivenAtLaunchOpensWithoutAPanel) {
    startDelegate();
    const QString file = writeFile("Film.srt", srtOfLines(2));
    const QString relative = QDir::current().relativeFilePath(file);
    auto* controller = open(relative);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->fileURL(), QUrl::fromLocalFile(file));
    delegate->applicationDidFinishLaunching();
    AppFixture::drain(1300);
    EXPECT_TRUE(panels->openPanels.isEmpty());
    EXPECT_FALSE(delegate->startWindow() && delegate->startWindow()->isVisible());
}

// An OCR support folder that cannot be made is told once, as the program
// starts: on the start window, or on the document window opened at launch,
// with the folder and the system's reason. The Open panel waits for it.
class StartupWithoutSupportFolder : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeFile("blocked", "a file where the data folder should be");
        appPaths->set({.bundleFolder = path("app/bin"),
                       .resourcesFolder = path("resources"),
                       .userDataFolder = path("blocked/data")});
        startDelegate();
    }
    // Answers the start's sheet, shown on `window`.
    void expectToldOn(QWidget* window) {
        ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
        ASSERT_EQ(shownBoxes().size(), 1);
        EXPECT_EQ(shownBoxes().first()->parentWidget(), window);
        // Past the launch check: no panel has come over the sheet.
        AppFixture::drain(1300);
        EXPECT_TRUE(panels->openPanels.isEmpty());
        const auto answered = answerBox("OK");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Could Not Set Up Its OCR Support Folder");
        EXPECT_EQ(answered->informativeText,
                  "The OCR support folder \"" + path("blocked/data/Borvane/tesseract304") +
                      "\" could not be created: Not a directory. Picture subtitles cannot be "
                      "read until the folder is complete; Quillmar tries again when it starts.");
        EXPECT_EQ(answered->modality, Qt::WindowModal);
    }
    // The preferences window leaves the folder to the next start, and says
    // nothing.
    void expectNothingMoreTold() {
        delegate->preferencesController()->openPreferencesPanel();
        AppFixture::drain(100);
        EXPECT_TRUE(shownBoxes().isEmpty());
        delegate->preferencesController()->cancelPreferencesButton();
    }
};

TEST_F(StartupWithoutSupportFolder, TheStartWindowSaysSoAndThenThePanelComes) {
    delegate->applicationDidFinishLaunching();
    expectToldOn(delegate->startWindow());
    EXPECT_TRUE(testsupport::spinUntil([&] { return !panels->openPanels.isEmpty(); }));
    panels->answerOpenPanel(false);
    expectNothingMoreTold();
}

TEST_F(StartupWithoutSupportFolder, TheDocumentOpenedAtLaunchSaysSo) {
    SCMainWindowController* controller = open(writeFile("Film.srt", srtOfLines(1)));
    delegate->applicationDidFinishLaunching();
    expectToldOn(controller->window());
    EXPECT_TRUE(panels->openPanels.isEmpty());
    expectNothingMoreTold();
}

// A start whose unzip hangs holds no window: the start window comes while
// it runs, the unzip is ended at its limit (set short only here, where it
// never ends by itself), the start's sheet says why, and the Open panel
// follows the sheet.
class StartupWithAHangingUnzip : public AppFixture {
  protected:
    void adjustOptions(AppDelegate::Options& options) override {
        unzip.emplace(path("hanging/unzip"));
        options.supportCommandRunner = [this](const QString&, const QStringList& arguments,
                                              const ToolRunLimits& limits) {
            return runToolProcess(unzip->path(), arguments, {}, limits);
        };
    }
    std::optional<testsupport::HangingTool> unzip;
};

TEST_F(StartupWithAHangingUnzip, TheStartSaysWhyOnceItIsEnded) {
    writeFile("resources/tesseract304.zip", "an archive");
    delegate->appPreferences()->setSupportToolTimeLimit(std::chrono::milliseconds(3000));
    delegate->awakeFromNib();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(delegate->startWindow());
    EXPECT_TRUE(delegate->startWindow()->isVisible());
    ASSERT_TRUE(testsupport::spinUntil([&] { return unzip->started(); }));

    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Quillmar Could Not Set Up Its OCR Support Folder");
    EXPECT_EQ(answered->informativeText,
              "The OCR support folder \"" + path("data/Borvane/tesseract304") +
                  "\" could not be completed: unzip did not finish within 3 seconds. Picture "
                  "subtitles cannot be read until the folder is complete; Quillmar tries again "
                  "when it starts.");
    EXPECT_EQ(answered->modality, Qt::WindowModal);
    EXPECT_TRUE(testsupport::spinUntil([&] { return !panels->openPanels.isEmpty(); }));
}

// A first start whose set-up of the support folder hangs and then fails,
// with OCR exclusions confirmed in Preferences meanwhile, where the window
// says they are saved once the folder is ready. The start's sheet says they
// are kept; the next start, once the folder is complete, writes them; the
// window shows them all along.
class StartupWithAnUnzipThatFails : public AppFixture {
  protected:
    void adjustOptions(AppDelegate::Options& options) override {
        // Fails, unpacking nothing, once the test opens its gate.
        const QString unzip =
            writeScript("gated/unzip", "touch '" + QFile::encodeName(path("unzip.started")) +
                                           "'\nwhile [ ! -e '" + QFile::encodeName(path("gate")) +
                                           "' ]; do sleep 0.05; done\nexit 1\n");
        options.supportCommandRunner = [unzip](const QString&, const QStringList& arguments,
                                               const ToolRunLimits& limits) {
            return runToolProcess(unzip, arguments, {}, limits);
        };
    }
    QLineEdit* exclusionsField() const {
        return delegate->preferencesController()->window()->findChild<QLineEdit*>(
            "tessExclusionField");
    }
    void click(const char* button) const {
        QTest::mouseClick(
            delegate->preferencesController()->window()->findChild<QPushButton*>(button),
            Qt::LeftButton);
    }
    QString engine() const { return path("data/Borvane/tesseract304"); }
    // The unzip ends before the program does.
    void TearDown() override {
        openGate();
        AppFixture::TearDown();
    }
    void openGate() const { QFile(path("gate")).open(QIODevice::WriteOnly); }

    // The first start: while its unzip hangs, the user types exclusions in
    // Preferences and presses OK; then the unzip fails.
    void confirmWhileItHangsThenFail() {
        writeFile("resources/tesseract304.zip", "an archive");
        delegate->awakeFromNib();
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(testsupport::spinUntil([&] { return QFile::exists(path("unzip.started")); }));

        SCPreferencesController* preferences = delegate->preferencesController();
        preferences->openPreferencesPanel();
        ASSERT_TRUE(preferences->isSettingUpSupportFolder());
        QTest::keyClicks(exclusionsField(), "|~");
        click("okPreferencesButton");
        ASSERT_TRUE(testsupport::spinUntil([&] { return !preferences->isSaving(); }));
        EXPECT_FALSE(preferences->window()->isVisible());
        EXPECT_TRUE(shownBoxes().isEmpty());
        openGate();
    }
};

TEST_F(StartupWithAnUnzipThatFails, ExclusionsConfirmedMeanwhileAreKeptForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(confirmWhileItHangsThenFail());
    SCPreferencesController* preferences = delegate->preferencesController();
    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Quillmar Could Not Set Up Its OCR Support Folder");
    EXPECT_EQ(answered->informativeText,
              "The OCR support folder \"" + engine() +
                  "\" could not be completed: unzip ended with status 1. Picture subtitles "
                  "cannot be read until the folder is complete; Quillmar tries again when it "
                  "starts. The OCR exclusions you confirmed are kept and saved once the folder "
                  "is complete.");
    EXPECT_TRUE(testsupport::spinUntil([&] { return !panels->openPanels.isEmpty(); }));
    panels->answerOpenPanel(false);
    // Still in use, and shown, in this run.
    preferences->openPreferencesPanel();
    EXPECT_EQ(exclusionsField()->text(), "|~");
    click("cancelPreferencesButton");
    EXPECT_FALSE(QFile::exists(engine() + "/tessdata/configs/exclusions"));

    // The next start finds the folder complete (its disk had room again).
    restart();
    for (const char* folder : {"jpeg", "leptonica", "lib", "libpng", "libtiff", "tessdata/configs"})
        makeFolder("data/Borvane/tesseract304/" + QString(folder));
    writeFile("data/Borvane/tesseract304/tesseract", "#!/bin/sh\n");
    writeFile("data/Borvane/tesseract304/tessdata/eng.traineddata", "data");
    startDelegate();
    EXPECT_TRUE(testsupport::spinUntil([&] {
        return readFile(engine() + "/tessdata/configs/exclusions") == "tessedit_char_blacklist |~";
    }));
    delegate->preferencesController()->openPreferencesPanel();
    EXPECT_EQ(exclusionsField()->text(), "|~");
    click("cancelPreferencesButton");
    EXPECT_EQ(delegate->appPreferences()->unsavedOcrExclusions(), std::nullopt);
    EXPECT_FALSE(store->value("pendingOcrExclusions").isValid());
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). Saves the screen with the start's sheet.
TEST_F(StartupWithAnUnzipThatFails, KeptExclusionsSheetPicture) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);
    ASSERT_NO_FATAL_FAILURE(confirmWhileItHangsThenFail());
    ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        folder + "/support-folder-kept-exclusions.png"));
    ASSERT_TRUE(answerBox("OK"));
}

TEST_F(Startup, OnePathTwiceGivesTwoWindowsAndAMissingFileIsStillOpened) {
    startDelegate();
    const QString file = writeFile("Film.srt", srtOfLines(1));
    auto* first = open(file);
    auto* second = open(file);
    EXPECT_NE(first, second);
    EXPECT_EQ(delegate->openWindowControllers(), (QList{first, second}));
    EXPECT_TRUE(delegate->applicationOpenFile(path("missing.srt")));
    EXPECT_EQ(delegate->openWindowControllers().size(), 3);
}

TEST(FileDialogPanels, TypesMatchInAnyCase) {
    EXPECT_EQ(FileDialogPanels::caseInsensitivePattern("srt"), "*.[sS][rR][tT]");
    EXPECT_EQ(FileDialogPanels::caseInsensitivePattern("m4v"), "*.[mM]4[vV]");
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
        FileDialogPanels::caseInsensitivePattern("idx")));
    for (const char* name : {"a.idx", "B.IDX", "c.Idx"})
        EXPECT_TRUE(pattern.match(name).hasMatch());
    EXPECT_FALSE(pattern.match("a.sub").hasMatch());
}

TEST_F(Startup, ThePanelOpensItsChoiceInAnotherWindow) {
    startDelegate();
    open(writeFile("A.srt", srtOfLines(1)));
    delegate->actions()->openAction()->trigger();
    ASSERT_EQ(panels->openPanels.size(), 1);
    EXPECT_TRUE(delegate->isShowingOpenPanel());
    panels->answerOpenPanel(true, writeFile("B.ass", ""));
    EXPECT_FALSE(delegate->isShowingOpenPanel());
    ASSERT_EQ(delegate->openWindowControllers().size(), 2);
    EXPECT_EQ(delegate->openWindowControllers().last()->window()->windowTitle(), "B.ass");
}

TEST_F(Startup, MenuItemsDispatchOnTheirExactTitles) {
    startDelegate();
    AppActions& actions = *delegate->actions();
    for (QAction* action : actions.menuItemActions()) {
        EXPECT_FALSE(action->text().contains('&'));
        EXPECT_FALSE(action->text().contains("..."));
    }
    struct Row {
        QString title;
        QString url;  // empty: nothing opened
    };
    const QString root = MakerAddresses::siteRoot();
    const std::vector<Row> rows{
        {"Online Guide", root + "quillmar/quillmarguide.html"},
        {"Online Troubleshooting", root + "quillmar/quillmarhelp.html"},
        {"Send Bug Report", MakerAddresses::bugReportMailAddress()},
        {"Export…", {}},
        {"Open...", {}},
        {"Online guide", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        workspace->calls.clear();
        QAction item(row.title);
        delegate->fileMenuItems(&item);
        if (row.url.isEmpty()) {
            EXPECT_TRUE(workspace->calls.isEmpty());
        } else {
            ASSERT_EQ(workspace->calls.size(), 1);
            EXPECT_EQ(workspace->calls.first().target, row.url);
        }
    }
    EXPECT_TRUE(panels->openPanels.isEmpty());
    EXPECT_FALSE(delegate->isShowingOpenPanel());
}

TEST_F(Startup, ToolTipsSwitchOnAndOffEverywhere) {
    startDelegate();
    QAction* item = delegate->actions()->toolTipsAction();
    ASSERT_EQ(item->text(), "Show Tool Tips");
    const auto flag = [&] {
        return delegate->appPreferences()->preferencePanelDictionary()->value("showToolTipsFlag");
    };
    item->trigger();
    EXPECT_EQ(item->text(), "Hide Tool Tips");
    EXPECT_EQ(flag(), QVariant(true));
    EXPECT_FALSE(delegate->toolTips()->ttConvertButton().isEmpty());
    item->trigger();
    EXPECT_EQ(item->text(), "Show Tool Tips");
    EXPECT_EQ(flag(), QVariant(false));
    EXPECT_TRUE(delegate->toolTips()->ttConvertButton().isEmpty());
    // The preferences window's check box retitles the same item.
    delegate->appPreferences()->setToolTipsMenuItemTitle("Hide Tool Tips");
    EXPECT_EQ(item->text(), "Hide Tool Tips");
}

}  // namespace

/*
 * Checks how SCPreferencesController lists installed Tesseract language data.
 * updateTesseractLanguageList runs a real ls over the tessdata folder, drops ".traineddata" from
 * each name that holds it, sorts the names into usereTesseractLanguageList, and where the chosen
 * language is not installed moves the choice, and the panel entry in memory, to a listed one. An
 * empty or failed listing keeps the earlier list and logs one of the fixed lines below; a listing
 * that hangs is ended at the controller's time limit and its reason shown in the window and the
 * Remove popover. Tests wait with languagesListed() because the listing finishes after the call
 * returns.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "PreferencesFixture.h"
#include "platform/AppPaths.h"
#include "platform/TemporaryFolder.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "support/HangingTool.h"

namespace {

// Compared as whole strings against the captured log, in the order the controller writes them.
const QString kError1 =
    "!!!! Error 1 reading tesseract traineddata files in updateTesseractLanguageList";
const QString kError2 =
    "!!!! Error 2 reading tesseract traineddata files in updateTesseractLanguageList";
const QString kNoArchive = "!!!! OCR support archive could not be found";

class InstalledLanguages : public PreferencesFixture {};

TEST_F(InstalledLanguages, ListsTheLanguageDataFilesWithRealLs) {
    // chosen is set on both the controller and the panel, so each case checks that a refresh moves
    // both or neither. With nothing listed the choice stays, and a name that would be left blank
    // logs kError1.
    const struct {
        const char* name;
        QStringList files;
        QString chosen;  // the window's language and the panel's before the refresh
        QStringList expectedList;
        QString expectedChoice;
        QStringList expectedLog;
    } cases[] = {
        {"sorted by name",
         {"eng.traineddata", "deu.traineddata"},
         "eng",
         {"deu", "eng"},
         "eng",
         {}},
        {"other entries left out",
         {"eng.traineddata", "notes.txt", "pdf.ttf"},
         "eng",
         {"eng"},
         "eng",
         {}},
        {"the name in the middle",
         {"eng.traineddata", "eng.traineddata.old"},
         "eng",
         {"eng", "eng.old"},
         "eng",
         {}},
        {"an uninstalled choice", {"eng.traineddata"}, "fra", {"eng"}, "eng", {}},
        // The set-up would bring the bundled data back, but there is no
        // archive here.
        {"nothing installed", {"notes.txt"}, "fra", {}, "fra", {kNoArchive, kError2}},
        {"only the suffix", {" .traineddata"}, "fra", {}, "fra", {kError1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // startOver leaves tessdata with exactly these files, so cases do not see each other's
        // entries.
        startOver(c.files);
        controller->setUserTesseractLanguage(c.chosen);
        setPanelEntry("userTesseractLanguage", c.chosen);
        logged.clear();

        controller->updateTesseractLanguageList();
        ASSERT_TRUE(languagesListed());

        EXPECT_EQ(controller->usereTesseractLanguageList(), c.expectedList);
        EXPECT_EQ(controller->userTesseractLanguage(), c.expectedChoice);
        EXPECT_EQ(panel().value("userTesseractLanguage"), c.expectedChoice);
        EXPECT_EQ(logged, c.expectedLog);
    }
}

TEST_F(InstalledLanguages, AFailedListingChangesNothing) {
    writeTessdata("eng.traineddata");
    controller->updateTesseractLanguageList();
    ASSERT_TRUE(languagesListed());
    ASSERT_EQ(controller->usereTesseractLanguageList(), QStringList{"eng"});

    // The folder turns into a dangling link: "ls" fails and complains on
    // its error output, which is no list of languages.
    QDir(tessdata()).removeRecursively();
    // tessdata becomes a link to path("gone"), which does not exist, so ls fails.
    ASSERT_TRUE(QFile::link(path("gone"), tessdata()));
    logged.clear();
    controller->updateTesseractLanguageList();
    ASSERT_TRUE(languagesListed());
    EXPECT_EQ(controller->usereTesseractLanguageList(), QStringList{"eng"});
    EXPECT_EQ(controller->userTesseractLanguage(), "eng");
    EXPECT_EQ(logged, QStringList{kError2});
}

// A listing that hangs (an "ls" that never ends, found first along the
// PATH) holds no window: the window opens and takes typing while it runs;
// the listing is ended at its limit, set short only here where it never ends
// by itself, and the window says why under the list, which keeps the
// languages found before. The Remove list says why in its popover.
TEST_F(InstalledLanguages, AListingThatHangsIsEndedAndSaysWhy) {
    writeTessdata("eng.traineddata");
    controller->updateTesseractLanguageList();
    ASSERT_TRUE(languagesListed());
    // The hanging ls sits in the folder put first on PATH, so the controller's ls resolves to it;
    // ScopedOverride puts the old PATH back when the test ends.
    testsupport::HangingTool ls(path("hanging/ls"));
    const QByteArray searched = qgetenv("PATH");
    const testsupport::ScopedOverride<QByteArray> pathFirst(
        [](const QByteArray& value) { qputenv("PATH", value); },
        QFile::encodeName(path("hanging")) + ':' + searched, searched);
    // 3,000 ms is the limit the status text reports as "3 seconds".
    controller->setLanguageListTimeLimit(std::chrono::milliseconds(3000));

    controller->openPreferencesPanel();
    PreferencesWindow* window = controller->window();
    // Typing is tried only once the hanging ls is running, so the field is shown to answer while
    // the listing is still in progress.
    ASSERT_TRUE(testsupport::spinUntil([&] { return ls.started(); }));
    QTest::keyClicks(window->findChild<QLineEdit*>("harnwickPathField"), "/opt/h");
    EXPECT_EQ(controller->harnwickPath(), "/opt/h");

    auto* status = window->findChild<QLabel*>("languageListStatus");
    ASSERT_NE(status, nullptr);
    // languagesListed() turns true once the listing has been ended at its limit.
    ASSERT_TRUE(languagesListed());
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(),
              "The installed languages could not be listed: the listing did not finish within "
              "3 seconds.");
    auto* languages = window->findChild<QComboBox*>("tesseractLanguagePopUp");
    EXPECT_EQ(languages->count(), 1);
    EXPECT_EQ(languages->currentText(), "eng");

    window->findChild<QPushButton*>("removeLanguageButton")->click();
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return controller->languageListPopover()->isShown(); }));
    EXPECT_EQ(controller->languagePopoverLabel(),
              "The language data could not be listed: the listing did not finish within 3 "
              "seconds.");
    // The popover's own list stays empty; its label carries the reason instead.
    EXPECT_EQ(controller->tesseractLanguagesList(), QStringList{});
}

TEST_F(InstalledLanguages, ATemporaryFolderWithShellCharacters) {
    // The name holds a blank, a variable, and backquote and $( ) command substitutions; were it
    // handed to a shell, touch would leave a file named pwned in the child's working directory,
    // which the test checks is absent.
    const QString odd = path("tmp dir $HOME `true` $(touch pwned)");
    ASSERT_TRUE(QDir().mkpath(odd));
    temporaryFolder->set(odd);
    writeTessdata("eng.traineddata");
    writeTessdata("osd.traineddata");

    controller->updateTesseractLanguageList();
    ASSERT_TRUE(languagesListed());

    EXPECT_EQ(controller->usereTesseractLanguageList(), (QStringList{"eng", "osd"}));
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(platform::AppPaths::childWorkingDirectory() + "pwned"));
    // The link of the listing lies in that folder.
    EXPECT_FALSE(
        QDir(odd)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
            .isEmpty());
}

// The signals record the order: the stored choice eng is applied first, then the list deu, then
// the choice moves to deu because eng is not installed.
TEST_F(InstalledLanguages, StartUpTakesTheStoredChoiceBeforeTheRefresh) {
    writeTessdata("deu.traineddata");
    QStringList events;
    QObject::connect(controller.get(), &SCPreferencesController::userTesseractLanguageChanged,
                     [&](const QString& language) { events.append("choice " + language); });
    QObject::connect(controller.get(), &SCPreferencesController::usereTesseractLanguageListChanged,
                     [&](const QStringList& list) { events.append("list " + list.join(',')); });
    // Nothing is chosen or listed beforehand, so every change recorded comes from
    // intializeAfterPreferencesLoaded.
    EXPECT_EQ(controller->userTesseractLanguage(), "");
    EXPECT_TRUE(controller->usereTesseractLanguageList().isEmpty());

    controller->intializeAfterPreferencesLoaded();
    ASSERT_TRUE(languagesListed());

    EXPECT_EQ(events, (QStringList{"choice eng", "list deu", "choice deu"}));
    EXPECT_EQ(panel().value("userTesseractLanguage"), "deu");
    // Only the panel in memory: the stored preferences keep theirs.
    EXPECT_FALSE(preferences->preferenceDefaults()->value("preferencePanelDictionary").isValid());
}

// With the chosen language installed, the refresh leaves the choice and the differing panel entry
// as they were.
TEST_F(InstalledLanguages, AnInstalledChoiceLeavesThePanelAlone) {
    writeTessdata("deu.traineddata");
    writeTessdata("eng.traineddata");
    controller->setUserTesseractLanguage("deu");
    setPanelEntry("userTesseractLanguage", "eng");
    controller->updateTesseractLanguageList();
    // A second refresh shows a repeat does not move the panel either.
    controller->updateTesseractLanguageList();
    ASSERT_TRUE(languagesListed());
    EXPECT_EQ(controller->userTesseractLanguage(), "deu");
    EXPECT_EQ(panel().value("userTesseractLanguage"), "eng");
}

}  // namespace

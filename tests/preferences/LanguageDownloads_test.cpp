/*
 * Checks language downloads from the preferences window's popover against a LocalHttpServer and
 * the real SCDownloader. The controller reads the server's filesIndex.php, with entries split at
 * <br>, fetches each file of a chosen language (xyz.traineddata and xyz.user-words for xyz) under
 * a percent-encoded name into tessdata, and when the run ends hides the popover, clears
 * isDownloadingLang and lists the installed languages again. The fixture counts every downloader
 * the controller makes and records each change of the busy flag, so tests can show that one
 * language's files end in a single completion and that a cancel or failure leaves installed files
 * whole.
 */
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <thread>

#include "AlertAnswerer.h"
#include "PreferencesFixture.h"
#include "platform/NotificationCenter.h"
#include "preferences/LanguageListController.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "support/LocalHttpServer.h"
#include "tools/SCDownloader.h"

namespace {

using testsupport::LocalHttpServer;

// The popover's Download list over a local server, with the real downloader;
// every downloader the controller makes is counted.
class LanguageDownloads : public PreferencesFixture {
  protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        // The factory counts each downloader the controller creates; tests compare downloadersMade
        // with a value taken just before.
        makeController([this] {
            ++downloadersMade;
            return std::make_shared<SCDownloader>();
        });
        // Points the controller at the local server, whose index below separates entries with
        // <br>.
        controller->setLanguageDataSource(LanguageDataSource::breakSeparatedAt(server.url()));
        server.route("/tesseract/filesIndex.php",
                     {.body = "xyz.traineddata<br>xyz.user-words<br>a b?.traineddata<br>"
                              "eng.traineddata<br>filesIndex.php"});
        server.route("/tesseract/xyz.traineddata", {.body = "xyz data"});
        server.route("/tesseract/xyz.user-words", {.body = "xyz words"});
        // The route is the encoded name, so only a request that encodes the blank and the question
        // mark matches it.
        server.route("/tesseract/a%20b%3F.traineddata", {.body = "odd data"});
        // eng is installed with known content so a failed or cancelled redownload can be seen to
        // leave it.
        writeTessdata("eng.traineddata", "installed");
        openWindow();
        QObject::connect(controller.get(), &SCPreferencesController::isDownloadingLangChanged,
                         [this](bool busy) { busySteps.append(busy); });
    }

    void chooseAndDownload(const QStringList& languages) {
        controller->window()->findChild<QPushButton*>("addLanguageButton")->click();
        ASSERT_TRUE(popoverShown());
        // setSelectedObjects picks languages in the popover's list controller directly instead of
        // clicking rows.
        controller->languageListController()->setSelectedObjects(languages);
        controller->languagePopoverDownloadRemoveButton()->click();
    }
    bool popoverShown() const { return controller->languageListPopover()->isShown(); }
    // The downloads ended and the installed languages listed again.
    bool waitUntilIdle() {
        return testsupport::spinUntil([this] {
            // Idle needs both the download and the listing that follows it to be done.
            return !controller->isDownloadingLang() && !controller->isListingLanguages();
        });
    }
    QByteArray content(const QString& name) const {
        QFile in(tessdata() + u'/' + name);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    LocalHttpServer server;
    int downloadersMade = 0;
    QList<bool> busySteps;
};

TEST_F(LanguageDownloads, ALanguagesFilesEndInOneCompletion) {
    const int before = downloadersMade;
    chooseAndDownload({"xyz"});
    // Right after the click the run is busy and the popover stays open with its button disabled,
    // so a second start cannot be asked for.
    EXPECT_TRUE(controller->isDownloadingLang());
    EXPECT_TRUE(popoverShown());
    EXPECT_FALSE(controller->languagePopoverDownloadRemoveButton()->isEnabled());

    ASSERT_TRUE(waitUntilIdle());
    testsupport::drainMainQueue();

    // true then false shows the two files raised and cleared the flag once, not once per file.
    EXPECT_EQ(busySteps, (QList<bool>{true, false}));
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(content("xyz.traineddata"), "xyz data");
    EXPECT_EQ(content("xyz.user-words"), "xyz words");
    EXPECT_EQ(controller->usereTesseractLanguageList(), (QStringList{"eng", "xyz"}));
    EXPECT_EQ(downloadersMade, before + 1);
    EXPECT_TRUE(controller->languagePopoverDownloadRemoveButton()->isEnabled());
}

TEST_F(LanguageDownloads, NothingChosenStartsNothing) {
    chooseAndDownload({});
    testsupport::drainMainQueue();
    EXPECT_FALSE(controller->isDownloadingLang());
    EXPECT_TRUE(busySteps.isEmpty());
    EXPECT_TRUE(popoverShown());
    // Only the index, fetched when the popover opened, was requested.
    EXPECT_EQ(server.requestedPaths(), QStringList{"/tesseract/filesIndex.php"});
}

TEST_F(LanguageDownloads, NamesTravelEncoded) {
    chooseAndDownload({"a b?"});
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(server.requestedPaths().contains("/tesseract/a%20b%3F.traineddata"));
    EXPECT_EQ(content("a b?.traineddata"), "odd data");
    EXPECT_TRUE(controller->usereTesseractLanguageList().contains("a b?"));
}

TEST_F(LanguageDownloads, ADoubleClickWhileBusyDoesNothing) {
    // A held route keeps the request open until releaseHeld, so the run is still busy when the
    // double-click arrives.
    server.route("/tesseract/xyz.traineddata", {.held = true});
    chooseAndDownload({"xyz"});
    auto* list = controller->languageListPopover()->findChild<QListView*>("languageList");
    ASSERT_NE(list, nullptr);
    emit list->doubleClicked(list->model()->index(0, 0));
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.heldCount() == 1; }));
    // Gives any second request time to reach the server before the count is checked.
    testsupport::drainMainQueue(100);
    EXPECT_EQ(server.requestedPaths().count("/tesseract/xyz.traineddata"), 1);
    server.releaseHeld();
    ASSERT_TRUE(waitUntilIdle());
}

TEST_F(LanguageDownloads, CancelWhileAFileIsHeld) {
    server.route("/tesseract/xyz.traineddata", {.held = true});
    chooseAndDownload({"xyz"});
    // Waiting for xyz.user-words on disk puts the cancel after one file is written and while the
    // other is held.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return server.heldCount() == 1 && content("xyz.user-words") == "xyz words"; }));
    const int before = downloadersMade;

    controller->languageListPopover()
        ->findChild<QPushButton*>("cancelLanguageDownloadButton")
        ->click();

    // The cancel acts at once: flag down, popover hidden, one new downloader made, and the file
    // already written removed.
    EXPECT_FALSE(controller->isDownloadingLang());
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(downloadersMade, before + 1);
    EXPECT_EQ(content("xyz.user-words"), "<missing>");
    // Releasing the held request after the cancel checks that its late reply writes nothing.
    server.releaseHeld();
    testsupport::drainMainQueue(300);
    EXPECT_EQ(content("xyz.traineddata"), "<missing>");
    EXPECT_EQ(busySteps, (QList<bool>{true, false}));
    EXPECT_EQ(controller->usereTesseractLanguageList(), QStringList{"eng"});
}

TEST_F(LanguageDownloads, AFailedOrCancelledRedownloadKeepsTheInstalledFile) {
    // A 404 answer with an HTML body must not replace the installed file.
    server.route("/tesseract/eng.traineddata", {.body = "<html>gone<br></html>", .status = 404});
    chooseAndDownload({"eng"});
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(content("eng.traineddata"), "installed");
    EXPECT_FALSE(popoverShown());

    server.route("/tesseract/eng.traineddata", {.held = true});
    chooseAndDownload({"eng"});
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.heldCount() == 1; }));
    controller->cancelLanguageDownloadButton();
    server.releaseHeld();
    testsupport::drainMainQueue(300);
    EXPECT_EQ(content("eng.traineddata"), "installed");
    // No partial file is left beside the installed one.
    EXPECT_EQ(tessdataEntries(), (QStringList{"configs", "eng.traineddata"}));
}

// A completion notice posted from another thread by an object that is not the controller's
// downloader still ends the run, but only once handed to the main thread; another notice name does
// not.
TEST_F(LanguageDownloads, AnyDownloadersNoticeCompletes) {
    chooseAndDownload({});
    controller->setIsDownloadingLang(true);
    const int before = downloadersMade;
    QObject stranger;
    std::thread([&] {
        platform::NotificationCenter::defaultCenter().post("fileDownloadComplete", &stranger);
    }).join();
    // Handed to the main thread, not run on the poster's.
    EXPECT_TRUE(controller->isDownloadingLang());
    EXPECT_EQ(downloadersMade, before);

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(downloadersMade, before + 1);

    controller->setIsDownloadingLang(true);
    // Called directly with a different name, notificationHub leaves the flag up and makes no
    // downloader.
    controller->notificationHub({"dialogChanged", &stranger, {}});
    testsupport::drainMainQueue();
    EXPECT_TRUE(controller->isDownloadingLang());
    EXPECT_EQ(downloadersMade, before + 1);
}

// A notice queued for the main thread and delivered after the controller is gone must find no
// observer left.
TEST_F(LanguageDownloads, AControllerGoneBeforeItsStep) {
    std::thread([] {
        platform::NotificationCenter::defaultCenter().post("fileDownloadComplete");
    }).join();
    controller.reset();
    testsupport::drainMainQueue();
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount("fileDownloadComplete"),
              0);
}

}  // namespace

/*
 * Tests the Add button's fetch of the language index. The fixture points the controller at a local
 * HTTP server and opens the preferences window. On every change of the controller's busy flag, it
 * records the flag and whether an override cursor was set. Each test sets a route on the server,
 * presses Add, then checks the popover, the language list and its file groups, any alert the
 * AlertAnswerer caught, and the log lines. The failure cases run in one loop that sets the source,
 * the route and the time limit afresh for each case.
 */
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include "AlertAnswerer.h"
#include "PreferencesFixture.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "support/LocalHttpServer.h"

namespace {

using testsupport::LocalHttpServer;
using Answer = LocalHttpServer::Answer;
using Route = LocalHttpServer::Route;

const QString kUnreachable = "!!!! Error with accessing language data from Borvane website.";
const QString kFormat = "!!!! Error with fileListString format.";

class LanguageIndexFetch : public PreferencesFixture {
  protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        // Every fetch goes to the local server, whose routes each test sets before pressing Add.
        controller->setLanguageDataSource(LanguageDataSource::breakSeparatedAt(server.url()));
        // A time only a hang reaches; the cases of a server that never ends
        // its answer set a short one.
        controller->setIndexFetchLimits(
            {.time = std::chrono::milliseconds(testsupport::kHangMs), .bytes = 4096});
        openWindow();
        // Connected only after openWindow, so busySteps and cursorSteps hold just the steps of
        // fetches the test starts, such as true then false for one press.
        QObject::connect(controller.get(),
                         &SCPreferencesController::isDownloadingAvailableLangChanged,
                         [this](bool busy) {
                             busySteps.append(busy);
                             cursorSteps.append(QGuiApplication::overrideCursor() != nullptr);
                         });
    }
    void pressAdd() {
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("addLanguageButton"),
                          Qt::LeftButton);
    }
    bool popoverShown() const {
        // The popover pointer is checked first, as it can be null.
        return controller->languageListPopover() && controller->languageListPopover()->isShown();
    }

    LocalHttpServer server;
    QList<bool> busySteps;
    QList<bool> cursorSteps;  // whether a busy cursor showed at each step
};

TEST_F(LanguageIndexFetch, OffersTheIndexGroupedByLanguage) {
    // Of these entries the test expects only "aaa" and "bbb" to be offered. The entries holding
    // "/", a leading dot or a line break are dropped, and so is filesIndex.php. The repeated
    // "bbb.traineddata" counts once, and "aaa.user-words" is grouped with "aaa.traineddata" under
    // "aaa".
    server.route("/tesseract/filesIndex.php",
                 {.body = "\naaa.traineddata<br>bbb.traineddata<br>aaa.user-words<br>"
                          "../up.traineddata<br>.hidden.traineddata<br>a/b.traineddata<br>x\n..<br>"
                          "bbb.traineddata<br>filesIndex.php\n"});
    AlertAnswerer alerts;

    pressAdd();

    EXPECT_TRUE(alerts.seen.isEmpty());
    EXPECT_TRUE(popoverShown());
    EXPECT_EQ(controller->languagePopoverDownloadRemoveButton()->text(), "Download");
    EXPECT_EQ(controller->popoverMainButtonTitle(), "Download");
    EXPECT_EQ(controller->tesseractLanguagesList(), (QStringList{"aaa", "bbb"}));
    EXPECT_EQ(controller->tesseractLanguagesDictionaryArray()->value("aaa"),
              (QStringList{"aaa.traineddata", "aaa.user-words"}));
    EXPECT_EQ(controller->tesseractLanguagesDictionaryArray()->value("bbb"),
              QStringList{"bbb.traineddata"});
    // One press gives exactly one busy step each way, and the busy cursor is set while the flag is
    // true and gone once it is false.
    EXPECT_EQ(busySteps, (QList<bool>{true, false}));
    EXPECT_EQ(cursorSteps, (QList<bool>{true, false}));
    EXPECT_EQ(server.requestedPaths(), QStringList{"/tesseract/filesIndex.php"});

    // Pressing again fetches again and starts from scratch.
    server.route("/tesseract/filesIndex.php", {.body = "ccc.traineddata<br>"});
    pressAdd();
    EXPECT_EQ(controller->tesseractLanguagesList(), QStringList{"ccc"});
    EXPECT_EQ(controller->tesseractLanguagesDictionaryArray()->keys(), QStringList{"ccc"});
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(LanguageIndexFetch, AnIndexThatCannotBeHadGivesTheAlert) {
    // 5000 bytes plus the break is past the 4096-byte limit set for every case, so the fetch must
    // stop on size.
    const QByteArray oversize = QByteArray(5000, 'a') + "<br>";
    const struct {
        const char* name;
        Route route;
        bool closedPort;
        QString log;
    } cases[] = {
        {"not found, with breaks", {.body = "a.b<br>c.d", .status = 404}, false, kUnreachable},
        {"server error", {.body = "a.b<br>", .status = 500}, false, kUnreachable},
        {"silent", {.held = true}, false, kUnreachable},  // never released
        {"a trickle", {Answer::Trickle, "a<br>"}, false, kUnreachable},
        {"connection closed", {Answer::Close}, false, kUnreachable},
        {"closed port", {}, true, kUnreachable},
        {"too big", {.body = oversize}, false, kUnreachable},
        {"too big, no length",
         {Answer::Unmeasured, QByteArray(64 * 1024, 'a') + "<br>"},
         false,
         kUnreachable},
        {"not UTF-8", {.body = "fr\xE9.traineddata<br>"}, false, kUnreachable},
        {"an unknown charset",
         {.body = "a.b<br>", .contentType = "text/html; charset=x-klingon"},
         false,
         kUnreachable},
        {"no breaks", {.body = "eng.traineddata"}, false, kFormat},
        {"empty", {.body = ""}, false, kFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->setLanguageDataSource(LanguageDataSource::breakSeparatedAt(
            c.closedPort ? LocalHttpServer::refusingUrl() : server.url()));
        server.route("/tesseract/filesIndex.php", c.route);
        // A held or trickling answer never ends, so those cases get an 800 ms limit. Every other
        // case keeps kHangMs, so a fetch that runs until that limit fails the elapsed check below.
        const bool endless = c.route.held || c.route.answer == Answer::Trickle;
        controller->setIndexFetchLimits(
            {.time = std::chrono::milliseconds(endless ? 800 : testsupport::kHangMs),
             .bytes = 4096});
        busySteps.clear();
        logged.clear();
        AlertAnswerer alerts;
        QElapsedTimer clock;
        clock.start();

        pressAdd();

        // Each failure must be reached before kHangMs, the time only a hang would take.
        EXPECT_LT(clock.elapsed(), testsupport::kHangMs);
        ASSERT_EQ(alerts.seen.size(), 1);
        EXPECT_EQ(alerts.seen[0].text,
                  "Tesseract file information could not be accessed from the Borvane website.");
        EXPECT_EQ(alerts.seen[0].informativeText,
                  "Check your internet connection, or there could be issues with the website.");
        EXPECT_EQ(alerts.seen[0].icon, QMessageBox::Warning);
        EXPECT_EQ(alerts.seen[0].modality, Qt::ApplicationModal);
        // It belongs to the preferences window and comes up over it.
        EXPECT_EQ(alerts.seen[0].parent, controller->window());
        EXPECT_EQ(alerts.seen[0].buttons, QStringList{"OK"});
        EXPECT_FALSE(popoverShown());
        // The log line tells the kinds apart: answers that fail to arrive, are too big or fail to
        // decode log kUnreachable, while a body with no "<br>", including an empty one, logs
        // kFormat.
        EXPECT_EQ(logged, QStringList{c.log});
        EXPECT_EQ(busySteps, (QList<bool>{true, false}));
        // After a failure the busy flag is back off, no languages are kept and the popover label
        // is the Download one.
        EXPECT_FALSE(controller->isDownloadingAvailableLang());
        EXPECT_EQ(controller->tesseractLanguagesList(), QStringList{});
        EXPECT_EQ(controller->languagePopoverLabel(),
                  "Select the language data to download from the Borvane website.");
    }
}

TEST_F(LanguageIndexFetch, DecodesByTheDeclaredCharset) {
    // The charset value is quoted here and is still honoured, so the name comes out as "fr" plus
    // U+00E9. The same bytes with no charset fail in the loop above as not UTF-8.
    server.route("/tesseract/filesIndex.php", {.body = "fr\xE9.traineddata<br>",
                                               .contentType = "text/html; charset=\"ISO-8859-1\""});
    AlertAnswerer alerts;
    pressAdd();
    EXPECT_TRUE(alerts.seen.isEmpty());
    EXPECT_EQ(controller->tesseractLanguagesList(), QStringList{"fr\u00E9"});
}

TEST_F(LanguageIndexFetch, TheRepositoryListingForm) {
    // In the repository form the index is a JSON listing; of its entries only afr.traineddata
    // gives a language, while "LICENSE" and the "script" folder do not.
    LanguageDataSource source;
    source.form = LanguageDataSource::Form::RepositoryContents;
    source.indexURL = server.url("/contents/");
    source.fileAddress = server.url("/raw/").toString();
    controller->setLanguageDataSource(source);
    server.route("/contents/", {.body = R"([{"name": "LICENSE", "type": "file"},
                                      {"name": "afr.traineddata", "type": "file"},
                                      {"name": "script", "type": "dir"}])",
                                .contentType = "application/json; charset=utf-8"});
    AlertAnswerer alerts;
    pressAdd();
    EXPECT_EQ(controller->tesseractLanguagesList(), QStringList{"afr"});
    // fileURL appends the file name to fileAddress, so files come from "/raw/" while the index
    // came from "/contents/".
    EXPECT_EQ(source.fileURL("afr.traineddata").toString(),
              server.url("/raw/afr.traineddata").toString());
}

}  // namespace

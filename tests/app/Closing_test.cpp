// Notifications reaching every window, and the ways a window closes.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "AppFixture.h"
#include "app/AppActions.h"
#include "app/DocumentWindow.h"
#include "app/SCMainWindowController.h"
#include "app/StartWindow.h"
#include "common/NotificationTypes.h"
#include "document/DocumentFixtures.h"
#include "document/SCSubtitle.h"
#include "document/SCSubtitleLine.h"
#include "editor/SCViewControllerSRT.h"
#include "editor/SubtitleLinesTableModel.h"
#include "imagesubs/SCImageSubImporter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/StringEncoding.h"
#include "platform/TextCodec.h"
#include "support/EventLoop.h"
#include "support/FileListing.h"
#include "support/PlatformOverrides.h"

namespace {

// Hands over two lines of recognised text, as a finished OCR does.
class TwoLineImporter : public ImageSubImporter {
  public:
    // Keeps only a weak reference, so a posted line finds no document once the document is gone.
    void setParentSubtitle(const std::weak_ptr<SCSubtitle>& subtitle) override {
        parent_ = subtitle;
    }
    void cancelImport() override {}
    resultTypes importImageSubtitleURL(const QUrl&) override {
        for (int number = 0; number < 2; ++number) {
            platform::MainQueue::post([parent = parent_, number] {
                // Each post reaches the document only if it still exists when the main queue runs
                // it.
                if (const auto subtitle = parent.lock())
                    documenttest::announceImportedLine(
                        *subtitle, number, number * 2.0, number * 2.0 + 1.0,
                        "Recognised line " + QString::number(number + 1));
            });
        }
        return resultTypes::ok;
    }

  private:
    std::weak_ptr<SCSubtitle> parent_;
};

class Closing : public AppFixture {
  protected:
    // Every test starts after launch, with no document open.
    void SetUp() override {
        AppFixture::SetUp();
        startDelegate();
        delegate->applicationDidFinishLaunching();
    }
    static QPushButton* button(SCMainWindowController* controller, const char* name) {
        // Looks the button up by object name, giving null if the window has none of that name.
        return controller->window()->findChild<QPushButton*>(name);
    }
    void postError(QObject* window) {
        // Posts the initialization error with no sender and the window object under the key
        // "theWindow", which is how the delegate finds the window to close.
        platform::NotificationCenter::defaultCenter().post(
            notificationTypes(notificationTypes::subInitializationError).rawValue(), nullptr,
            {{"theWindow", QVariant::fromValue(window)}});
    }
};

TEST_F(Closing, InitializationErrorClosesOnlyTheNamedWindowWithoutAQuestion) {
    const QString file = writeFile("Film.srt", srtOfLines(2));
    auto* first = open(file);
    auto* second = open(file);
    const QPointer<SCMainWindowController> gone(first);
    postError(new QObject(first));  // not a window of any controller
    // A null window matches no controller either, so neither of these two posts closes anything.
    postError(nullptr);
    EXPECT_EQ(delegate->openWindowControllers().size(), 2);
    postError(first->window());
    // The named window closes without a question.
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_EQ(delegate->openWindowControllers(), QList{second});
    // Deferred deletes run here, and only then does the QPointer turn null.
    collect();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(second->window()->isVisible());
}

TEST_F(Closing, DialogChangesRemeasureOnlyTheirOwnDocumentsRow) {
    auto* first = open(writeFile("A.srt", srtOfLines(6)));
    auto* second = open(writeFile("B.srt", srtOfLines(6)));
    ASSERT_TRUE(waitForLines(first, 6));
    ASSERT_TRUE(waitForLines(second, 6));
    QTableView* firstTable = first->srtViewController()->subtitleTable();
    QTableView* secondTable = second->srtViewController()->subtitleTable();
    // Both documents hold the same six one-line texts, so row 3 starts at the same height in both
    // tables.
    const int before = secondTable->verticalHeader()->sectionSize(3);
    const SCSubtitleLinePtr line = first->windowSubtitle()->subtitleLinesArray().at(3);
    // Four lines of text make row 3 taller in the first table. The second table's row 3 belongs to
    // another document and keeps its height.
    line->setUnformattedTextSRT("One\nTwo\nThree\nFour");
    EXPECT_GT(firstTable->verticalHeader()->sectionSize(3), before);
    EXPECT_EQ(secondTable->verticalHeader()->sectionSize(3), before);
    // The row is the line's, not its number: a line renumbered stays found.
    const SCSubtitleLinePtr moved = second->windowSubtitle()->subtitleLinesArray().at(1);
    // The line at index 1 is given user number 40, yet its row 1 is still the one that grows.
    moved->setUserIndex(40);
    moved->setUnformattedTextSRT("A\nB\nC");
    EXPECT_GT(secondTable->verticalHeader()->sectionSize(1), before);
    // Other names reach the handler and leave the row as it is; the dialog's
    // own name measures it again.
    QHeaderView* rows = firstTable->verticalHeader();
    const int measured = rows->sectionSize(3);
    // Forced to 5 pixels so that any measuring shows: timeChanged leaves 5, and dialogChanged
    // restores the measured height.
    rows->resizeSection(3, 5);
    first->notificationHub({"timeChanged", line.get(), {{"rowIndex", 3}}});
    EXPECT_EQ(rows->sectionSize(3), 5);
    first->notificationHub(
        {notificationTypes(notificationTypes::dialogChanged).rawValue(), line.get(), {}});
    EXPECT_EQ(rows->sectionSize(3), measured);
}

TEST_F(Closing, TheUserIsAskedAndCancelKeepsTheWindow) {
    auto* controller = open(writeFile("Film.srt", srtOfLines(1)));
    ASSERT_TRUE(waitForLines(controller, 1));
    // The typed edit is what makes the close ask.
    typeIntoDialogCell(controller, 0, " edited");
    // answerDuring clicks Cancel inside the modal loop that close() opens.
    const auto cancelled = answerDuring("Cancel", [&] { controller->window()->close(); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->text, "Are you sure that you want to close the window?");
    EXPECT_EQ(cancelled->informativeText, "All unsaved work will be lost.");
    EXPECT_EQ(cancelled->buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(cancelled->modality, Qt::ApplicationModal);
    EXPECT_EQ(delegate->openWindowControllers(), QList{controller});
    EXPECT_TRUE(controller->window()->isVisible());

    // With OK the window goes, and with no document left the start window shows again.
    const auto confirmed = answerDuring("OK", [&] { controller->window()->close(); });
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    EXPECT_TRUE(delegate->startWindow()->isVisible());
}

TEST_F(Closing, TheCloseKeyClosesTheActiveWindowOnly) {
    auto* first = open(writeFile("A.srt", srtOfLines(1)));
    auto* second = open(writeFile("B.srt", srtOfLines(1)));
    ASSERT_TRUE(waitForLines(second, 1));
    typeIntoDialogCell(second, 0, " edited");
    // Ctrl+W goes to the active window, so the second window is made active and checked before the
    // key is sent.
    QApplication::setActiveWindow(second->window());
    ASSERT_EQ(QApplication::activeWindow(), second->window());
    const auto asked = answerDuring(
        "OK", [&] { QTest::keyClick(second->window(), Qt::Key_W, Qt::ControlModifier); });
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, "Are you sure that you want to close the window?");
    // Only the edited second window is gone; the untouched first stays open.
    EXPECT_EQ(delegate->openWindowControllers(), QList{first});
    EXPECT_TRUE(first->window()->isVisible());
}

TEST_F(Closing, CancelAsksFirstWhenTheDocumentChangedSinceItWasOpenedOrExported) {
    auto* controller = open(writeFile("Film.srt", srtOfLines(2)));
    ASSERT_TRUE(waitForLines(controller, 2));
    const SCSubtitleLinePtr line = controller->windowSubtitle()->subtitleLinesArray().at(1);
    typeIntoDialogCell(controller, 1, " edited");
    // Typing through the cell changes the line's own text, which is checked before any close.
    ASSERT_EQ(line->unformattedTextSRT(), "Line 2 edited");

    const auto cancelled = answerDuring(
        "Cancel", [&] { QTest::mouseClick(button(controller, "cancelButton"), Qt::LeftButton); });
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->text, "Are you sure that you want to close the window?");
    EXPECT_EQ(cancelled->informativeText, "All unsaved work will be lost.");
    EXPECT_EQ(cancelled->buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(delegate->openWindowControllers(), QList{controller});
    EXPECT_TRUE(controller->window()->isVisible());
    // Cancel in the question keeps the edit as well as the window.
    EXPECT_EQ(line->unformattedTextSRT(), "Line 2 edited");

    // Exported to disk, the edit is kept: Cancel closes at once.
    panels->saveAnswers.push_back(path("Film.export.srt"));
    QTest::mouseClick(button(controller, "exportButton"), Qt::LeftButton);
    ASSERT_TRUE(readFile(path("Film.export.srt")).contains("Line 2 edited"));
    const QPointer<SCMainWindowController> gone(controller);
    const auto asked = answerDuring(
        "Cancel", [&] { QTest::mouseClick(button(controller, "cancelButton"), Qt::LeftButton); });
    // No question was asked: answerDuring gives none when no modal box opened.
    EXPECT_FALSE(asked);
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    collect();
    EXPECT_FALSE(gone);
}

TEST_F(Closing, AnUntouchedOrRestoredDocumentClosesAtOnceAnEditAfterExportAsks) {
    struct Case {
        const char* what;
        QString keys;  // typed at the end of line 1; Backspace as "\b"
        bool exportFirst;
        bool asked;
    };
    // Typing "!" and then Backspace brings the text back to what was opened, so no question is
    // asked. An export counts as saved, but an edit after it asks again.
    const Case cases[] = {
        {"untouched", "", false, false},
        {"edited", "!", false, true},
        {"edited and typed back", "!\b", false, false},
        {"edited after an export", "!", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* controller = open(writeFile("Film.srt", srtOfLines(2)));
        ASSERT_TRUE(waitForLines(controller, 2));
        if (c.exportFirst) {
            panels->saveAnswers.push_back(path("Film.export.srt"));
            QTest::mouseClick(button(controller, "exportButton"), Qt::LeftButton);
        }
        // With empty keys the cell is not touched at all.
        if (!c.keys.isEmpty()) typeIntoDialogCell(controller, 0, c.keys);
        const auto asked = answerDuring(
            "OK", [&] { QTest::mouseClick(button(controller, "cancelButton"), Qt::LeftButton); });
        EXPECT_EQ(asked.has_value(), c.asked);
        EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
        collect();
    }
}

TEST_F(Closing, ProgramClosesCancelTheImportAndNeverAsk) {
    auto* controller = open(writeFile("Film.srt", srtOfLines(1)));
    auto importer = std::make_shared<FakeImporter>();
    controller->windowSubtitle()->setImageSubImporter(importer);
    const QPointer<SCMainWindowController> gone(controller);
    // Calls the controller's cancel directly rather than by click. The importer is told to stop
    // exactly once, and no question is shown.
    controller->cancelButton();
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_EQ(importer->cancels, 1);
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    collect();
    EXPECT_FALSE(gone);
}

TEST_F(Closing, QuitAsksForEachChangedWindowAndCancelStopsIt) {
    const QString file = writeFile("Film.srt", srtOfLines(1));
    // Three windows on one file: the first two get edits, and the third is left untouched.
    for (const QString& keys : {QString(" one"), QString(" two"), QString()}) {
        auto* controller = open(file);
        ASSERT_TRUE(waitForLines(controller, 1));
        if (!keys.isEmpty()) typeIntoDialogCell(controller, 0, keys);
    }
    bool terminated = false;
    QObject::connect(delegate.get(), &AppDelegate::terminateRequested, [&] { terminated = true; });
    // Cancel on the first question stops the whole quit: terminateRequested is not emitted and all
    // three windows stay.
    answerDuring("Cancel", [&] { delegate->actions()->quitAction()->trigger(); });
    EXPECT_FALSE(terminated);
    EXPECT_EQ(delegate->openWindowControllers().size(), 3);
    int asked = 0;
    QTimer timer;
    // Clicks the first button, OK, of every modal box that appears, and counts the boxes.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++asked;
            box->buttons().first()->click();
        }
    });
    timer.start(20);
    delegate->actions()->toolTipsAction()->trigger();
    delegate->actions()->quitAction()->trigger();
    EXPECT_EQ(asked, 2);  // not for the untouched window
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    // Quitting writes no preferences: only the preferences window saves.
    EXPECT_FALSE(store->value("preferencePanelDictionary").isValid());
    EXPECT_FALSE(store->value("guiSettingsDictionary").isValid());
}

// A picture document's text comes from minutes of OCR and is kept nowhere
// else: until it has been exported, every way of closing asks.
TEST_F(Closing, APictureDocumentAsksOnEveryCloseUntilItsTextIsExported) {
    // Through SCSubtitle's factory setter, every picture document opened in this test gets a
    // TwoLineImporter.
    testsupport::ScopedOverride<ImageSubImporter::Factory> importer(
        &SCSubtitle::setImageSubImporterFactory,
        [] { return std::make_shared<TwoLineImporter>(); });
    struct Way {
        const char* what;
        std::function<void(SCMainWindowController*)> close;
    };
    // Quit goes through the delegate's action rather than the window, and is answered the same way
    // as the other three.
    const Way ways[] = {
        {"Cancel",
         [](SCMainWindowController* c) {
             QTest::mouseClick(button(c, "cancelButton"), Qt::LeftButton);
         }},
        {"the close box", [](SCMainWindowController* c) { c->window()->close(); }},
        {"Ctrl+W",
         [](SCMainWindowController* c) {
             QApplication::setActiveWindow(c->window());
             QTest::keyClick(c->window(), Qt::Key_W, Qt::ControlModifier);
         }},
        {"Quit", [this](SCMainWindowController*) { delegate->actions()->quitAction()->trigger(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // The importer ignores the file's bytes; only its two posted lines fill the document.
        auto* controller = open(writeFile("Film.sup", "PG"));
        ASSERT_TRUE(waitForLines(controller, 2));
        // The close is tried only after the document no longer reports initializing, so the lines
        // are fully in.
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return !controller->windowSubtitle()->isInitializing(); }));
        const auto asked = answerDuring("Cancel", [&] { way.close(controller); });
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->text, "Are you sure that you want to close the window?");
        // Cancel keeps this window open, whichever way the close came.
        EXPECT_EQ(delegate->openWindowControllers(), QList{controller});

        // Exported to disk, the text is safe: Cancel closes at once.
        panels->saveAnswers.push_back(path("Film.export.srt"));
        QTest::mouseClick(button(controller, "exportButton"), Qt::LeftButton);
        // The exported file holds the recognised text, so the export wrote the OCR lines.
        ASSERT_TRUE(readFile(path("Film.export.srt")).contains("Recognised line 2"));
        const auto again = answerDuring(
            "OK", [&] { QTest::mouseClick(button(controller, "cancelButton"), Qt::LeftButton); });
        // After the export, Cancel closes with no question, so OK is never clicked.
        EXPECT_FALSE(again);
        EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
        collect();
    }
}

// The open tries encodings until one reads the file; what the user is first
// shown is the document as that one read it, and closing it untouched asks
// nothing. Building the text to compare logs nothing either.
TEST_F(Closing, AnUntouchedFileClosesAtOnceWhicheverEncodingReadIt) {
    // Sets importEncoding in the stored panel dictionary. The lambda dereferences the optional, so
    // the dictionary must already exist.
    const auto setImportEncoding = [this](const QString& name) {
        delegate->appPreferences()->modifyPreferencePanelDictionary(
            [&](std::optional<QVariantMap>& panel) { panel->insert("importEncoding", name); });
    };
    // Encodes the SRT text in the given ICU form. The dereference expects the encoding to succeed.
    const auto utf16 = [](const QByteArray& text, const char* form) {
        return *platform::TextCodec::encode(
            QString::fromUtf8(text),
            platform::StringEncoding(platform::StringEncoding::Backend::Icu, form, 0));
    };
    struct Case {
        const char* what;
        QString file;
        QByteArray bytes;
        QString importEncoding;
    } cases[] = {
        {"UTF-16 without a mark, single-byte default", "Film.srt", utf16(srtOfLines(3), "UTF-16LE"),
         "WindowsLatin1"},
        {"UTF-16 without a mark, UTF-8 default", "Film.srt", utf16(srtOfLines(3), "UTF-16LE"),
         "UTF8"},
        {"UTF-16 big-endian without a mark", "Film.srt", utf16(srtOfLines(3), "UTF-16BE"),
         "WindowsLatin1"},
        {"first read", "Film.srt", srtOfLines(3), "UTF8"},
        // Commas in its style and event fields are written as ";".
        {"ASS with commas in its fields", "Film.ass",
         readFile(QUILLMAR_FIXTURES "/document/name-last.ass"), "UTF8"},
    };
    // Each case sets the import encoding first, then opens its bytes with a fresh log capture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setImportEncoding(c.importEncoding);
        // The capture starts before the open, so anything logged while reading, comparing or
        // closing is seen.
        testsupport::ScopedLogCapture log;
        auto* controller = open(writeFile(c.file, c.bytes));
        ASSERT_TRUE(testsupport::spinUntil([&] {
            return !controller->windowSubtitle()->subtitleLinesArray().isEmpty() &&
                   !controller->windowSubtitle()->isInitializing();
        }));
        // Queued main-thread work is drained before the close and again after it, so its log lines
        // land inside the capture.
        drain();
        const auto asked = answerDuring(
            "OK", [&] { QTest::mouseClick(button(controller, "cancelButton"), Qt::LeftButton); });
        EXPECT_FALSE(asked);
        EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
        drain();
        // No "ASS export" line may appear: comparing the document with its opening builds text but
        // writes no file.
        EXPECT_FALSE(log.entries().join('\n').contains("ASS export"))
            << log.entries().join('\n').toStdString();
        collect();
    }
}

// Only an export that writes a file says that it wrote commas as ";".
TEST_F(Closing, OnlyAWrittenExportLogsItsReplacedCommas) {
    testsupport::ScopedLogCapture log;
    auto* controller =
        open(writeFile("Film.ass", readFile(QUILLMAR_FIXTURES "/document/name-last.ass")));
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return !controller->windowSubtitle()->subtitleLinesArray().isEmpty() &&
               !controller->windowSubtitle()->isInitializing();
    }));
    // The "!" makes each close ask, which runs the comparison.
    typeIntoDialogCell(controller, 0, "!");
    // Each close asks, and so compares the document with its opening.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(answerDuring("Cancel", [&] { controller->window()->close(); }));
    drain();
    // Two comparisons, and still no such line.
    EXPECT_FALSE(log.entries().join('\n').contains("ASS export"));
    panels->saveAnswers.push_back(path("Film.export.ass"));
    QTest::mouseClick(button(controller, "exportButton"), Qt::LeftButton);
    drain();
    // Exactly one line, for the one export that wrote a file.
    EXPECT_EQ(log.entries().filter("ASS export").size(), 1)
        << log.entries().join('\n').toStdString();
}

// The real importer, its read of the subtitle file held until the test lets
// it go, as a network file system that no longer answers holds it.
class ClosingDuringAHeldImport : public Closing {
  protected:
    void adjustOptions(AppDelegate::Options& options) override {
        // Every importer the delegate makes gets a file reader that sets held and then blocks its
        // thread until release. It then returns none, as a failed read.
        options.importerFactory = [this] {
            auto importer = SCImageSubImporter::create();
            importer->setFileReader([this](const QUrl&) -> std::optional<QByteArray> {
                held = true;
                released.wait();
                return std::nullopt;
            });
            return std::static_pointer_cast<ImageSubImporter>(importer);
        };
    }
    void SetUp() override {
        Closing::SetUp();
        // Creates an empty file at its second argument, so the import leaves one temporary video
        // in tmp.
        writeScript("resources/mkvtoolnix/mkvmerge", ": > \"$2\"");
    }
    void TearDown() override {
        // Released before the base teardown drops the delegate, so no import thread is left
        // blocked in the reader.
        release();
        Closing::TearDown();
    }
    void release() {
        // exchange lets release be called from the test, the watch thread and TearDown. Only the
        // first call sets the promise, which would throw if set twice.
        if (!isReleased.exchange(true)) gate.set_value();
    }
    QStringList temporaryVideos() const {
        // The import's temporary videos are the files under tmp named "tempVideoForSubURL."
        // followed by anything.
        return testsupport::filesBelow(path("tmp"), "^tempVideoForSubURL\\.");
    }

    std::promise<void> gate;
    // A shared future, so every reader can wait on the same gate. It is initialised after gate,
    // which is declared first.
    std::shared_future<void> released = gate.get_future().share();
    std::atomic<bool> isReleased{false};
    // held is written on the import's thread and read by the test.
    std::atomic<bool> held{false};
};

// Closing the window by its Cancel button waits for nothing: the window and
// its controller go at once, while the import, told to stop, ends off the
// main thread once its read returns, with the document it still uses, and
// then leaves no file.
TEST_F(ClosingDuringAHeldImport, TheWindowGoesAtOnceAndTheImportEndsOffTheMainThread) {
    auto* controller = open(writeFile("Film.sup", "never read"));
    // The import is now blocked in its read, with one temporary video already written by the
    // script.
    ASSERT_TRUE(testsupport::spinUntil([&] { return held.load(); }));
    ASSERT_EQ(temporaryVideos().size(), 1);
    const std::weak_ptr<SCSubtitle> document = controller->windowSubtitle();
    const QPointer<SCMainWindowController> gone(controller);
    // A close that waits for the read is let go once a hang would have shown.
    std::promise<void> closed;
    std::atomic<bool> letGoByTheWatch{false};
    // The watch releases the read itself if the click has not returned within kHangMs.
    // letGoByTheWatch then records that the close waited for the read.
    std::thread watch([this, &letGoByTheWatch, done = closed.get_future()] {
        if (done.wait_for(std::chrono::milliseconds(testsupport::kHangMs)) ==
            std::future_status::ready)
            return;
        letGoByTheWatch = true;
        release();
    });
    QTest::mouseClick(button(controller, "cancelButton"), Qt::LeftButton);
    // Signalled as soon as the click returns, so the watch ends at once when the close did not
    // block.
    closed.set_value();
    watch.join();
    EXPECT_FALSE(letGoByTheWatch);
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_TRUE(delegate->openWindowControllers().isEmpty());
    collect();
    EXPECT_FALSE(gone);
    // The held import still has its document.
    EXPECT_FALSE(document.expired());
    release();
    // Once released, the test expects the import to end off the main thread, letting the document
    // go and removing its temporary video.
    EXPECT_TRUE(testsupport::spinUntil([&] { return document.expired(); }));
    EXPECT_TRUE(testsupport::spinUntil([&] { return temporaryVideos().isEmpty(); }))
        << temporaryVideos().join(", ").toStdString();
}

TEST_F(Closing, ClosingTheStartWindowQuits) {
    bool terminated = false;
    QObject::connect(delegate.get(), &AppDelegate::terminateRequested, [&] { terminated = true; });
    ASSERT_TRUE(delegate->startWindow());
    // With no document open, closing the start window emits terminateRequested.
    delegate->startWindow()->close();
    EXPECT_TRUE(terminated);
}

}  // namespace

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <future>

#include "PreferencesFixture.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "support/HangingTool.h"
#include "support/ScratchFiles.h"
#include "tools/InMemoryPreferenceStore.h"

namespace {

const QString kSettingUp = QStringLiteral(
    "The OCR support folder is being set up. The installed languages appear once it is ready; "
    "the characters below are saved then.");

// Lets the set-up's unzip start once the test opens it, or once it goes (a
// failed assertion leaves no set-up waiting for ever).
class StartGate {
  public:
    ~StartGate() { open(); }
    void open() {
        if (opened_) return;
        opened_ = true;
        promise_.set_value();
    }
    std::shared_future<void> opened() const { return future_; }

  private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    bool opened_ = false;
};

// A first start whose OCR support folder still lacks its language data: the
// start's look at the languages sets it up with the given stand-in for
// unzip, and the user opens Preferences meanwhile. Given a gate, the set-up
// runs its unzip (and the unzip's limit counts) only once the gate is open.
class PreferencesWhileSettingUp : public PreferencesFixture {
  protected:
    void firstStart(const QString& unzip, std::chrono::milliseconds limit,
                    std::shared_future<void> mayStart = {}) {
        ASSERT_TRUE(QDir(tessdata()).removeRecursively());
        writeFile(path("resources/tesseract304.zip"), "an archive");
        preferences = std::make_shared<SCPreferences>(std::make_shared<InMemoryPreferenceStore>());
        installed->set(preferences);
        preferences->loadPreferencesFromDefaults();
        preferences->setSupportToolTimeLimit(limit);
        preferences->setCommandRunner([this, unzip, mayStart](const QString&,
                                                              const QStringList& options,
                                                              const ToolRunLimits& limits) {
            ++unzipRuns;
            if (mayStart.valid()) mayStart.wait();
            return runToolProcess(unzip, options, {}, limits);
        });
        makeController();
        controller->intializeAfterPreferencesLoaded();
    }

    template <typename T>
    T* control(const char* name) {
        T* found = controller->window()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString statusShown() {
        auto* status = control<QLabel>("languageListStatus");
        return status->isVisible() ? status->text() : QString();
    }
    // The text under the list stands whole in the window: as tall as its
    // wrapped lines need, and inside the window.
    void expectStatusHasRoom() {
        auto* status = control<QLabel>("languageListStatus");
        testsupport::drainMainQueue();
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
        const QRect inWindow(status->mapTo(controller->window(), QPoint()), status->size());
        EXPECT_TRUE(controller->window()->rect().contains(inWindow));
    }
    void clickButton(const char* name) {
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
    }

    std::atomic<int> unzipRuns = 0;
};

// Opened twice while the set-up waits for its unzip, the window says the
// folder is being set up, and no second set-up with its own unzip is queued.
// The unzip starts only then: it hangs and is ended at its limit (set short
// only here, where it never ends by itself); the window then says why,
// whole, and an opening after it tries nothing more: the next start does.
TEST_F(PreferencesWhileSettingUp, OpenedTwiceWhileTheUnzipHangsOneSetUpRuns) {
    testsupport::HangingTool unzip(path("hanging/unzip"));
    StartGate unzipMayStart;
    firstStart(unzip.path(), std::chrono::milliseconds(3000), unzipMayStart.opened());
    ASSERT_TRUE(testsupport::spinUntil([&] { return unzipRuns == 1; }));

    for (int opening = 1; opening <= 2; ++opening) {
        controller->openPreferencesPanel();
        EXPECT_EQ(statusShown(), kSettingUp) << "opening " << opening;
        expectStatusHasRoom();
        EXPECT_EQ(control<QComboBox>("tesseractLanguagePopUp")->count(), 0);
        clickButton("cancelPreferencesButton");
        EXPECT_FALSE(controller->window()->isVisible());
    }
    unzipMayStart.open();
    ASSERT_TRUE(languagesListed());
    EXPECT_TRUE(unzip.started());

    controller->openPreferencesPanel();
    ASSERT_TRUE(languagesListed());
    EXPECT_EQ(unzipRuns, 1);
    EXPECT_EQ(statusShown(), "The OCR support folder \"" + path("data/Borvane/tesseract304") +
                                 "\" could not be completed: unzip did not finish within 3 "
                                 "seconds.");
    expectStatusHasRoom();
    clickButton("cancelPreferencesButton");
}

// The exclusions confirmed while the folder is being set up are in use at
// once, shown again on the next opening, and written once the folder is in
// place; OK tells of no failure.
TEST_F(PreferencesWhileSettingUp, ExclusionsTypedMeanwhileAreWrittenOnceItIsSetUp) {
    // Unpacks the language data once the test opens its gate.
    const QString gate = path("gate");
    const QString started = path("unzip.started");
    const QString unzip =
        testsupport::ScratchFiles(scratch.path())
            .writeScript("gated/unzip", "touch '" + QFile::encodeName(started) +
                                            "'\nwhile [ ! -e '" + QFile::encodeName(gate) +
                                            "' ]; do sleep 0.05; done\n"
                                            "mkdir -p \"$5/tesseract304/tessdata/configs\"\n"
                                            ": > \"$5/tesseract304/tessdata/eng.traineddata\"\n");
    struct OpenAtEnd {
        QString gate;
        ~OpenAtEnd() { QFile(gate).open(QIODevice::WriteOnly); }
    } openAtEnd{gate};
    firstStart(unzip, std::chrono::milliseconds(testsupport::kHangMs * 10));
    ASSERT_TRUE(testsupport::spinUntil([&] { return QFileInfo::exists(started); }));

    controller->openPreferencesPanel();
    EXPECT_EQ(statusShown(), kSettingUp);
    QTest::keyClicks(control<QLineEdit>("tessExclusionField"), "|~");
    clickButton("okPreferencesButton");
    ASSERT_TRUE(saveEnded());
    testsupport::drainMainQueue();
    EXPECT_EQ(controller->window()->findChild<QMessageBox*>(), nullptr);
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(preferences->unsavedOcrExclusions(), "|~");

    controller->openPreferencesPanel();
    EXPECT_EQ(control<QLineEdit>("tessExclusionField")->text(), "|~");
    clickButton("cancelPreferencesButton");

    ASSERT_TRUE(QFile(gate).open(QIODevice::WriteOnly));
    const QString file = tessdata() + "/configs/exclusions";
    const auto written = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    EXPECT_TRUE(testsupport::spinUntil([&] { return written() == "tessedit_char_blacklist |~"; }))
        << written().toStdString();
    ASSERT_TRUE(languagesListed());
    testsupport::drainMainQueue();
    EXPECT_EQ(preferences->unsavedOcrExclusions(), std::nullopt);
    EXPECT_EQ(unzipRuns, 1);

    controller->openPreferencesPanel();
    ASSERT_TRUE(languagesListed());
    EXPECT_EQ(statusShown(), QString());
    EXPECT_EQ(control<QComboBox>("tesseractLanguagePopUp")->currentText(), "eng");
    EXPECT_EQ(control<QLineEdit>("tessExclusionField")->text(), "|~");
    clickButton("cancelPreferencesButton");
}

}  // namespace

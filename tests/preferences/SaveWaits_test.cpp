// Preferences OK meeting another Quillmar's save of the same files, with
// real processes holding the locks: the window never waits for them, the end
// of the program cuts the wait short, one bound covers the whole OK, saves
// at one moment do not fail for one another, and a lock that cannot be had
// for a reason of its own is told at once.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <utime.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <ctime>
#include <vector>

#include "SharedSettingsFixture.h"
#include "platform/OperationQueue.h"
#include "platform/SaveLock.h"
#include "support/ScratchFiles.h"

namespace {

using namespace std::chrono_literals;

class SaveWaits : public SharedSettingsFixture {
  protected:
    // Another Quillmar holding the locks of these files, stopped (SIGSTOP)
    // while it holds them: a save that stopped answering.
    std::unique_ptr<QProcess> stoppedHolderOf(const QStringList& files) {
        auto holder = startOther(QStringList{"--hold-lock"} + files);
        EXPECT_EQ(lineOf(*holder), "held");
        ::kill(pid_t(holder->processId()), SIGSTOP);
        return holder;
    }
    // Lets it go on, and end.
    static void release(QProcess& holder) {
        ::kill(pid_t(holder.processId()), SIGCONT);
        holder.closeWriteChannel();
        EXPECT_TRUE(endedWell(holder));
    }

    QByteArray settingsBytes() const {
        QFile in(settingsFile);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // Chooses the export encoding, types the exclusions if any, and presses
    // OK as the user does.
    void confirm(const QString& encoding, const QString& exclusions = {}) {
        openWindow();
        choose("exportEncodingPopUp", encoding);
        if (!exclusions.isEmpty())
            QTest::keyClicks(control<QLineEdit>("tessExclusionField"), exclusions);
        QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
    }

    // The sheet that tells how OK went, answered; its informative text.
    QString toldAndAnswered() {
        EXPECT_TRUE(saveEnded());
        QMessageBox* sheet = shownSheet();
        if (!sheet) return "<no sheet>";
        const QString told = sheet->informativeText();
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
        return told;
    }

    static QString unsavedValues(const QString& file, const QString& reason) {
        return "\"" + file + "\" could not be written: " + reason +
               ". The new values apply until Quillmar quits.";
    }
    static QString unsavedExclusions(const QString& file, const QString& reason) {
        return " The OCR exclusions could not be saved either: \"" + file +
               "\" could not be written: " + reason +
               ". The new list of excluded characters applies until Quillmar quits.";
    }
};

// The wait for a Quillmar that stopped in the middle of its save holds
// neither the window nor the end: the click returns at once, the window
// answers while OK waits, and the end of the program (Quit, SIGTERM:
// the work off the main thread stops and is waited for) ends the wait; the
// new values stay in use, as after a failed save, and the file as it was.
TEST_F(SaveWaits, TheWindowAndTheEndDoNotWaitForAStoppedSave) {
    SettingsPreferenceStore(settingsFile)
        .setValue("preferencePanelDictionary", QVariantMap{{"exportEncoding", "MacRoman"}});
    start();
    // Longer than a hang: only the end can end this wait in time.
    store->setLockWaitLimit(std::chrono::milliseconds(4 * testsupport::kHangMs));
    const QByteArray before = settingsBytes();
    const auto holder = stoppedHolderOf({settingsFile});

    // The save's first look at the lock that it waits for: it has begun.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(
        ::inotify_add_watch(
            watch, QFile::encodeName(platform::SaveLock::lockFileOf(settingsFile)).constData(),
            IN_OPEN),
        0);
    confirm("UTF16LE");
    pollfd looked{watch, POLLIN, 0};
    EXPECT_EQ(::poll(&looked, 1, testsupport::kHangMs), 1);
    ::close(watch);
    EXPECT_TRUE(controller->isSaving());
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(control<QPushButton>("okPreferencesButton")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("cancelPreferencesButton")->isEnabled());
    // The settings' own controls take nothing until the save has ended.
    QTest::keyClicks(control<QLineEdit>("lodestraPathField"), "/opt/L");
    EXPECT_EQ(controller->lodestraPath(), "");
    EXPECT_TRUE(control<QPushButton>("addLanguageButton")->isEnabled());

    QElapsedTimer ending;
    ending.start();
    platform::OperationQueue::stopAllAndWait();
    EXPECT_LT(ending.elapsed(), testsupport::kHangMs);
    ASSERT_TRUE(saveEnded());
    EXPECT_EQ(controller->window()->findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(panel().value("exportEncoding"), "UTF16LE");
    EXPECT_EQ(settingsBytes(), before);
    release(*holder);
}

// What is typed while OK waits would belong to no save: the settings'
// controls take no input until the save has ended, and show it, so that
// nothing typed is lost without a word. Then they take it again.
TEST_F(SaveWaits, TheFieldsTakeNoInputWhileOKWaits) {
    start();
    store->setLockWaitLimit(std::chrono::milliseconds(4 * testsupport::kHangMs));
    const auto holder = stoppedHolderOf({settingsFile});
    confirm("UTF16LE");
    ASSERT_TRUE(controller->isSaving());

    auto* field = control<QLineEdit>("lodestraPathField");
    auto* popUp = control<QComboBox>("importEncodingPopUp");
    const QString shown = popUp->currentText();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "/opt/L");
    QTest::keyClick(popUp, Qt::Key_Down);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(controller->lodestraPath(), "");
    EXPECT_EQ(popUp->currentText(), shown);
    for (const char* name :
         {"harnwickPathField", "lodestraPathField", "pellimorPathField", "tessExclusionField"})
        EXPECT_FALSE(control<QLineEdit>(name)->isEnabled()) << name;
    for (const char* name :
         {"importEncodingPopUp", "exportEncodingPopUp", "tesseractLanguagePopUp"})
        EXPECT_FALSE(control<QComboBox>(name)->isEnabled()) << name;
    EXPECT_FALSE(control<QCheckBox>("toolTipsCheckBox")->isEnabled());

    release(*holder);
    ASSERT_TRUE(saveEnded());
    EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
    EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");
    openWindow();
    EXPECT_TRUE(field->isEnabled());
    QTest::keyClicks(field, "/opt/L");
    EXPECT_EQ(controller->lodestraPath(), "/opt/L");
    control<QPushButton>("cancelPreferencesButton")->click();
}

// One OK writes up to three files; a Quillmar stopped while it holds the
// locks of two of them is waited for once, for the bound the sheet states,
// not once per file.
TEST_F(SaveWaits, OneBoundCoversTheWholeOK) {
    start();
    // A bound long enough that the window's own work, on a busy machine,
    // stays far below the second bound a wait per file would add.
    store->setLockWaitLimit(10s);
    const auto holder = stoppedHolderOf({settingsFile, exclusionsPath()});
    QElapsedTimer clock;
    clock.start();
    confirm("UTF16LE", "|l");
    const QString told = toldAndAnswered();
    // Per file it was three bounds; an upper bound that only a second wait
    // of the whole bound reaches.
    EXPECT_LT(clock.elapsed(), 2 * 10000);
    const QString busy = "another Quillmar was saving it and did not finish within 10 seconds";
    EXPECT_EQ(told, unsavedValues(settingsFile, busy) + unsavedExclusions(exclusionsPath(), busy));
    EXPECT_EQ(panel().value("exportEncoding"), "UTF16LE");
    EXPECT_EQ(preferences->unsavedOcrExclusions(), "|l");
    release(*holder);
}

// Twenty Quillmars released at one moment, each saving a value of its own:
// each takes the lock soon after the one before lets it go, so none fails
// and every value stays. Real processes, loaded and held at a gate the test
// opens for all of them at once.
TEST_F(SaveWaits, TwentyQuillmarsSavingAtOnceKeepEveryValue) {
    constexpr int kQuillmars = 20;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QFile::remove(settingsFile);
        const auto keyOf = [](int i) { return "setting" + QString::number(i); };
        const auto valueOf = [&](int i) {
            return "round " + QString::number(round) + ", Quillmar " + QString::number(i);
        };
        std::vector<std::unique_ptr<QProcess>> others;
        for (int i = 0; i < kQuillmars; ++i)
            others.push_back(startOther({"--gated", settingsFile, keyOf(i), valueOf(i)}));
        for (const auto& other : others) ASSERT_EQ(lineOf(*other), "loaded");
        for (const auto& other : others) {
            other->write("go\n");
            ASSERT_TRUE(other->waitForBytesWritten(testsupport::kHangMs));
        }
        int failed = 0;
        for (const auto& other : others)
            if (!endedWell(*other)) ++failed;
        EXPECT_EQ(failed, 0);
        const QVariantMap saved = stored();
        QStringList lost;
        for (int i = 0; i < kQuillmars; ++i)
            if (saved.value(keyOf(i)) != valueOf(i)) lost.append(keyOf(i));
        EXPECT_EQ(lost, QStringList());
    }
    EXPECT_FALSE(QFileInfo::exists(platform::SaveLock::lockFileOf(settingsFile)));
}

// A live Quillmar that has held the lock for over a minute is stuck: its
// lock is not taken over (two saves would write at once); OK says at once
// which process holds it, so that the user can end it.
TEST_F(SaveWaits, ALockHeldForOverAMinuteNamesItsProcess) {
    start();
    const auto holder = stoppedHolderOf({settingsFile});
    const QString lock = platform::SaveLock::lockFileOf(settingsFile);
    const std::time_t twoMinutesAgo = std::time(nullptr) - 120;
    const utimbuf times{twoMinutesAgo, twoMinutesAgo};
    ASSERT_EQ(::utime(QFile::encodeName(lock).constData(), &times), 0);
    const QByteArray before = settingsBytes();

    confirm("UTF16LE");
    EXPECT_EQ(toldAndAnswered(),
              unsavedValues(settingsFile,
                            "another Quillmar, process " + QString::number(holder->processId()) +
                                " (preferences_save_program), has held its lock for over a "
                                "minute: it may have stopped answering, and ending it lets the "
                                "save go on"));
    EXPECT_TRUE(QFileInfo::exists(lock));
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(panel().value("exportEncoding"), "UTF16LE");
    release(*holder);
}

// Anything but a lock file where a lock goes is told at once as what it is,
// with its path and the system's word; it stays where it is.
TEST_F(SaveWaits, AnythingButAFileInTheLocksPlaceIsToldAtOnce) {
    const testsupport::ScratchFiles files(scratch.path());
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        QString kind;
    } cases[] = {
        {"folder", [](const QString& at) { QDir().mkpath(at); },
         "a folder, not a file: Is a directory"},
        {"named pipe", [&](const QString& at) { files.makePipe(at); },
         "a named pipe, not a file: No such device or address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("config")).removeRecursively();
        QDir().mkpath(QFileInfo(settingsFile).absolutePath());
        start();
        const QString settingsLock = platform::SaveLock::lockFileOf(settingsFile);
        const QString exclusionsLock = platform::SaveLock::lockFileOf(exclusionsPath());
        c.make(settingsLock);
        c.make(exclusionsLock);
        confirm("UTF16LE", "|l");
        EXPECT_EQ(toldAndAnswered(),
                  unsavedValues(settingsFile, "its lock \"" + settingsLock + "\" is " + c.kind) +
                      unsavedExclusions(exclusionsPath(),
                                        "its lock \"" + exclusionsLock + "\" is " + c.kind));
        EXPECT_FALSE(QFileInfo(settingsLock).isFile());
        EXPECT_TRUE(QFileInfo::exists(settingsLock));
        QFile::remove(exclusionsLock);
        QDir().rmdir(exclusionsLock);
        QFile::remove(exclusionsPath());
    }
}

}  // namespace

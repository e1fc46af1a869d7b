#include <sys/stat.h>
#include <utime.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "SharedSettingsFixture.h"
#include "platform/SaveLock.h"
#include "preferences/ExclusionsFile.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

// Two Quillmars on one settings folder (SharedSettingsFixture).
class SharedSettings : public SharedSettingsFixture {};

bool savedByAnotherObject(const QString& file, const QString& key, const QString& value) {
    SCPreferences other(std::make_shared<SettingsPreferenceStore>(file));
    other.loadPreferencesFromDefaults();
    other.modifyPreferencePanelDictionary(
        [&](std::optional<QVariantMap>& panel) { panel->insert(key, value); });
    return !other.savePreferencesToDefaults();
}

bool savedByAnotherProcess(const QString& file, const QString& key, const QString& value) {
    QProcess other;
    other.start(QUILLMAR_SAVE_PREFERENCE_PROGRAM, {file, key, value});
    // A bound that only a hang reaches.
    if (!other.waitForFinished(120'000)) return false;
    EXPECT_EQ(other.readAllStandardError(), QByteArray());
    return other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
}

TEST_F(SharedSettings, OKKeepsWhatAnotherQuillmarSaved) {
    const struct {
        const char* name;
        std::function<bool(const QString&, const QString&, const QString&)> save;
    } others[] = {
        {"another preferences object", savedByAnotherObject},
        {"another process", savedByAnotherProcess},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const auto otherSaves = [&](const QString& key, const QString& value) {
            return other.save(settingsFile, key, value);
        };

        // Saved before this one's window opens: it shows the stored value.
        QDir(path("config")).removeRecursively();
        start();
        ASSERT_TRUE(otherSaves("exportEncoding", "UTF16LE"));
        openWindow();
        EXPECT_EQ(control<QComboBox>("exportEncodingPopUp")->currentText(), "UTF16LE");
        QTest::keyClick(control<QCheckBox>("toolTipsCheckBox"), Qt::Key_Space);
        control<QPushButton>("okPreferencesButton")->click();
        ASSERT_TRUE(saveEnded());
        ASSERT_FALSE(controller->window()->isVisible());
        EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");
        EXPECT_EQ(stored().value("showToolTipsFlag"), false);

        // Saved while this one's window is open: only what the user changed
        // there goes over it, the choice made there wins over the other's.
        QDir(path("config")).removeRecursively();
        start();
        openWindow();
        ASSERT_TRUE(otherSaves("exportEncoding", "UTF16LE"));
        ASSERT_TRUE(otherSaves("importEncoding", "MacRoman"));
        QTest::keyClick(control<QCheckBox>("toolTipsCheckBox"), Qt::Key_Space);
        choose("importEncodingPopUp", "WindowsLatin1");
        control<QPushButton>("okPreferencesButton")->click();
        ASSERT_TRUE(saveEnded());
        ASSERT_FALSE(controller->window()->isVisible());
        EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");
        EXPECT_EQ(stored().value("importEncoding"), "WindowsLatin1");
        EXPECT_EQ(stored().value("showToolTipsFlag"), false);
        EXPECT_EQ(panel().value("exportEncoding"), "UTF16LE");

        // Opened again, the window shows what is stored.
        openWindow();
        EXPECT_EQ(control<QComboBox>("exportEncodingPopUp")->currentText(), "UTF16LE");
        EXPECT_EQ(control<QComboBox>("importEncodingPopUp")->currentText(), "WindowsLatin1");
        EXPECT_FALSE(control<QCheckBox>("toolTipsCheckBox")->isChecked());
        control<QPushButton>("cancelPreferencesButton")->click();
    }
}

// Several Quillmars saving at one moment, each another value of a fresh
// settings file, as a session restore or a script starts them: every value
// stays. They are real processes, each loaded and then held at a gate that
// the test opens for all of them at once, round after round; half the rounds
// start without a file, half with one that holds a value of its own.
TEST_F(SharedSettings, QuillmarsSavingAtOnceKeepEveryValue) {
    const QStringList keys = {"harnwickPath", "lodestraPath", "pellimorPath"};
    QStringList lost;
    for (int round = 1; round <= 50; ++round) {
        QFile::remove(settingsFile);
        if (round % 2 == 0) {
            SettingsPreferenceStore(settingsFile)
                .setValue("preferencePanelDictionary", QVariantMap{{"exportEncoding", "MacRoman"}});
        }
        const auto valueOf = [&](const QString& key) {
            return "/round " + QString::number(round) + "/" + key;
        };
        std::vector<std::unique_ptr<QProcess>> others;
        for (const QString& key : keys)
            others.push_back(startOther({"--gated", settingsFile, key, valueOf(key)}));
        for (const auto& other : others) ASSERT_EQ(lineOf(*other), "loaded") << "round " << round;
        // Written out at once, not when each is waited for in turn.
        for (const auto& other : others) {
            other->write("go\n");
            ASSERT_TRUE(other->waitForBytesWritten(testsupport::kHangMs));
        }
        for (const auto& other : others) ASSERT_TRUE(endedWell(*other)) << "round " << round;

        const QVariantMap saved = stored();
        for (const QString& key : keys)
            if (saved.value(key) != valueOf(key)) lost.append(QString::number(round) + ": " + key);
        EXPECT_EQ(saved.value("exportEncoding"), round % 2 == 0 ? "MacRoman" : "UTF8");
        EXPECT_EQ(saved.value("showToolTipsFlag"), true);
    }
    EXPECT_EQ(lost, QStringList());
    EXPECT_FALSE(QFileInfo::exists(platform::SaveLock::lockFileOf(settingsFile)));
}

// A save waits for another Quillmar's save, within a bound. One that holds
// the lock for the whole wait has OK say so; the values apply and go out with
// the next OK once it is done. The lock of a Quillmar that was killed while
// it held it is taken over at once.
TEST_F(SharedSettings, AnotherQuillmarsSaveIsWaitedForWithinABound) {
    start();
    store->setLockWaitLimit(std::chrono::milliseconds(500));
    const auto confirm = [&](const char* popUp, const QString& encoding) {
        openWindow();
        choose(popUp, encoding);
        QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
        ASSERT_TRUE(saveEnded());
    };

    const auto holder = startOther({"--hold-lock", settingsFile});
    ASSERT_EQ(lineOf(*holder), "held");
    confirm("exportEncodingPopUp", "UTF16LE");
    QMessageBox* sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->text(), "Quillmar Could Not Save Your Preferences");
    EXPECT_EQ(sheet->informativeText(),
              "\"" + settingsFile +
                  "\" could not be written: another Quillmar was saving it and did not finish "
                  "within 0.5 seconds. The new values apply until Quillmar quits.");
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
    EXPECT_EQ(panel().value("exportEncoding"), "UTF16LE");
    EXPECT_FALSE(stored().contains("exportEncoding"));

    holder->closeWriteChannel();
    ASSERT_TRUE(endedWell(*holder));
    confirm("importEncodingPopUp", "MacRoman");
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");
    EXPECT_EQ(stored().value("importEncoding"), "MacRoman");

    const auto killed = startOther({"--hold-lock", settingsFile});
    ASSERT_EQ(lineOf(*killed), "held");
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(testsupport::kHangMs));
    ASSERT_TRUE(QFileInfo::exists(platform::SaveLock::lockFileOf(settingsFile)));
    confirm("exportEncodingPopUp", "WindowsLatin1");
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(stored().value("exportEncoding"), "WindowsLatin1");
    EXPECT_FALSE(QFileInfo::exists(platform::SaveLock::lockFileOf(settingsFile)));
}

// A settings file that a newer Quillmar wrote: keys of its own in both
// dictionaries, and a value of a kind this version does not take. Switching
// tool tips off in the window and OK keeps every one of them as it was.
TEST_F(SharedSettings, KeysThisQuillmarDoesNotKnowStay) {
    QVariantMap panelOfNewer{
        {"exportEncoding", "MacRoman"},
        {"importEncoding", 7},
        {"showToolTipsFlag", true},
        {"spellingLanguage", "en_GB"},
        {"recentExportFolders", QStringList{"/home/ana/films", "/srv/Ünterlagen"}},
        {"ocrEngine", QVariantMap{{"name", "tesseract"}, {"pageSegmentation", 6}}},
    };
    const QVariantMap guiOfNewer{
        {"importEncoding", "UTF8"},
        {"lastOpenedFolder", "/srv/films"},
        {"tableColumnWidths", QVariantList{390, 80, 80}},
    };
    {
        SettingsPreferenceStore newer(settingsFile);
        newer.setValue("preferencePanelDictionary", panelOfNewer);
        newer.setValue("guiSettingsDictionary", guiOfNewer);
    }
    start();
    openWindow();
    auto* toolTips = control<QCheckBox>("toolTipsCheckBox");
    ASSERT_TRUE(toolTips->isChecked());
    // On its box: the widget may be wider than its box and its text.
    const int box = toolTips->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, toolTips);
    QTest::mouseClick(toolTips, Qt::LeftButton, {}, QPoint(box / 2 + 1, toolTips->height() / 2));
    ASSERT_FALSE(toolTips->isChecked());
    QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
    ASSERT_TRUE(saveEnded());
    ASSERT_FALSE(controller->window()->isVisible());

    panelOfNewer.insert("showToolTipsFlag", false);
    for (const char* key : {"harnwickPath", "lodestraPath", "pellimorPath"})
        panelOfNewer.insert(key, "");
    panelOfNewer.insert("userTesseractLanguage", "eng");
    EXPECT_EQ(stored(), panelOfNewer);
    EXPECT_EQ(stored("guiSettingsDictionary"), guiOfNewer);
    // This version goes on with what it knows.
    EXPECT_EQ(panel().value("importEncoding"), "UTF8");
    EXPECT_FALSE(panel().contains("spellingLanguage"));
}

// The exclusions are saved as the other values are: left as the window
// showed them, OK keeps the list another Quillmar saved meanwhile; changed,
// the later save wins.
TEST_F(SharedSettings, OKKeepsTheExclusionsAnotherQuillmarSaved) {
    start();
    writeTessdata("configs/exclusions", "tessedit_char_blacklist ~");
    openWindow();
    auto* field = control<QLineEdit>("tessExclusionField");
    EXPECT_EQ(field->text(), "~");
    ASSERT_EQ(ExclusionsFile::write(exclusionsPath(), "|l"), std::nullopt);
    choose("exportEncodingPopUp", "UTF16LE");
    QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
    ASSERT_TRUE(saveEnded());
    ASSERT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist |l");
    EXPECT_EQ(preferences->unsavedOcrExclusions(), std::nullopt);

    openWindow();
    EXPECT_EQ(field->text(), "|l");
    ASSERT_EQ(ExclusionsFile::write(exclusionsPath(), "0O"), std::nullopt);
    field->selectAll();
    QTest::keyClicks(field, "{}");
    QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
    ASSERT_TRUE(saveEnded());
    ASSERT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist {}");
    EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");
}

// OK leaves the exclusions file alone when the list was not
// changed in the window and none waits for the file: not rewritten, its
// inode and time as they were, whatever else OK saved. A changed list is
// written.
TEST_F(SharedSettings, AnUnchangedExclusionsListIsNotWritten) {
    start();
    writeTessdata("configs/exclusions", "tessedit_char_blacklist ~");
    const QByteArray file = QFile::encodeName(exclusionsPath());
    const utimbuf longAgo{1'000'000'000, 1'000'000'000};
    ASSERT_EQ(::utime(file.constData(), &longAgo), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.constData(), &before), 0);
    const auto untouched = [&] {
        struct stat now {};
        return ::stat(file.constData(), &now) == 0 && now.st_ino == before.st_ino &&
               now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
               now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    };
    const struct {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"nothing changed", [] {}},
        {"another value changed", [&] { choose("exportEncodingPopUp", "UTF16LE"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        c.edit();
        QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
        ASSERT_TRUE(saveEnded());
        ASSERT_FALSE(controller->window()->isVisible());
        EXPECT_TRUE(untouched());
    }
    EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");

    openWindow();
    QTest::keyClicks(control<QLineEdit>("tessExclusionField"), "|");
    QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
    ASSERT_TRUE(saveEnded());
    EXPECT_FALSE(untouched());
    EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist ~|");
}

}  // namespace

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "PreferencesFixture.h"
#include "preferences/PreferencesWindow.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

// Two Quillmars on one settings folder, as opening two files from a file
// manager starts them. What the other one saves, this one's Preferences
// window shows when it opens; and this one's OK writes only what its user
// changed in the window, so that the other one's setting stays. The other
// Quillmar is a second preferences object on the same file, and a real
// second process.
class SharedSettings : public PreferencesFixture {
  protected:
    using Saver = std::function<bool(const QString& key, const QString& value)>;

    void SetUp() override {
        PreferencesFixture::SetUp();
        settingsFile = path("config/Borvane/Quillmar.conf");
    }

    // This Quillmar, started on the settings file as it is now.
    void start() {
        preferences->setPreferenceDefaults(std::make_shared<SettingsPreferenceStore>(settingsFile));
        preferences->loadPreferencesFromDefaults();
        makeController();
    }

    QVariantMap stored() const {
        return SettingsPreferenceStore(settingsFile).value("preferencePanelDictionary").toMap();
    }

    template <typename T>
    T* control(const char* name) {
        T* found = controller->window()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void choose(const char* popUp, const QString& text) {
        auto* box = control<QComboBox>(popUp);
        box->setCurrentIndex(box->findText(text));
        emit box->activated(box->currentIndex());
    }

    QString settingsFile;
};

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

}  // namespace

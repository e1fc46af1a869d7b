#pragma once

#include <QComboBox>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "PreferencesFixture.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "tools/SettingsPreferenceStore.h"

// Two Quillmars on one settings folder, as opening two files from a file
// manager starts them. What the other one saves, this one's Preferences
// window shows when it opens; and this one's OK writes only what its user
// changed in the window, so that the other one's setting stays. The other
// Quillmar is a second preferences object on the same file, and a real
// second process.
class SharedSettingsFixture : public PreferencesFixture {
  protected:
    using Saver = std::function<bool(const QString& key, const QString& value)>;

    void SetUp() override {
        PreferencesFixture::SetUp();
        settingsFile = path("config/Borvane/Quillmar.conf");
    }

    // This Quillmar, started on the settings file as it is now.
    void start() {
        store = std::make_shared<SettingsPreferenceStore>(settingsFile);
        preferences->setPreferenceDefaults(store);
        preferences->loadPreferencesFromDefaults();
        makeController();
    }

    QVariantMap stored(const QString& key = "preferencePanelDictionary") const {
        return SettingsPreferenceStore(settingsFile).value(key).toMap();
    }

    // Another Quillmar: the save program, started with these arguments.
    static std::unique_ptr<QProcess> startOther(const QStringList& arguments) {
        auto other = std::make_unique<QProcess>();
        other->start(QUILLMAR_SAVE_PREFERENCE_PROGRAM, arguments);
        return other;
    }
    // Its next line; empty when none comes.
    static QByteArray lineOf(QProcess& other) {
        while (!other.canReadLine())
            if (!other.waitForReadyRead(testsupport::kHangMs)) break;
        return other.readLine().trimmed();
    }
    // Whether it ended well.
    static bool endedWell(QProcess& other) {
        if (!other.waitForFinished(testsupport::kHangMs)) return false;
        EXPECT_EQ(other.readAllStandardError(), QByteArray());
        return other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
    }

    QString exclusionsPath() const { return tessdata() + "/configs/exclusions"; }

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
    std::shared_ptr<SettingsPreferenceStore> store;
};

// Opens the preferences window on a real display (run under scripts/with-display.sh), then
// its add-language popover over a local language index, and saves a picture
// of the screen for each: <folder>/preferences-panel.png and
// <folder>/preferences-popover.png, then the Remove list in
// <folder>/preferences-remove.png. Fails when a picture is missing or is of
// one colour only. Then the sheet of exclusions that could not be saved,
// <folder>/preferences-exclusions-not-saved.png, that of preferences that
// could not be saved, <folder>/preferences-settings-not-saved.png, the
// window while OK waits for another save, <folder>/preferences-saving.png,
// and the sheets of a save that held the lock too long
// (preferences-another-saving.png), of a lock held for over a minute by a
// live process (preferences-stuck-lock.png), of a folder where the lock goes
// (preferences-lock-folder.png) and of a value of a newer version's type
// (preferences-unreadable.png), and a language listing that passed its time limit,
// <folder>/preferences-listing-failed.png. Last, a first start whose unzip
// hangs: the window while the folder is being set up,
// <folder>/preferences-setting-up.png, and once that has failed,
// <folder>/preferences-setup-failed.png.
#include <utime.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/AppPaths.h"
#include "platform/SaveLock.h"
#include "platform/TemporaryFolder.h"
#include "preferences/LanguageListController.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/SCPreferencesController.h"
#include "preferences/SCToolTips.h"
#include "support/LocalHttpServer.h"
#include "tools/ApplicationContext.h"
#include "tools/InMemoryPreferenceStore.h"
#include "tools/SCPreferences.h"
#include "tools/SettingsFileText.h"
#include "tools/SettingsPreferenceStore.h"
#include "tools/SettingsValueText.h"

namespace {

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
}

// Saves the whole screen and tells whether the picture shows anything.
bool grab(const QString& path) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull() || !shot.save(path, "PNG")) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        return false;
    }
    const QImage image = shot.toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 2; x += 3)
            colours.insert(image.pixel(x, y));
    if (colours.size() < 2) std::fprintf(stderr, "%s holds one colour only\n", qPrintable(path));
    return colours.size() >= 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    QTemporaryDir scratch;
    platform::TemporaryFolder::setOverride(scratch.filePath("tmp"));
    QDir().mkpath(scratch.filePath("tmp"));
    platform::AppPaths::setOverrides(
        {.resourcesFolder = scratch.filePath("resources"), .userDataFolder = scratch.path()});
    const QString engine = scratch.filePath("Borvane/tesseract304/");
    for (const char* folder : {"jpeg", "leptonica", "lib", "libpng", "libtiff", "tessdata/configs"})
        QDir().mkpath(engine + folder);
    writeFile(engine + "tesseract", "");
    for (const char* language : {"deu", "eng", "fra", "ita"})
        writeFile(engine + "tessdata/" + language + ".traineddata", "data");
    writeFile(engine + "tessdata/configs/exclusions", "tessedit_char_blacklist |~{}");

    auto preferences = std::make_shared<SCPreferences>(std::make_shared<InMemoryPreferenceStore>());
    ApplicationContext::setAppPreferences(preferences);
    preferences->initializePreferences();
    preferences->modifyPreferencePanelDictionary([](std::optional<QVariantMap>& panel) {
        panel->insert("harnwickPath", "/opt/Harnwick/harnwick");
        panel->insert("exportEncoding", "WindowsLatin1");
    });

    testsupport::LocalHttpServer server;
    QByteArray index;
    for (const char* language : {"afr", "ara", "chi_sim", "deu", "eng", "fra", "heb", "jpn", "kor",
                                 "nld", "pol", "rus", "spa", "swe", "tur", "ukr"})
        index += QByteArray(language) + ".traineddata<br>";
    server.route("/tesseract/filesIndex.php", {.body = index});

    SCToolTips toolTips;
    SCPreferencesController controller([&] { return &toolTips; });
    controller.setLanguageDataSource(LanguageDataSource::breakSeparatedAt(server.url()));
    controller.intializeAfterPreferencesLoaded();

    controller.openPreferencesPanel();
    controller.window()->move(40, 40);
    settle(800);
    bool ok = grab(out + "/preferences-panel.png");

    controller.window()->findChild<QPushButton*>("addLanguageButton")->click();
    controller.languageListController()->setSelectedObjects({"chi_sim", "jpn"});
    settle(800);
    if (controller.languageListPopover() == nullptr ||
        !controller.languageListPopover()->isShown()) {
        std::fprintf(stderr, "the popover did not open\n");
        ok = false;
    }
    ok = grab(out + "/preferences-popover.png") && ok;

    controller.languageListPopover()->close();
    controller.window()->findChild<QPushButton*>("removeLanguageButton")->click();
    // The list comes once the folder has been listed.
    settle(800);
    controller.languageListController()->setSelectedObjects({"fra"});
    settle(800);
    ok = grab(out + "/preferences-remove.png") && ok;
    controller.languageListPopover()->close();
    controller.cancelPreferencesButton();

    // OK with the window as it is, a picture of the sheet that follows, and
    // the sheet answered.
    const auto grabSheetAfterOK = [&](const QString& picture) {
        controller.window()->findChild<QPushButton*>("okPreferencesButton")->click();
        // Its save ends off the main thread.
        for (int i = 0; i < 600 && controller.isSaving(); ++i) settle(50);
        settle(800);
        ok = grab(out + picture) && ok;
        if (auto* sheet = controller.window()->findChild<QMessageBox*>()) sheet->done(0);
        settle(300);
    };

    // The exclusions' folder left out by a start on a full disk.
    QDir(engine + "tessdata/configs").removeRecursively();
    controller.openPreferencesPanel();
    controller.setTessExclusionString("|~{}l");
    grabSheetAfterOK("/preferences-exclusions-not-saved.png");

    // A folder where the settings file goes.
    QDir().mkpath(engine + "tessdata/configs");
    QDir().mkpath(scratch.filePath("config/Quillmar.conf"));
    preferences->setPreferenceDefaults(
        std::make_shared<SettingsPreferenceStore>(scratch.filePath("config/Quillmar.conf")));
    controller.openPreferencesPanel();
    controller.setExportEncoding("UTF16LE");
    grabSheetAfterOK("/preferences-settings-not-saved.png");

    // A save that waits for another one of the settings file (here of this
    // process, whose lock is held meanwhile): the window while OK waits, and
    // the sheet once that save has held the lock for the whole bound.
    const QString settings = scratch.filePath("shared/Quillmar.conf");
    QDir().mkpath(scratch.filePath("shared"));
    auto shared = std::make_shared<SettingsPreferenceStore>(settings);
    shared->setLockWaitLimit(std::chrono::seconds(3));
    preferences->setPreferenceDefaults(shared);
    {
        const platform::SaveLock held(settings, std::chrono::milliseconds(0));
        controller.openPreferencesPanel();
        controller.setExportEncoding("MacRoman");
        controller.window()->findChild<QPushButton*>("okPreferencesButton")->click();
        settle(800);
        ok = grab(out + "/preferences-saving.png") && ok;
        for (int i = 0; i < 600 && controller.isSaving(); ++i) settle(50);
        settle(800);
        ok = grab(out + "/preferences-another-saving.png") && ok;
        if (auto* sheet = controller.window()->findChild<QMessageBox*>()) sheet->done(0);
        settle(300);
    }
    // A live process that has held the lock for over a minute: named. It
    // holds the lock file as Qt's holder does, and the file says who.
    const QString lock = platform::SaveLock::lockFileOf(settings);
    writeFile(lock, {});
    QProcess stuck;
    stuck.start("sh", {"-c", "exec 9>>\"$0\" && flock 9 && exec sleep 300", lock});
    stuck.waitForStarted();
    settle(300);
    writeFile(lock, QByteArray::number(stuck.processId()) + "\nsleep\n" +
                        QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() +
                        "\n" + QSysInfo::bootUniqueId() + "\n");
    const std::time_t twoMinutesAgo = std::time(nullptr) - 120;
    const utimbuf times{twoMinutesAgo, twoMinutesAgo};
    ::utime(QFile::encodeName(lock).constData(), &times);
    controller.openPreferencesPanel();
    controller.setExportEncoding("UTF16LE");
    grabSheetAfterOK("/preferences-stuck-lock.png");
    stuck.kill();
    stuck.waitForFinished();
    // A folder where the lock goes.
    QFile::remove(lock);
    QDir().mkpath(lock);
    controller.openPreferencesPanel();
    controller.setExportEncoding("MacRoman");
    grabSheetAfterOK("/preferences-lock-folder.png");
    QDir(lock).removeRecursively();
    // A dictionary that holds a newer version's value of a type of its own.
    {
        QByteArray newer;
        QDataStream stream(&newer, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << quint32(8) << quint32(2) << QString("columnLayout") << quint32(127)
               << "QuillmarColumnLayout" << qint32(3) << QString("wide")
               << QString("exportEncoding") << QVariant(QString("MacRoman"));
        QFile file(settings);
        file.open(QIODevice::ReadOnly);
        const QByteArray text = file.readAll();
        file.close();
        writeFile(settings, SettingsFileText::withEntry(text, "preferencePanelDictionary",
                                                        SettingsValueText::ofStoredBytes(newer)));
    }
    preferences->loadPreferencesFromDefaults();
    controller.openPreferencesPanel();
    controller.setImportEncoding("WindowsLatin1");
    grabSheetAfterOK("/preferences-unreadable.png");
    preferences->setPreferenceDefaults(std::make_shared<InMemoryPreferenceStore>());

    // A listing of the languages that hangs, ended at its limit: the window
    // says why under the list.
    writeFile(scratch.filePath("hanging/ls"), "#!/bin/sh\nexec sleep 1000\n");
    QFile::setPermissions(scratch.filePath("hanging/ls"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(scratch.filePath("hanging")) + ':' + qgetenv("PATH"));
    controller.setLanguageListTimeLimit(std::chrono::milliseconds(300));
    controller.openPreferencesPanel();
    settle(1500);
    ok = grab(out + "/preferences-listing-failed.png") && ok;
    controller.cancelPreferencesButton();

    // A first start whose unzip hangs: the window opened meanwhile says the
    // folder is being set up, then, once the unzip is ended at its limit,
    // why it could not be completed, in full.
    QDir(engine + "tessdata").removeRecursively();
    writeFile(scratch.filePath("resources/tesseract304.zip"), "an archive");
    auto firstStart = std::make_shared<SCPreferences>(std::make_shared<InMemoryPreferenceStore>());
    ApplicationContext::setAppPreferences(firstStart);
    firstStart->loadPreferencesFromDefaults();
    firstStart->setSupportToolTimeLimit(std::chrono::milliseconds(2000));
    const QString hangingUnzip = scratch.filePath("hanging/ls");
    firstStart->setCommandRunner(
        [hangingUnzip](const QString&, const QStringList& options, const ToolRunLimits& limits) {
            return runToolProcess(hangingUnzip, options, {}, limits);
        });
    SCPreferencesController settingUp([&] { return &toolTips; });
    settingUp.intializeAfterPreferencesLoaded();
    settingUp.openPreferencesPanel();
    settingUp.window()->move(40, 40);
    settle(800);
    ok = grab(out + "/preferences-setting-up.png") && ok;
    // Bounded by a hang only: the unzip's limit and the listing's pass first.
    for (int waited = 0; waited < 30000 && settingUp.isListingLanguages(); waited += 100)
        settle(100);
    settle(500);
    ok = grab(out + "/preferences-setup-failed.png") && ok;
    settingUp.cancelPreferencesButton();

    ApplicationContext::setAppPreferences(nullptr);
    return ok ? 0 : 1;
}

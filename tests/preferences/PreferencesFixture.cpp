/*
 * Builds the shared fixture of the preferences tests. SetUp makes a scratch support folder holding
 * the engine's folders and script, installs in-memory preferences as the application's, sends the
 * log into `logged` and builds the controller. TearDown undoes these in reverse order. The helpers
 * write and list tessdata entries, and spin the event loop until the controller's off-thread
 * listing or saving has ended.
 */
#include "PreferencesFixture.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include "platform/AppPaths.h"
#include "platform/LogSink.h"
#include "platform/TemporaryFolder.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "support/ScratchFiles.h"
#include "tools/ApplicationContext.h"
#include "tools/InMemoryPreferenceStore.h"

// gtest prints values through PrintTo in failure messages; a QString is shown in quotes, and a
// list as its items joined by "|".
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}

void PreferencesFixture::SetUp() {
    ASSERT_TRUE(scratch.isValid());
    QDir().mkpath(path("tmp"));
    temporaryFolder.emplace(path("tmp"));
    QDir().mkpath(path("resources"));
    appPaths.emplace(platform::AppPaths::Overrides{.resourcesFolder = path("resources"),
                                                   .userDataFolder = path("data")});
    // The engine folder gets six folders and the tesseract script, seven entries in all.
    // tessdata/configs is made here too, so the language folder exists from the start.
    const QString engine = path("data/Borvane/tesseract304/");
    for (const char* folder : {"jpeg", "leptonica", "lib", "libpng", "libtiff", "tessdata/configs"})
        QDir().mkpath(engine + folder);
    writeFile(engine + "tesseract", "#!/bin/sh\n");

    preferences = std::make_shared<SCPreferences>(std::make_shared<InMemoryPreferenceStore>());
    installed.emplace(&ApplicationContext::setAppPreferences, preferences);
    preferences->initializePreferences();
    logHook.emplace(&platform::LogSink::setCaptureHook,
                    [this](const QString& entry) { logged.append(entry); });
    toolTips = std::make_unique<SCToolTips>();
    // toolTips is made before the controller, whose getter hands out toolTips.get() each time it
    // is called.
    makeController();
}

void PreferencesFixture::TearDown() {
    // The controller goes before toolTips, which its getter points to. Queued main-thread events
    // are drained while the log hook and overrides still hold, so late work still logs to `logged`
    // and sees the scratch paths.
    controller.reset();
    toolTips.reset();
    testsupport::drainMainQueue(10);
    logHook.reset();
    installed.reset();
    appPaths.reset();
    temporaryFolder.reset();
}

void PreferencesFixture::makeController(SCPreferencesController::DownloaderFactory factory) {
    // The old controller is destroyed before the new one is built, so two never exist at once.
    controller.reset();
    controller = std::make_unique<SCPreferencesController>([this] { return toolTips.get(); },
                                                           std::move(factory));
}

QString PreferencesFixture::tessdata() const {
    return path("data/Borvane/tesseract304/tessdata");
}

QString PreferencesFixture::writeFile(const QString& file, const QByteArray& content) const {
    return testsupport::ScratchFiles(scratch.path()).write(file, content);
}

QString PreferencesFixture::writeTessdata(const QString& name, const QByteArray& content) const {
    return writeFile(tessdata() + u'/' + name, content);
}

QStringList PreferencesFixture::tessdataEntries() const {
    // Hidden and system entries are counted but "." and ".." are not, and the result is sorted by
    // name, so links and names like "x\n.." show up.
    return QDir(tessdata())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

void PreferencesFixture::startOver(const QStringList& files) {
    QDir(tessdata()).removeRecursively();
    QDir().mkpath(tessdata() + "/configs");
    for (const QString& file : files) writeTessdata(file);
    makeController();
}

void PreferencesFixture::setPanelEntry(const QString& key, const QVariant& value) {
    preferences->modifyPreferencePanelDictionary(
        [&](std::optional<QVariantMap>& dictionary) { dictionary->insert(key, value); });
}

bool PreferencesFixture::languagesListed() const {
    return testsupport::spinUntil([this] { return !controller->isListingLanguages(); });
}

void PreferencesFixture::openWindow() {
    controller->openPreferencesPanel();
    EXPECT_TRUE(languagesListed());
}

bool PreferencesFixture::saveEnded() const {
    return testsupport::spinUntil([this] { return !controller->isSaving(); });
}

QMessageBox* PreferencesFixture::shownSheet() {
    QMessageBox* sheet = nullptr;
    testsupport::spinUntil([&] {
        sheet = controller->window()->findChild<QMessageBox*>();
        return sheet && sheet->isVisible();
    });
    // spinUntil can give up, so visibility is checked again; a sheet that never showed gives null.
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

QByteArray PreferencesFixture::exclusionsFile() const {
    QFile in(tessdata() + "/configs/exclusions");
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

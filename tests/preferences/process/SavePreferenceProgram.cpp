// Another Quillmar saving one preference: loads the preferences from the
// given settings file, sets one entry of the panel dictionary and saves, as
// that process's Preferences OK does. Exits with 0 once the file holds it.
//   preferences_save_program <settings file> <key> <text | true | false>
// With --gated first, it prints "loaded" once the preferences are loaded and
// waits for a line on its standard input before it changes and saves: a
// test releases several copies at one moment.
//   preferences_save_program --gated <settings file> <key> <value>
// With --hold-lock, it takes the save lock of the file, prints "held", and
// keeps it until its standard input ends (or it is killed).
//   preferences_save_program --hold-lock <settings file>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "platform/SaveLock.h"
#include "tools/SCPreferences.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--gated] <settings file> <key> <value>\n"
                 "       %s --hold-lock <settings file>\n",
                 program, program);
    return 2;
}

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Until a line comes, or the input ends.
void waitForInput() {
    char line[64];
    (void)std::fgets(line, sizeof line, stdin);
}

int holdLock(const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    const platform::SaveLock lock(file, platform::SaveLock::kWaitLimit);
    if (lock.state() != platform::SaveLock::State::Held) return 1;
    say("held");
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() == 2 && arguments[0] == u"--hold-lock") return holdLock(arguments[1]);
    const bool gated = !arguments.isEmpty() && arguments[0] == u"--gated";
    if (gated) arguments.removeFirst();
    if (arguments.size() != 3) return usage(argv[0]);
    const QString& text = arguments[2];
    const QVariant value = text == u"true"    ? QVariant(true)
                           : text == u"false" ? QVariant(false)
                                              : QVariant(text);
    SCPreferences preferences(std::make_shared<SettingsPreferenceStore>(arguments[0]));
    preferences.loadPreferencesFromDefaults();
    if (gated) {
        say("loaded");
        waitForInput();
    }
    preferences.modifyPreferencePanelDictionary(
        [&](std::optional<QVariantMap>& panel) { panel->insert(arguments[1], value); });
    if (const auto failure = preferences.savePreferencesToDefaults()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(failure->file), qPrintable(failure->reason));
        return 1;
    }
    return 0;
}

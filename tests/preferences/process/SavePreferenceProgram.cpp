// Another Quillmar saving one preference: loads the preferences from the
// given settings file, sets one entry of the panel dictionary and saves, as
// that process's Preferences OK does. Exits with 0 once the file holds it.
//   preferences_save_program <settings file> <key> <text | true | false>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "tools/SCPreferences.h"
#include "tools/SettingsPreferenceStore.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: %s <settings file> <key> <value>\n", argv[0]);
        return 2;
    }
    const QString& text = arguments[3];
    const QVariant value = text == u"true"    ? QVariant(true)
                           : text == u"false" ? QVariant(false)
                                              : QVariant(text);
    SCPreferences preferences(std::make_shared<SettingsPreferenceStore>(arguments[1]));
    preferences.loadPreferencesFromDefaults();
    preferences.modifyPreferencePanelDictionary(
        [&](std::optional<QVariantMap>& panel) { panel->insert(arguments[2], value); });
    if (const auto failure = preferences.savePreferencesToDefaults()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(failure->file), qPrintable(failure->reason));
        return 1;
    }
    return 0;
}

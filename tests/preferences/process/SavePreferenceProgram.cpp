// Another Quillmar saving one preference: loads the preferences from the
// given settings file, sets one entry of the panel dictionary and saves, as
// that process's Preferences OK does. Exits with 0 once the file holds it.
//   preferences_save_program <settings file> <key> <text | true | false>
// With --gated first, it prints "loaded" once the preferences are loaded and
// waits for a line on its standard input before it changes and saves: a
// test releases several copies at one moment.
//   preferences_save_program --gated <settings file> <key> <value>
// With --hold-lock, it takes the save lock of each file, prints "held", and
// keeps them until its standard input ends (or it is killed).
//   preferences_save_program --hold-lock <file>...
// A newer Quillmar, which stores a value of a type of its own (a column
// layout) in the panel dictionary, or the whole panel dictionary as one:
//   preferences_save_program --save-as-newer <settings file>
//   preferences_save_program --save-as-newer-whole <settings file>
// and which prints the panel dictionary it reads, an entry a line:
//   preferences_save_program --read-as-newer <settings file>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <list>
#include <memory>

#include "platform/SaveLock.h"
#include "tools/SCPreferences.h"
#include "tools/SettingsPreferenceStore.h"

// The newer version's own type.
struct QuillmarColumnLayout {
    qint32 columns = 0;
    QString name;
};
Q_DECLARE_METATYPE(QuillmarColumnLayout)

static QDataStream& operator<<(QDataStream& out, const QuillmarColumnLayout& layout) {
    return out << layout.columns << layout.name;
}

static QDataStream& operator>>(QDataStream& in, QuillmarColumnLayout& layout) {
    return in >> layout.columns >> layout.name;
}

namespace {

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--gated] <settings file> <key> <value>\n"
                 "       %s --hold-lock <file>...\n"
                 "       %s --save-as-newer[-whole] | --read-as-newer <settings file>\n",
                 program, program, program);
    return 2;
}

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Until a line comes, or the input ends.
void waitForInput() {
    char line[64];
    (void)std::fgets(line, sizeof line, stdin);
}

int holdLocks(const QStringList& files) {
    std::list<platform::SaveLock> locks;
    for (const QString& file : files) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (locks.emplace_back(file, platform::SaveLock::kWaitLimit).state() !=
            platform::SaveLock::State::Held)
            return 1;
    }
    say(QStringLiteral("held"));
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

int asNewer(const QString& action, const QString& file) {
    qRegisterMetaType<QuillmarColumnLayout>();
    QSettings settings(file, QSettings::IniFormat);
    const QString key = QStringLiteral("preferencePanelDictionary");
    if (action == u"--read-as-newer") {
        const QVariantMap panel = settings.value(key).toMap();
        for (auto it = panel.cbegin(); it != panel.cend(); ++it) {
            const QString value = it->canConvert<QuillmarColumnLayout>()
                                      ? QString::number(it->value<QuillmarColumnLayout>().columns) +
                                            u' ' + it->value<QuillmarColumnLayout>().name
                                      : it->toString();
            say(it.key() + u'=' + value);
        }
        return 0;
    }
    const QVariant layout = QVariant::fromValue(QuillmarColumnLayout{3, QStringLiteral("wide")});
    if (action == u"--save-as-newer-whole") {
        settings.setValue(key, layout);
    } else {
        settings.setValue(key,
                          QVariantMap{
                              {QStringLiteral("columnLayout"), layout},
                              {QStringLiteral("exportEncoding"), QStringLiteral("MacRoman")},
                              {QStringLiteral("harnwickPath"), QStringLiteral("/opt/Harnwick")},
                              {QStringLiteral("importEncoding"), QStringLiteral("UTF8")},
                              {QStringLiteral("showToolTipsFlag"), false},
                              {QStringLiteral("spellingLanguage"), QStringLiteral("en_GB")},
                          });
    }
    settings.setValue(QStringLiteral("guiSettingsDictionary"),
                      QVariantMap{{QStringLiteral("importEncoding"), QStringLiteral("UTF8")}});
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() >= 2 && arguments[0] == u"--hold-lock") return holdLocks(arguments.mid(1));
    if (arguments.size() == 2 && arguments[0].contains(u"-as-newer"))
        return asNewer(arguments[0], arguments[1]);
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
        say(QStringLiteral("loaded"));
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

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
// With --size-limited, it saves the value into each of the settings files
// <folder>/<from>.conf … <folder>/<to - 1>.conf, the one numbered N under a
// file-size limit of N bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, as a full
// disk fails a write), and prints "N saved" or "N failed: <reason>" for each.
// Syncs are skipped there: the limit is what is tried.
//   preferences_save_program --size-limited <folder> <from> <to> <key> <value>
#include <signal.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdio>
#include <list>
#include <memory>

#include "platform/FileWrites.h"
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
                 "       %s --save-as-newer[-whole] | --read-as-newer <settings file>\n"
                 "       %s --size-limited <folder> <from> <to> <key> <value>\n",
                 program, program, program, program);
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

QVariant valueOf(const QString& text) {
    return text == u"true" ? QVariant(true) : text == u"false" ? QVariant(false) : QVariant(text);
}

// Saves one value as the process's Preferences OK does; the failure, if any.
std::optional<PreferenceStore::WriteFailure> saveOne(SCPreferences& preferences, const QString& key,
                                                     const QVariant& value) {
    preferences.modifyPreferencePanelDictionary(
        [&](std::optional<QVariantMap>& panel) { panel->insert(key, value); });
    return preferences.savePreferencesToDefaults();
}

int underSizeLimits(const QString& folder, int from, int to, const QString& key,
                    const QVariant& value) {
    ::signal(SIGXFSZ, SIG_IGN);
    platform::FileWrites::setOverrides({.sync = [](int) { return 0; }});
    rlimit unlimited{};
    if (::getrlimit(RLIMIT_FSIZE, &unlimited) != 0) return 1;
    for (int limit = from; limit < to; ++limit) {
        SCPreferences preferences(std::make_shared<SettingsPreferenceStore>(
            folder + u'/' + QString::number(limit) + QStringLiteral(".conf")));
        preferences.loadPreferencesFromDefaults();
        rlimit limited = unlimited;
        limited.rlim_cur = rlim_t(limit);
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) return 1;
        const auto failure = saveOne(preferences, key, value);
        if (::setrlimit(RLIMIT_FSIZE, &unlimited) != 0) return 1;
        say(QString::number(limit) +
            (failure ? QStringLiteral(" failed: ") + failure->reason : QStringLiteral(" saved")));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() >= 2 && arguments[0] == u"--hold-lock") return holdLocks(arguments.mid(1));
    if (arguments.size() == 2 && arguments[0].contains(u"-as-newer"))
        return asNewer(arguments[0], arguments[1]);
    if (arguments.size() == 6 && arguments[0] == u"--size-limited")
        return underSizeLimits(arguments[1], arguments[2].toInt(), arguments[3].toInt(),
                               arguments[4], valueOf(arguments[5]));
    const bool gated = !arguments.isEmpty() && arguments[0] == u"--gated";
    if (gated) arguments.removeFirst();
    if (arguments.size() != 3) return usage(argv[0]);
    const QVariant value = valueOf(arguments[2]);
    SCPreferences preferences(std::make_shared<SettingsPreferenceStore>(arguments[0]));
    preferences.loadPreferencesFromDefaults();
    if (gated) {
        say(QStringLiteral("loaded"));
        waitForInput();
    }
    if (const auto failure = saveOne(preferences, arguments[1], value)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(failure->file), qPrintable(failure->reason));
        return 1;
    }
    return 0;
}

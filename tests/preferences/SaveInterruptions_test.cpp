// A save of the settings file cut short where the user meets it: a disk that
// fills up (a file-size limit stands in for it, without privileges) and a
// Quillmar killed in the middle of its save. The settings file afterwards is
// the old one or the new one, byte for byte, with every value a newer
// Quillmar stored; the save's answer says which.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <random>
#include <vector>

#include "support/EventLoop.h"
#include "tools/SCPreferences.h"
#include "tools/SettingsFileText.h"
#include "tools/SettingsPreferenceStore.h"
#include "tools/StoredDictionary.h"

namespace {

const QString kKey = QStringLiteral("exportEncoding");
const QString kValue = QStringLiteral("UTF16LE");

class SaveInterruptions : public ::testing::Test {
  protected:
    static QByteArray contents(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    static void put(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // What the file holds that this version cannot read (a newer Quillmar's
    // values, in a dictionary and in other groups), as a settings file.
    QByteArray old() const { return contents(QUILLMAR_FIXTURES "/preferences/newer-values.conf"); }

    // The same save, not cut short, of a copy: the new file.
    QByteArray saved() const {
        const QString file = scratch.filePath("whole/Quillmar.conf");
        QDir().mkpath(scratch.filePath("whole"));
        put(file, old());
        SCPreferences preferences(std::make_shared<SettingsPreferenceStore>(file));
        preferences.loadPreferencesFromDefaults();
        preferences.modifyPreferencePanelDictionary(
            [](std::optional<QVariantMap>& panel) { panel->insert(kKey, kValue); });
        EXPECT_EQ(preferences.savePreferencesToDefaults(), std::nullopt);
        return contents(file);
    }

    // The line that starts so.
    static QByteArray lineOf(const QByteArray& text, const char* start) {
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith(start)) return line;
        return "<none>";
    }

    QTemporaryDir scratch;
};

// The new file keeps every value the newer Quillmar stored, and has the change.
TEST_F(SaveInterruptions, TheNewFileKeepsWhatANewerQuillmarStored) {
    const QByteArray before = old();
    const QByteArray after = saved();
    for (const char* line : {"columns=", "layout=", "width="})
        EXPECT_EQ(lineOf(after, line), lineOf(before, line)) << line;
    const auto panel =
        StoredDictionary::read(*SettingsFileText::storedBytes(after, "preferencePanelDictionary"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->unreadable(), QStringList{"lensProfile"});
    EXPECT_EQ(panel->readable().value(kKey), kValue);
    const auto gui =
        StoredDictionary::read(*SettingsFileText::storedBytes(after, "guiSettingsDictionary"));
    ASSERT_TRUE(gui);
    EXPECT_EQ(gui->unreadable(), QStringList{"filmGrain"});
    EXPECT_EQ(SettingsFileText::storedBytes(after, "guiSettingsDictionary"),
              SettingsFileText::storedBytes(before, "guiSettingsDictionary"));
}

// Under a file-size limit of every size from none to past the new file's,
// each save leaves the old file, and says why it failed, or the new one, and
// says it saved; nothing of its own is left beside it.
TEST_F(SaveInterruptions, AFullDiskLeavesTheOldFileOrTheNewOne) {
    const QByteArray before = old();
    const QByteArray after = saved();
    const int count = int(after.size()) + 16;
    const QString folder = scratch.filePath("limited");
    QDir().mkpath(folder);
    for (int limit = 0; limit < count; ++limit)
        put(folder + "/" + QString::number(limit) + ".conf", before);

    // Four at once, each a quarter of the limits.
    constexpr int kParts = 4;
    QList<QByteArray> answers;
    std::vector<std::unique_ptr<QProcess>> parts;
    for (int part = 0; part < kParts; ++part) {
        parts.push_back(std::make_unique<QProcess>());
        parts.back()->start(QUILLMAR_SAVE_PREFERENCE_PROGRAM,
                            {"--size-limited", folder, QString::number(count * part / kParts),
                             QString::number(count * (part + 1) / kParts), kKey, kValue});
    }
    for (const auto& part : parts) {
        ASSERT_TRUE(part->waitForFinished(4 * testsupport::kHangMs));
        EXPECT_EQ(part->exitCode(), 0);
        answers += part->readAllStandardOutput().split('\n');
        answers.removeAll(QByteArray());
    }
    ASSERT_EQ(answers.size(), count);
    int failed = 0;
    for (int limit = 0; limit < count; ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const QByteArray file = contents(folder + "/" + QString::number(limit) + ".conf");
        const QByteArray answer = answers[limit];
        if (answer == QByteArray::number(limit) + " saved") {
            EXPECT_EQ(file, after);
        } else {
            ++failed;
            EXPECT_EQ(answer, QByteArray::number(limit) + " failed: File too large");
            EXPECT_EQ(file, before);
        }
    }
    // Below the new file's size no save can have been whole.
    EXPECT_GE(failed, int(after.size()));
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& name) { return name.endsWith(".conf"); });
    EXPECT_EQ(names, QStringList());
}

// Quillmars killed at moments drawn from a fixed seed, in the middle of
// their saves: each moment is a number of changes in the settings folder
// (the lock, a new file, its bytes, its rename) after which the save is
// killed at once. Whatever moment it meets, the file is the old one or the
// new one.
TEST_F(SaveInterruptions, AQuillmarKilledWhileSavingLeavesTheOldFileOrTheNewOne) {
    const QByteArray before = old();
    const QByteArray after = saved();
    const QString folder = scratch.filePath("killed");
    const QString file = folder + "/Quillmar.conf";
    QDir().mkpath(folder);
    std::mt19937 random(66);
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        const int changes = std::uniform_int_distribution<int>(1, 12)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after change " +
                     std::to_string(changes));
        put(file, before);
        // What the lock of the save killed before leaves (Qt's helper files
        // for taking a lock over, cut short too) is not this test's matter.
        for (const QString& left : QDir(folder).entryList({"*.lock*"}, QDir::Files))
            QFile::remove(folder + "/" + left);
        QProcess saving;
        saving.start(QUILLMAR_SAVE_PREFERENCE_PROGRAM, {"--gated", file, kKey, kValue});
        ASSERT_TRUE(saving.waitForReadyRead(testsupport::kHangMs));
        ASSERT_EQ(saving.readLine().trimmed(), "loaded");

        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(
            ::inotify_add_watch(watch, QFile::encodeName(folder).constData(),
                                IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE),
            0);
        saving.write("go\n");
        ASSERT_TRUE(saving.waitForBytesWritten(testsupport::kHangMs));
        int seen = 0;
        while (seen < changes && saving.state() != QProcess::NotRunning) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 20) > 0) {
                alignas(inotify_event) char events[4096];
                const ssize_t size = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; at < size;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                    if (++seen == changes) ::kill(pid_t(saving.processId()), SIGKILL);
                }
            }
            saving.waitForFinished(0);
        }
        ::close(watch);
        if (saving.state() != QProcess::NotRunning) {
            ASSERT_TRUE(saving.waitForFinished(testsupport::kHangMs));
        }
        const QByteArray left = contents(file);
        EXPECT_TRUE(left == before || left == after) << left.toStdString();
        if (saving.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(saving.exitCode(), 0) << saving.readAllStandardError().toStdString();
            EXPECT_TRUE(left == after);
        }
    }
}

}  // namespace

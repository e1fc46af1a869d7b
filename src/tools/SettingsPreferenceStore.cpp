#include "tools/SettingsPreferenceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "platform/FileWrites.h"

namespace {

QString defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Borvane/Quillmar.conf");
}

// What QSettings writes is a few hundred bytes; a trial of some pages finds
// a disk as full as the write did.
constexpr qint64 kTrialBytes = 64 * 1024;

}  // namespace

SettingsPreferenceStore::SettingsPreferenceStore() : SettingsPreferenceStore(defaultFilePath()) {}

SettingsPreferenceStore::SettingsPreferenceStore(const QString& filePath)
    : filePath_(QSettings(filePath, QSettings::IniFormat).fileName()) {}

QVariant SettingsPreferenceStore::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    return QSettings(filePath_, QSettings::IniFormat).value(key);
}

void SettingsPreferenceStore::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    write(key, value);
}

std::optional<PreferenceStore::WriteFailure> SettingsPreferenceStore::update(const QString& key,
                                                                             const Change& change) {
    // QSettings makes the folder as it writes; the lock beside the file needs
    // it first. One that cannot be made fails the write below, with its reason.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    std::chrono::milliseconds waitLimit;
    {
        std::lock_guard lock(mutex_);
        waitLimit = lockWaitLimit_;
    }
    const platform::SaveLock saving(filePath_, waitLimit);
    std::lock_guard lock(mutex_);
    if (saving.state() == platform::SaveLock::State::Busy) {
        lastWriteFailure_ = WriteFailure{filePath_, saving.busyReason()};
        return lastWriteFailure_;
    }
    write(key, change(QSettings(filePath_, QSettings::IniFormat).value(key)));
    return lastWriteFailure_;
}

void SettingsPreferenceStore::write(const QString& key, const QVariant& value) {
    QSettings settings(filePath_, QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    // Written out at once so that a later crash cannot lose a confirmed change.
    settings.sync();
    if (settings.status() == QSettings::NoError) {
        lastWriteFailure_.reset();
        return;
    }
    // QSettings tells only that it failed; the same steps tried again tell
    // the system's reason. The file it could not replace stays as it was.
    const qint64 size = QFileInfo(filePath_).size();
    lastWriteFailure_ = WriteFailure{
        filePath_, platform::FileWrites::whyNotReplaceable(filePath_, std::max(size, kTrialBytes))
                       .value_or(QString())};
}

std::optional<PreferenceStore::WriteFailure> SettingsPreferenceStore::lastWriteFailure() const {
    std::lock_guard lock(mutex_);
    return lastWriteFailure_;
}

QString SettingsPreferenceStore::filePath() const {
    return filePath_;
}

void SettingsPreferenceStore::setLockWaitLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    lockWaitLimit_ = limit;
}

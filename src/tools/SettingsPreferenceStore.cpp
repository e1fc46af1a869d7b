#include "tools/SettingsPreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "platform/FileWrites.h"
#include "tools/SettingsFileText.h"

namespace {

QString defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Borvane/Quillmar.conf");
}

// What QSettings writes is a few hundred bytes; a trial of some pages finds
// a disk as full as the write did.
constexpr qint64 kTrialBytes = 64 * 1024;

// QSettings reads a dictionary it cannot read whole as an empty one, and
// one of an unknown type as nothing; the moment between the two steps of a
// write of stored bytes leaves them as a byte array.
bool mayHoldUnread(const QVariant& value) {
    const int type = value.metaType().id();
    return !value.isValid() || type == QMetaType::QByteArray ||
           (type == QMetaType::QVariantMap && value.toMap().isEmpty());
}

}  // namespace

SettingsPreferenceStore::SettingsPreferenceStore() : SettingsPreferenceStore(defaultFilePath()) {}

SettingsPreferenceStore::SettingsPreferenceStore(const QString& filePath)
    : filePath_(QSettings(filePath, QSettings::IniFormat).fileName()) {}

QVariant SettingsPreferenceStore::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    return read(key).value;
}

void SettingsPreferenceStore::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    write(key, value);
}

std::optional<PreferenceStore::WriteFailure> SettingsPreferenceStore::update(
    const QString& key, const Change& change, platform::SaveWait& wait) {
    // QSettings makes the folder as it writes; the lock beside the file needs
    // it first. One that cannot be made fails the write below, with its reason.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    const platform::SaveLock saving(filePath_, wait);
    std::lock_guard lock(mutex_);
    if (const auto failure = saving.failure()) {
        lastWriteFailure_ = WriteFailure{filePath_, *failure};
        return lastWriteFailure_;
    }
    const Stored stored = read(key);
    // Nothing of it reads: it stays as stored, and unreadable() says so.
    if (stored.unreadable) return std::nullopt;
    const QVariant next = change(stored.value);
    if (!stored.dictionary)
        write(key, next);
    else if (next.metaType().id() == QMetaType::QVariantMap)
        write(key, next, stored.dictionary->withEntries(next.toMap()));
    // A dictionary that holds what cannot be read is never removed.
    return lastWriteFailure_;
}

SettingsPreferenceStore::Stored SettingsPreferenceStore::read(const QString& key) const {
    Stored stored{QSettings(filePath_, QSettings::IniFormat).value(key), std::nullopt, false};
    unreadable_.remove(key);
    if (!mayHoldUnread(stored.value)) return stored;
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) return stored;
    const auto bytes = SettingsFileText::storedBytes(file.readAll(), key);
    if (!bytes) return stored;
    auto dictionary = StoredDictionary::read(*bytes);
    if (!dictionary) {
        // Neither a value QSettings reads nor a dictionary with some entries
        // that do: a byte array stays one.
        if (stored.value.metaType().id() == QMetaType::QByteArray) return stored;
        stored.value = QVariant();
        stored.unreadable = true;
        unreadable_.insert(key, {filePath_, true, {}});
        return stored;
    }
    stored.value = dictionary->readable();
    const QStringList names = dictionary->unreadable();
    if (names.isEmpty()) return stored;
    unreadable_.insert(key, {filePath_, false, names});
    stored.dictionary = std::move(dictionary);
    return stored;
}

QByteArray SettingsPreferenceStore::fileText() const {
    QFile file(filePath_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SettingsPreferenceStore::write(const QString& key, const QVariant& value,
                                    const std::optional<QByteArray>& dictionaryBytes) {
    const QByteArray before = fileText();
    {
        QSettings settings(filePath_, QSettings::IniFormat);
        // Stored bytes are escaped as a byte array, as those of a dictionary.
        if (dictionaryBytes)
            settings.setValue(key, *dictionaryBytes);
        else if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
        // Written out at once so that a later crash cannot lose a confirmed change.
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            // QSettings tells only that it failed; the same steps tried again
            // tell the system's reason. The file it could not replace stays
            // as it was.
            const qint64 size = QFileInfo(filePath_).size();
            lastWriteFailure_ = WriteFailure{filePath_, platform::FileWrites::whyNotReplaceable(
                                                            filePath_, std::max(size, kTrialBytes))
                                                            .value_or(QString())};
            return;
        }
    }
    lastWriteFailure_.reset();
    // QSettings writes every entry again as it read it: a dictionary it
    // could not read went out empty, and stored bytes went out as a byte
    // array. Both are put back as meant; a read in between takes the byte
    // array for the dictionary's bytes.
    const QByteArray written = fileText();
    std::optional<QByteArray> text =
        dictionaryBytes ? SettingsFileText::asVariant(written, key) : std::nullopt;
    if (auto kept = SettingsFileText::withVariantsKept(text.value_or(written), before, key))
        text = std::move(kept);
    if (!text) return;
    if (const auto reason = platform::FileWrites::replaceWhole(filePath_, *text))
        lastWriteFailure_ = WriteFailure{filePath_, *reason};
}

std::optional<PreferenceStore::WriteFailure> SettingsPreferenceStore::lastWriteFailure() const {
    std::lock_guard lock(mutex_);
    return lastWriteFailure_;
}

std::chrono::milliseconds SettingsPreferenceStore::lockWaitLimit() const {
    std::lock_guard lock(mutex_);
    return lockWaitLimit_;
}

PreferenceStore::Unreadable SettingsPreferenceStore::unreadable(const QString& key) const {
    std::lock_guard lock(mutex_);
    return unreadable_.value(key);
}

QString SettingsPreferenceStore::filePath() const {
    return filePath_;
}

void SettingsPreferenceStore::setLockWaitLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    lockWaitLimit_ = limit;
}

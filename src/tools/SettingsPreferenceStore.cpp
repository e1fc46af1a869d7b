#include "tools/SettingsPreferenceStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

#include "platform/FileWrites.h"
#include "platform/RegularFile.h"
#include "tools/SettingsFileText.h"
#include "tools/SettingsValueText.h"

namespace {

QString defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Borvane/Quillmar.conf");
}

}  // namespace

SettingsPreferenceStore::SettingsPreferenceStore() : SettingsPreferenceStore(defaultFilePath()) {}

SettingsPreferenceStore::SettingsPreferenceStore(const QString& filePath)
    : filePath_(QFileInfo(filePath).absoluteFilePath()) {}

QVariant SettingsPreferenceStore::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    const QByteArray text = readText().value_or(QByteArray());
    noteUnreadableKeys(text);
    return read(text, key).value;
}

void SettingsPreferenceStore::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    QString failure;
    const auto text = readText(&failure);
    if (!text) {
        lastWriteFailure_ = WriteFailure{filePath_, failure};
        return;
    }
    write(*text, SettingsFileText::withEntry(
                     *text, key,
                     value.isValid() ? std::optional(SettingsValueText::of(value)) : std::nullopt));
}

std::optional<PreferenceStore::WriteFailure> SettingsPreferenceStore::update(
    const std::vector<KeyChange>& changes, platform::SaveWait& wait) {
    // The lock beside the file needs its folder. One that cannot be made
    // fails the write below, with its reason.
    platform::FileWrites::makeFolder(QFileInfo(filePath_).absolutePath());
    const platform::SaveLock saving(filePath_, wait);
    std::lock_guard lock(mutex_);
    if (const auto failure = saving.failure()) {
        lastWriteFailure_ = WriteFailure{filePath_, *failure};
        return lastWriteFailure_;
    }
    // A file that is there and cannot be read is not written over.
    QString unread;
    const auto text = readText(&unread);
    if (!text) {
        lastWriteFailure_ = WriteFailure{filePath_, unread};
        return lastWriteFailure_;
    }
    noteUnreadableKeys(*text);
    // Every change goes into one text, which replaces the file once.
    QByteArray next = *text;
    for (const auto& [key, change] : changes) next = changed(next, key, change);
    write(*text, next);
    return lastWriteFailure_;
}

QByteArray SettingsPreferenceStore::changed(const QByteArray& text, const QString& key,
                                            const Change& change) const {
    const Stored stored = read(text, key);
    // Nothing of it reads: it stays as stored, and unreadable() says so.
    if (stored.unreadable) return text;
    const QVariant next = change(stored.value);
    // An entry left as it was keeps its text as it stands.
    if (!stored.dictionary) {
        if (next.metaType() == stored.value.metaType() && next == stored.value) return text;
        return SettingsFileText::withEntry(
            text, key, next.isValid() ? std::optional(SettingsValueText::of(next)) : std::nullopt);
    }
    // A dictionary that holds what cannot be read is never removed.
    if (next.metaType().id() != QMetaType::QVariantMap) return text;
    const QByteArray bytes = stored.dictionary->withEntries(next.toMap());
    if (bytes == stored.dictionary->bytes()) return text;
    return SettingsFileText::withEntry(text, key, SettingsValueText::ofStoredBytes(bytes));
}

std::optional<QByteArray> SettingsPreferenceStore::readText(QString* failure) const {
    QFile file;
    platform::RegularFile::Kind kind = platform::RegularFile::Kind::missing;
    QString error;
    if (!platform::RegularFile::openForReading(file, filePath_, &kind, &error)) {
        if (kind == platform::RegularFile::Kind::missing) return QByteArray();
        if (failure)
            *failure = kind == platform::RegularFile::Kind::folder
                           ? platform::FileWrites::reason(EISDIR)
                       : !error.isEmpty() ? error
                                          : QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (failure) *failure = file.errorString();
        return std::nullopt;
    }
    return text;
}

SettingsPreferenceStore::Stored SettingsPreferenceStore::read(const QByteArray& text,
                                                              const QString& key) const {
    unreadable_.remove(key);
    Stored stored;
    const auto valueText = SettingsFileText::valueText(text, key);
    if (!valueText) return stored;
    const auto bytes = SettingsValueText::isVariant(*valueText)
                           ? SettingsValueText::storedBytes(*valueText)
                           : std::nullopt;
    if (!bytes) {
        stored.value = SettingsValueText::read(*valueText);
        return stored;
    }
    auto dictionary = dictionaryOf(*bytes);
    if (!dictionary) {
        // Neither a dictionary with some entries that read nor a value that
        // reads whole: left as stored.
        if (StoredDictionary::readsWhole(*bytes)) {
            stored.value = SettingsValueText::read(*valueText);
            return stored;
        }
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

std::optional<StoredDictionary> SettingsPreferenceStore::dictionaryOf(
    const QByteArray& bytes) const {
    // A save reads each dictionary several times, and finding where an
    // unreadable value ends takes many tries: the last ones read are kept.
    for (const auto& [read, dictionary] : dictionaries_)
        if (read == bytes) return dictionary;
    if (dictionaries_.size() >= 8) dictionaries_.erase(dictionaries_.begin());
    dictionaries_.emplace_back(bytes, StoredDictionary::read(bytes));
    return dictionaries_.back().second;
}

void SettingsPreferenceStore::noteUnreadableKeys(const QByteArray& text) const {
    unreadableKeys_.clear();
    for (const SettingsFileText::Entry& entry : SettingsFileText::entries(text)) {
        const QByteArrayView value =
            QByteArrayView(text).sliced(entry.valueStart, entry.end - entry.valueStart);
        // Anything of a kind this version cannot read: a "@Variant(…)",
        // alone or as a part of a list, that is neither a dictionary whose
        // every entry reads nor a value that reads whole.
        bool unreadable = false;
        for (const QByteArray& bytes : SettingsValueText::variantBytes(value)) {
            const auto dictionary = dictionaryOf(bytes);
            if (dictionary ? !dictionary->unreadable().isEmpty()
                           : !StoredDictionary::readsWhole(bytes))
                unreadable = true;
        }
        if (unreadable && !unreadableKeys_.contains(entry.key)) unreadableKeys_.append(entry.key);
    }
}

void SettingsPreferenceStore::write(const QByteArray& text, const QByteArray& next) {
    lastWriteFailure_.reset();
    if (next == text) return;
    // QSettings made the folder as it wrote; the whole-file write needs it.
    auto failure = platform::FileWrites::makeFolder(QFileInfo(filePath_).absolutePath());
    if (!failure) failure = platform::FileWrites::replaceWhole(filePath_, next);
    if (failure) lastWriteFailure_ = WriteFailure{filePath_, *failure};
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

PreferenceStore::Unreadable SettingsPreferenceStore::unreadableKeys() const {
    std::lock_guard lock(mutex_);
    return {filePath_, false, unreadableKeys_};
}

QString SettingsPreferenceStore::filePath() const {
    return filePath_;
}

void SettingsPreferenceStore::setLockWaitLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    lockWaitLimit_ = limit;
}

#pragma once

#include <QHash>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/SaveLock.h"
#include "tools/PreferenceStore.h"
#include "tools/StoredDictionary.h"

// The application's real store: a settings file in the user's configuration
// folder ("Borvane/Quillmar.conf" there), or the given file, in the INI form
// QSettings reads. Each call reads the file anew. A change is written as the
// file's text with that one entry changed in place (SettingsFileText), the
// rest byte for byte as stored, and the file is replaced by that whole text
// at once (platform::FileWrites): a full disk, a file-size limit or a crash
// at any moment leaves the old file or the new one, and a failure keeps the
// system's reason.
//
// An update holds the save lock beside the file (platform::SaveLock) across
// its read and its write, which every Quillmar takes for them. When the lock
// cannot be had (another one's save held it for the whole wait, or its
// process is stuck), the update fails with that reason and changes nothing.
//
// A dictionary that holds a value this version cannot read (a newer
// version's own type, or a type number its Qt does not know) reads as the
// entries that can be read; an update writes its changes into the stored
// bytes, so that the others stay as they were. One of which nothing can be
// read is left as it is.
class SettingsPreferenceStore : public PreferenceStore {
  public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(const QString& filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    std::optional<WriteFailure> lastWriteFailure() const override;
    using PreferenceStore::update;
    std::optional<WriteFailure> update(const std::vector<KeyChange>& changes,
                                       platform::SaveWait& wait) override;
    std::chrono::milliseconds lockWaitLimit() const override;
    Unreadable unreadable(const QString& key) const override;
    Unreadable unreadableKeys() const override;

    QString filePath() const;

    // How long an update waits for another Quillmar's save.
    void setLockWaitLimit(std::chrono::milliseconds limit);

  private:
    // The entry as stored, with what could not be read of it; under mutex_.
    struct Stored {
        QVariant value;                              // what reads
        std::optional<StoredDictionary> dictionary;  // when part of it does not
        bool unreadable = false;                     // when none of it does
    };
    // The file's text: empty when there is no file; the system's reason
    // when one is there and cannot be read.
    std::optional<QByteArray> readText(QString* failure = nullptr) const;
    Stored read(const QByteArray& text, const QString& key) const;
    // The stored dictionary of these bytes; none when they are not one.
    std::optional<StoredDictionary> dictionaryOf(const QByteArray& bytes) const;
    // Notes every entry of the text that holds what cannot be read.
    void noteUnreadableKeys(const QByteArray& text) const;
    // The text with the entry changed as `change` makes it from what it
    // holds; unchanged for an entry of which nothing reads. Under mutex_.
    QByteArray changed(const QByteArray& text, const QString& key, const Change& change) const;
    // Puts the next text in place of the file's, when it differs from the
    // one read, and notes whether that reached the file. Under mutex_.
    void write(const QByteArray& text, const QByteArray& next);

    mutable std::mutex mutex_;
    const QString filePath_;
    std::optional<WriteFailure> lastWriteFailure_;
    std::chrono::milliseconds lockWaitLimit_ = platform::SaveLock::kWaitLimit;
    mutable QHash<QString, Unreadable> unreadable_;
    mutable QStringList unreadableKeys_;
    mutable std::vector<std::pair<QByteArray, std::optional<StoredDictionary>>> dictionaries_;
};

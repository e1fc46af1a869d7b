#pragma once

#include <QHash>
#include <QSettings>
#include <chrono>
#include <mutex>
#include <optional>

#include "platform/SaveLock.h"
#include "tools/PreferenceStore.h"
#include "tools/StoredDictionary.h"

// The application's real store: a settings file in the user's configuration
// folder ("Borvane/Quillmar.conf" there), or the given file. Each call works
// through a QSettings of its own: they share the file's values within the
// process, and a QSettings keeps the first failure it met for ever, so only
// a fresh one tells whether this write failed.
//
// QSettings locks the file's writes alone: an update also holds the save
// lock beside the file (platform::SaveLock) across its read and its write,
// which every Quillmar takes for them. When the lock cannot be had (another
// one's save held it for the whole wait, or its process is stuck), the
// update fails with that reason and changes nothing.
//
// A dictionary that holds a value QSettings cannot read (a newer version's
// own type) reads as the entries that can be read; an update writes its
// changes into the stored bytes, so that the others stay as they were. One
// of which nothing can be read is left as it is.
class SettingsPreferenceStore : public PreferenceStore {
  public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(const QString& filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    std::optional<WriteFailure> lastWriteFailure() const override;
    using PreferenceStore::update;
    std::optional<WriteFailure> update(const QString& key, const Change& change,
                                       platform::SaveWait& wait) override;
    std::chrono::milliseconds lockWaitLimit() const override;
    Unreadable unreadable(const QString& key) const override;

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
    Stored read(const QString& key) const;
    // Writes one entry, or a dictionary as these stored bytes, and notes
    // whether it reached the file; the other entries stay as they were
    // stored, those QSettings cannot read included. Under mutex_.
    void write(const QString& key, const QVariant& value,
               const std::optional<QByteArray>& dictionaryBytes = std::nullopt);
    QByteArray fileText() const;

    mutable std::mutex mutex_;
    const QString filePath_;
    std::optional<WriteFailure> lastWriteFailure_;
    std::chrono::milliseconds lockWaitLimit_ = platform::SaveLock::kWaitLimit;
    mutable QHash<QString, Unreadable> unreadable_;
};

#pragma once

#include <QSettings>
#include <chrono>
#include <mutex>

#include "platform/SaveLock.h"
#include "tools/PreferenceStore.h"

// The application's real store: a settings file in the user's configuration
// folder ("Borvane/Quillmar.conf" there), or the given file. Each call works
// through a QSettings of its own: they share the file's values within the
// process, and a QSettings keeps the first failure it met for ever, so only
// a fresh one tells whether this write failed.
//
// QSettings locks the file's writes alone: an update also holds the save
// lock beside the file (platform::SaveLock) across its read and its write,
// which every Quillmar takes for them. When another one's save holds it for
// the whole wait, the update fails with that reason and changes nothing.
class SettingsPreferenceStore : public PreferenceStore {
  public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(const QString& filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    std::optional<WriteFailure> lastWriteFailure() const override;
    std::optional<WriteFailure> update(const QString& key, const Change& change) override;

    QString filePath() const;

    // How long an update waits for another Quillmar's save.
    void setLockWaitLimit(std::chrono::milliseconds limit);

  private:
    // Writes one entry and notes whether it reached the file; under mutex_.
    void write(const QString& key, const QVariant& value);

    mutable std::mutex mutex_;
    const QString filePath_;
    std::optional<WriteFailure> lastWriteFailure_;
    std::chrono::milliseconds lockWaitLimit_ = platform::SaveLock::kWaitLimit;
};

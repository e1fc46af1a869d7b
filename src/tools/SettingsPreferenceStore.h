#pragma once

#include <QSettings>
#include <mutex>

#include "tools/PreferenceStore.h"

// The application's real store: a settings file in the user's configuration
// folder ("Borvane/Quillmar.conf" there), or the given file. Each call works
// through a QSettings of its own: they share the file's values within the
// process, and a QSettings keeps the first failure it met for ever, so only
// a fresh one tells whether this write failed.
class SettingsPreferenceStore : public PreferenceStore {
  public:
    SettingsPreferenceStore();
    explicit SettingsPreferenceStore(const QString& filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    std::optional<WriteFailure> lastWriteFailure() const override;

    QString filePath() const;

  private:
    mutable std::mutex mutex_;
    const QString filePath_;
    std::optional<WriteFailure> lastWriteFailure_;
};

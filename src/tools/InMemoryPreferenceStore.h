#pragma once

#include <QVariantMap>
#include <mutex>

#include "tools/PreferenceStore.h"

// A store that lives only as long as the object: for tests and for runs that
// must not touch the user's settings.
class InMemoryPreferenceStore : public PreferenceStore {
  public:
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    using PreferenceStore::update;
    std::optional<WriteFailure> update(const std::vector<KeyChange>& changes,
                                       platform::SaveWait& wait) override;

  private:
    mutable std::mutex mutex_;
    // Held across an update's read and write; those take `mutex_` each, so
    // that a store built on this one sees them as plain reads and writes.
    std::mutex updates_;
    QVariantMap values_;
};

/*
 * Keeps values in a map guarded by mutex_, and runs updates one at a time under updates_, so each
 * key's read, change and write has no other update in between.
 */
#include "tools/InMemoryPreferenceStore.h"

QVariant InMemoryPreferenceStore::value(const QString& key) const {
    std::lock_guard lock(mutex_);
    return values_.value(key);
}

void InMemoryPreferenceStore::setValue(const QString& key, const QVariant& value) {
    std::lock_guard lock(mutex_);
    if (value.isValid())
        values_.insert(key, value);
    else
        values_.remove(key);
}

std::optional<PreferenceStore::WriteFailure> InMemoryPreferenceStore::update(
    const std::vector<KeyChange>& changes, platform::SaveWait& /*wait*/) {
    std::lock_guard lock(updates_);
    for (const auto& [key, change] : changes) setValue(key, change(value(key)));
    return lastWriteFailure();
}

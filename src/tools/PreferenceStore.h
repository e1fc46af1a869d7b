#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Where the preferences live between runs: a key-value store of
// property-list values. Implementations are safe to use from any thread.
class PreferenceStore {
  public:
    // Why the last change could not be kept for the next run.
    struct WriteFailure {
        QString file;    // what could not be written
        QString reason;  // the system's words; empty when it gave none
    };

    virtual ~PreferenceStore() = default;

    // An invalid value when nothing is stored under the key.
    virtual QVariant value(const QString& key) const = 0;

    // An invalid value removes the entry. The value reads back at once,
    // whether or not it could be written out.
    virtual void setValue(const QString& key, const QVariant& value) = 0;

    // None when the last setValue was written out, or the store keeps
    // nothing between runs.
    virtual std::optional<WriteFailure> lastWriteFailure() const { return std::nullopt; }
};

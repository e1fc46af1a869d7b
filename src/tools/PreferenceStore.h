#pragma once

#include <QString>
#include <QVariant>
#include <functional>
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

    // Makes the value to store from the one stored now (invalid when there
    // is none); an invalid result removes the entry.
    using Change = std::function<QVariant(const QVariant& stored)>;

    virtual ~PreferenceStore() = default;

    // An invalid value when nothing is stored under the key.
    virtual QVariant value(const QString& key) const = 0;

    // An invalid value removes the entry. The value reads back at once,
    // whether or not it could be written out.
    virtual void setValue(const QString& key, const QVariant& value) = 0;

    // None when the last setValue was written out, or the store keeps
    // nothing between runs.
    virtual std::optional<WriteFailure> lastWriteFailure() const { return std::nullopt; }

    // Reads the entry, has `change` make the new one and writes it, with no
    // other change of the entry in between, by this process or another one
    // on the same store. None when it was written out; else why not. When
    // the store could not be had for the change, `change` is not called and
    // nothing is changed.
    virtual std::optional<WriteFailure> update(const QString& key, const Change& change) = 0;
};

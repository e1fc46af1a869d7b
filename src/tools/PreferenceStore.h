#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/SaveWait.h"

// Where the preferences live between runs: a key-value store of
// property-list values. Implementations are safe to use from any thread.
class PreferenceStore {
  public:
    // Why the last change could not be kept for the next run.
    struct WriteFailure {
        QString file;    // what could not be written
        QString reason;  // the system's words; empty when it gave none
    };

    // What of a stored entry this version cannot read (a newer version's
    // kind of value): kept as stored by every write.
    struct Unreadable {
        QString file;         // where it is stored
        bool whole = false;   // none of the entry could be read
        QStringList entries;  // the names inside a dictionary that could not be
        bool any() const { return whole || !entries.isEmpty(); }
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
    // on the same store, waiting for them as `wait` allows. None when it was
    // written out; else why not. When the store could not be had for the
    // change, `change` is not called and nothing is changed. An entry of
    // which nothing can be read is not changed either (unreadable() says
    // so), and one that holds values that cannot be read keeps them.
    std::optional<WriteFailure> update(const QString& key, const Change& change,
                                       platform::SaveWait& wait) {
        return update({{key, change}}, wait);
    }
    // The same with a wait of its own.
    std::optional<WriteFailure> update(const QString& key, const Change& change) {
        platform::SaveWait wait(lockWaitLimit());
        return update(key, change, wait);
    }
    // Several entries in one update, each changed as above in the order
    // given, and written out together: a store kept in a file replaces it
    // once, so that no moment holds some of the changes without the others.
    struct KeyChange {
        QString key;
        Change change;
    };
    virtual std::optional<WriteFailure> update(const std::vector<KeyChange>& changes,
                                               platform::SaveWait& wait) = 0;

    // How long an update waits for another process's unless told otherwise.
    virtual std::chrono::milliseconds lockWaitLimit() const { return platform::SaveWait::kBound; }

    // What of the entry could not be read when it was last read.
    virtual Unreadable unreadable(const QString& /*key*/) const { return {}; }
    // Every entry that holds something this version cannot read, named by
    // its key in any group ("group/key"), as the store was last read: kept
    // as stored.
    virtual Unreadable unreadableKeys() const { return {}; }
};

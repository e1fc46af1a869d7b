#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// A dictionary as the settings file stores it: the bytes that Qt's data
// stream (in its Qt 4.0 form, as QSettings writes them) makes of a map of
// values. A newer Quillmar may have put a value of a type of its own in it,
// which this version has no reader for; Qt then reads the whole map as
// empty. This reads every entry that it can, tells which ones it cannot, and
// writes a changed map into the stored bytes so that those stay as they were.
// An entry's value is read only when it and everything in it is of a kind
// the settings hold (texts, numbers, flags, dates, lists, maps, bytes); the
// entries after one that is not are found by where the rest of the bytes
// reads whole as entries.
class StoredDictionary {
  public:
    // None when the bytes are not a map at all, or cannot be followed to
    // their end.
    static std::optional<StoredDictionary> read(const QByteArray& bytes);

    // Whether the bytes are one value of a kind the settings hold, read to
    // their end (a value of a type this version has no reader for is not).
    static bool readsWhole(const QByteArray& bytes);

    // The bytes as read.
    const QByteArray& bytes() const { return bytes_; }

    // The entries that read.
    QVariantMap readable() const;
    // The names of those that did not, in stored order.
    QStringList unreadable() const;

    // The bytes of the map with these entries: one that did not read stays
    // as stored whatever `entries` holds for it; one that read and is left
    // unchanged keeps its bytes; the others are written as `entries` holds
    // them, those not stored yet after the rest; one that read and is not
    // in `entries` is left out.
    QByteArray withEntries(const QVariantMap& entries) const;

  private:
    struct Entry {
        QString key;
        qsizetype start = 0;       // where the key begins
        qsizetype valueStart = 0;  // where the value begins
        qsizetype end = 0;         // where the entry ends
        bool readable = false;
        std::optional<QVariant> value;  // none when it did not read
    };

    // `count` entries from `position` on, reaching exactly the end of the
    // bytes; an entry whose value cannot be read ends where the rest then
    // reads whole, the next entry's key a name as Quillmar makes one. No more than `unreadable`
    // may be such, and no more than `tries` places are tried in all.
    // `guessed`: the position is such a guess.
    static bool entriesFrom(const QByteArray& bytes, qsizetype position, quint32 count,
                            int unreadable, qint64& tries, std::vector<Entry>& found,
                            bool guessed = false);

    QByteArray bytes_;
    qsizetype entriesStart_ = 0;
    std::vector<Entry> entries_;
};

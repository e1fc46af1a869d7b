#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The text of a settings file (INI form) as QSettings reads it: its
// sections and entries, each named as QSettings names it ("key" in
// "[General]" or before any section, "group/key" under "[group]"), where the
// last entry of a name is the one that counts. The store reads values from
// it and makes the next text from it by changing one entry in place, so
// that every other byte stays as stored: values this version cannot read,
// comments, the order of the entries.
class SettingsFileText {
  public:
    struct Entry {
        QString key;
        qsizetype start = 0;       // where its line begins
        qsizetype valueStart = 0;  // just after the '='
        qsizetype end = 0;         // where its value ends (a line may go on in quotes or after '\')
    };

    // The entries in the order they stand.
    static std::vector<Entry> entries(const QByteArray& text);

    // The text after the entry's '=', to the end of its value; none when the
    // entry is missing.
    static std::optional<QByteArray> valueText(const QByteArray& text, const QString& key);

    // The bytes of the entry's "@Variant(…)", or of its "@ByteArray(…)",
    // with QSettings's escapes undone; none when the entry is missing or is
    // neither.
    static std::optional<QByteArray> storedBytes(const QByteArray& text, const QString& key);

    // The text with the entry's value text replaced by this one (a new entry
    // goes after the last one of its section, a new section at the end, a
    // new entry of "[General]" before any other), or the entry removed, with
    // every duplicate of it, when there is none. The rest stays byte for byte.
    static QByteArray withEntry(const QByteArray& text, const QString& key,
                                const std::optional<QByteArray>& valueText);
};

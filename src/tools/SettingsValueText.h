#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <optional>
#include <vector>

// One value of a settings file (INI form) as text, in the forms QSettings
// writes and reads: the store writes the file's text itself, once per save,
// so that nothing but the changed entry is written anew.
class SettingsValueText {
  public:
    // The text QSettings writes for the value after "key=": a text, a number
    // or a flag as it reads, bytes as "@ByteArray(…)", anything else
    // (dictionaries, lists, dates) as "@Variant(…)" of its data-stream
    // bytes; escaped and quoted as QSettings does.
    static QByteArray of(const QVariant& value);

    // The text of stored data-stream bytes, "@Variant(…)", as of() writes a
    // value of those bytes.
    static QByteArray ofStoredBytes(const QByteArray& bytes);

    // The value QSettings reads from the text after "key=" (to the end of
    // its line): a text, a list of texts where commas part it, or the value
    // of an "@" form. What a "@Variant(…)" holds is read by Qt's data
    // stream as QSettings does; callers look at its bytes first
    // (storedBytes).
    static QVariant read(QByteArrayView text);

    // The bytes of a "@Variant(…)" (or "@ByteArray(…)") value text, with the
    // escapes undone; none for any other text, or a list.
    static std::optional<QByteArray> storedBytes(QByteArrayView text);
    // Whether the text is a "@Variant(…)".
    static bool isVariant(QByteArrayView text);
    // The bytes of each "@Variant(…)" in the text: of the value, or of each
    // part of a list.
    static std::vector<QByteArray> variantBytes(QByteArrayView text);
};

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text of a settings file as QSettings writes it (INI form), for what
// QSettings cannot do: hand over, take back and keep the stored bytes of a
// value it writes as "@Variant(…)" (a dictionary) without reading them into
// values. Only entries outside any group, under "[General]", are looked at.
class SettingsFileText {
  public:
    // The bytes of the entry's "@Variant(…)", or of its "@ByteArray(…)",
    // with QSettings's escapes undone; none when the entry is missing or is
    // neither.
    static std::optional<QByteArray> storedBytes(const QByteArray& text, const QString& key);

    // The text with the entry's "@ByteArray(" turned into "@Variant(": bytes
    // QSettings wrote as a byte array then read as the value they are. None
    // when the entry is not a byte array.
    static std::optional<QByteArray> asVariant(const QByteArray& text, const QString& key);

    // QSettings writes every entry again as it read it, so one it could not
    // read ("@Variant(…)" of a type it does not know) goes out changed. The
    // written text with each such entry of the text before given back as it
    // stood there, but for `except`, the one that was written; none when
    // nothing had to be.
    static std::optional<QByteArray> withVariantsKept(const QByteArray& written,
                                                      const QByteArray& before,
                                                      const QString& except);
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The OCR engine reading one picture: how it is asked and how its text is
// read. Pure functions.

// The picture, the output base "stdout", "-l", the language, and the
// configuration file "exclusions"; each one argument, no shell. The engine
// prints its text on its standard output rather than into a file beside the
// picture, which a full disk leaves empty while the engine ends with status
// 0. Exclusions given here (a list the file could not take) come as "-c",
// which the engine applies after its configuration files.
QStringList tesseractArguments(const QString& picturePath, const QString& language,
                               const std::optional<QString>& exclusions = std::nullopt);

// The engine's text as UTF-8, else as ASCII, else the empty text; line ends
// (U+000A to U+000D, U+0085, U+2028, U+2029) removed at both ends, blanks
// and tabs kept.
QString tesseractText(const QByteArray& printed);

/*
 * Builds the OCR engine's argument list and turns its printed bytes into text. The bytes go
 * through decodeToolText, which gives empty text when they are neither UTF-8 nor ASCII, and then
 * line ends are trimmed from both ends.
 */
#include "tools/TesseractCommand.h"

#include "tools/ToolRunResult.h"

namespace {

bool isLineEnd(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

}  // namespace

QStringList tesseractArguments(const QString& picturePath, const QString& language,
                               const std::optional<QString>& exclusions) {
    QStringList arguments = {picturePath, QStringLiteral("stdout"), QStringLiteral("-l"), language};
    if (exclusions)
        arguments << QStringLiteral("-c")
                  << QStringLiteral("tessedit_char_blacklist=") + *exclusions;
    arguments << QStringLiteral("exclusions");
    return arguments;
}

QString tesseractText(const QByteArray& printed) {
    const QString text = decodeToolText(printed).value_or(QString());
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLineEnd(text[begin])) ++begin;
    while (end > begin && isLineEnd(text[end - 1])) --end;
    return text.sliced(begin, end - begin);
}

#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Character classes shared by the SRT and ASS readers and writers.
namespace textlines {

// U+000A to U+000D, U+0085, U+2028 and U+2029.
inline bool isLineBreak(char16_t u) {
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}
inline bool isLineBreak(QChar c) {
    return isLineBreak(c.unicode());
}

// The platform's white-space set without line breaks: tab and the Unicode
// space separators; no look-up for ASCII, most of what is looked at.
inline bool isBlank(QChar c) {
    if (c.unicode() < 0x80) return c == u' ' || c == u'\t';
    return c.category() == QChar::Separator_Space;
}

// The length of the blank or format character (Unicode category Cf:
// direction marks and embeddings, zero-width spaces and joiners, a
// byte-order mark) at `i`: 1, 2 for one beyond the BMP, or 0 when none
// stands there. Tools that fix right-to-left text wrap whole lines in such
// marks, and a byte-order mark may stand before a first cue: where a time or
// a cue number is looked for, they count as blanks.
inline qsizetype blankOrMarkAt(QStringView text, qsizetype i) {
    if (i < 0 || i >= text.size()) return 0;
    const QChar c = text[i];
    if (c.unicode() < 0x80) return c == u' ' || c == u'\t' ? 1 : 0;
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::category(QChar::surrogateToUcs4(c, text[i + 1])) == QChar::Other_Format ? 2
                                                                                              : 0;
    return isBlank(c) || c.category() == QChar::Other_Format ? 1 : 0;
}

// Where the blanks and marks that start at `i` end.
inline qsizetype afterBlanksAndMarks(QStringView text, qsizetype i) {
    while (const qsizetype length = blankOrMarkAt(text, i)) i += length;
    return i;
}

// Where the blanks and marks that end at `end` start, not before `first`.
inline qsizetype beforeBlanksAndMarks(QStringView text, qsizetype end, qsizetype first = 0) {
    while (end > first) {
        const qsizetype pair = end >= 2 && text[end - 1].isLowSurrogate() ? 2 : 1;
        const qsizetype length = blankOrMarkAt(text, end - pair);
        if (length != pair || end - length < first) break;
        end -= length;
    }
    return end;
}

inline bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

inline bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

inline bool isBlankText(const QString& text) {
    for (QChar c : text)
        if (!isBlank(c)) return false;
    return true;
}

}  // namespace textlines

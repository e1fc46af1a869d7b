#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The codes an ASS text writes, outside its override blocks, for what SRT
// writes as characters: "\N" and the soft break "\n" stand for line breaks
// (as players and other converters read them), "\h" for a no-break space.
// The SRT form of an ASS text holds the characters; what the codes were is
// found again by pairing that form with the ASS text, character by
// character.
class ASSTextCodes {
  public:
    // The character a code stands for, by the letter after its backslash;
    // none for any other letter.
    static std::optional<QChar> characterOf(QChar letter);
    // Whether a backslash anywhere in the text is followed by a code's
    // letter: a cheap test before any of the work below.
    static bool mayHoldCodes(QStringView text);
    // A run of text outside the override blocks, appended with each code as
    // the character it stands for.
    static void appendAsCharacters(QString& out, QStringView text);

    // Calls `onText` with each run of text and `onBlock` with the inside of
    // each override block, in order. A block runs from a "{" to the first
    // "}" after it, as renderers read it; a "{" with no "}" after it is
    // text, and so is all after it.
    template <typename OnText, typename OnBlock>
    static void forEachPiece(QStringView text, OnText onText, OnBlock onBlock) {
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype start = text.indexOf(u'{', i);
            const qsizetype close = start < 0 ? -1 : text.indexOf(u'}', start + 1);
            const qsizetype textEnd = close < 0 ? text.size() : start;
            if (textEnd > i) onText(text.mid(i, textEnd - i));
            if (close < 0) break;
            onBlock(text.mid(start + 1, close - start - 1));
            i = close + 1;
        }
    }

    // A character of another text that stands where an ASS text holds a
    // code: its place there and the code's letter.
    struct Code {
        qsizetype at;
        QChar letter;
    };
    // The characters of `text`, a form of `assText` with its codes as
    // characters (its SRT form, or an edit of that form), that stand for
    // the codes of `assText`, in order. The two are paired character by
    // character, keeping the longest sequence of equal characters in order;
    // a code whose character an edit took out or replaced pairs with none.
    // Where the part that differs is very long, only its ends are paired.
    static QList<Code> codesAlong(const QString& assText, const QString& text);

    // `edited`, an ASS text made from an edit of the SRT form of `before`,
    // with the codes of `before` back wherever the edit left the characters
    // they stand for (outside the override blocks).
    static QString withCodesKept(const QString& before, const QString& edited);
    // `srtText`, the SRT form of `assText` or an edit of it, with the
    // no-break spaces that stand for a "\h" of `assText` as plain spaces; a
    // no-break space of another kind stays.
    static QString withHardSpacesAsSpaces(const QString& srtText, const QString& assText);
};

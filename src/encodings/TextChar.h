#pragma once

#include <QChar>

// What the measures of a decoded text (TextMess, RareLettersInNames) ask of
// one code point, looked up once.
struct TextChar {
    char32_t c = ' ';
    bool ascii = true;
    bool letter = false;
    bool mark = false;  // written on a letter (not for ASCII)
    bool digit = false;
    bool symbol = false;
    bool currency = false;
    bool upper = false;  // upper or title case
    bool lower = false;
    bool eastAsian = false;  // a letter of Chinese, Japanese or Korean text
    bool box = false;        // box drawing, blocks and shades
    // The script of a letter; unknown for other characters and for letters
    // of every script (Common, Inherited).
    QChar::Script script = QChar::Script_Unknown;
    // A non-ASCII Latin letter in lower case, for the alphabets; 0 for any
    // other character.
    char32_t latinLower = 0;

    bool wordPart() const { return letter || mark; }
};

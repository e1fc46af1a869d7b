#pragma once

#include <QString>

#include "platform/AttributedText.h"
#include "platform/RGBAColor.h"

// A display text's look, one letter per position, of face and underline:
// "n" Helvetica, "b" bold, "i" oblique, "x" bold oblique; upper case when
// underlined; "e" for a blue override position.
inline QString lookOf(const platform::AttributedText& text) {
    QString look;
    for (qsizetype p = 0; p < text.length(); ++p) {
        const auto a = text.attributesAt(p);
        if (a.foregroundColor == platform::RGBAColor::blueColor()) {
            look += 'e';
            continue;
        }
        const QString face = a.font ? a.font->faceName : QString();
        QChar c = face == "Helvetica-Bold"          ? 'b'
                  : face == "Helvetica-Oblique"     ? 'i'
                  : face == "Helvetica-BoldOblique" ? 'x'
                  : face == "Helvetica"             ? 'n'
                                                    : '?';
        if (a.underlineStyle.value_or(0) == 1) c = c.toUpper();
        look += c;
    }
    return look;
}

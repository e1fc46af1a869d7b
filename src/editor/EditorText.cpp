#include "editor/EditorText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString EditorText::of(const QPlainTextEdit& editor) {
    // The raw text keeps every character; only the document's own breaks
    // between paragraphs and lines are given as line breaks.
    QString text = editor.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    return text;
}

#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a dialog editor as the user has it. QPlainTextEdit's own
// plain text gives every no-break space as a plain space: read so, an edit
// would change the no-break spaces the user never touched (a script's hard
// spaces among them) along with it.
class EditorText {
  public:
    static QString of(const QPlainTextEdit& editor);
};

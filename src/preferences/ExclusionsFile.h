#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/SaveWait.h"

class SCPreferences;

// The OCR engine's configuration file of characters it must never produce:
// one line, "tessedit_char_blacklist " followed by the characters, UTF-8.
class ExclusionsFile {
  public:
    // <support folder>/<engine folder>/tessdata/configs/exclusions, worked
    // out afresh from the preferences at every call.
    static QString location(const SCPreferences& preferences);

    // The characters the file holds: empty when it is missing, unreadable,
    // not UTF-8 (logged), or does not hold the prefix exactly once.
    static QString read(const QString& path);

    // Replaces the file with the prefix and the characters, whole or not at
    // all (the OCR reads it at any time), no folder made. None when written;
    // else the system's reason, logged, and the old file stays as it was.
    static std::optional<QString> write(const QString& path, const QString& characters);
    // The same with the characters `choose` gives, asked once no other
    // Quillmar writes the file: every write holds the save lock beside it
    // (platform::SaveLock) from there on, waited for as `wait` allows. When
    // it cannot be had (another one held it for the whole wait, its process
    // is stuck), that is the reason, and `choose` is not asked.
    static std::optional<QString> update(const QString& path,
                                         const std::function<QString()>& choose,
                                         platform::SaveWait& wait);

    static const QString& prefix();
};

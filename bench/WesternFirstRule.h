#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The charset choice with the Western page preferred for English with a few
// names and loanwords, as the program made it before the Turkish and Baltic
// letters were told from Icelandic ones (for the benchmark).
class WesternFirstRule {
  public:
    static std::optional<QString> catalogueNameForBytes(const QByteArray& bytes);
};

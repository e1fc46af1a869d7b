#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The charset choice by the fewest defects, as the program made it before
// the Western page was preferred for mostly-ASCII Latin text (for the
// benchmark).
class FewerDefectsRule {
  public:
    static std::optional<QString> catalogueNameForBytes(const QByteArray& bytes);
};

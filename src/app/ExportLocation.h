#pragma once

#include <QString>

#include "common/SubtitleTypes.h"

// Where a disk export goes: the chosen path when its extension, in lower
// case, is the export type's; otherwise the chosen path with "." and the
// type appended (Film → Film.srt, Film.SRT stays, Film.txt → Film.txt.srt).
QString exportPathForChoice(const QString& chosenPath, subtitleTypes exportType);

// The name the save panel proposes in `folder`: the document's export name
// ("<name>.export.<type>"), its part before ".export." shortened at the end
// where the whole would pass the file system's limit on a name there, so
// that the panel's Save button can take it as it stands.
QString exportNameThatFits(const QString& exportName, const QString& folder);

// The longest file name, in bytes, that the file system of `folder` takes;
// NAME_MAX where the system does not say.
qint64 fileNameLimitIn(const QString& folder);

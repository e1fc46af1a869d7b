#pragma once

#include <QString>
#include <optional>

// Whether a tool of the import failed for want of room on the temporary
// disk, and how the user is told: pure functions but for a look at the disk.

// Whether a tool's words say that its disk was full: the system's own
// "No space left on device", and mkvmerge's "No space left to write to".
bool saysDiskFull(const std::optional<QString>& words);

// Whether the disk of the file at `path` has less room left than a tool's
// file needs. Only asked of a tool that is known to have failed, to name why.
bool diskIsFull(const QString& path);

// "The temporary folder "<folder>" is full: <what> could not be written in
// "<private folder>".": the folder the user set (TMPDIR, else /tmp), which
// holds the program's private temporary folder, and that private folder
// where the file was to go. A file elsewhere is told by its own folder.
QString diskFullText(const QString& path, const QString& what);

/*
 * Turns a failure record into the text that views and the log show, and builds the failure of a
 * re-read whose line or kept-event counts no longer match the document.
 */
#include "document/DocumentFailure.h"

#include <QStringList>

QString DocumentFailure::kindName(Kind kind) {
    switch (kind) {
        case Kind::none:
            return QStringLiteral("none");
        case Kind::missingFile:
            return QStringLiteral("missing file");
        case Kind::notAFile:
            return QStringLiteral("not a file");
        case Kind::unreadableFile:
            return QStringLiteral("unreadable file");
        case Kind::undecodable:
            return QStringLiteral("undecodable");
        case Kind::noText:
            return QStringLiteral("no text");
        case Kind::noReadableLine:
            return QStringLiteral("no readable line");
        case Kind::notAText:
            return QStringLiteral("not a text subtitle");
        case Kind::unwritable:
            return QStringLiteral("unwritable");
        case Kind::unencodable:
            return QStringLiteral("unencodable");
        case Kind::toolFailed:
            return QStringLiteral("tool failed");
        case Kind::changedFile:
            return QStringLiteral("changed file");
    }
    // Reached only for a value outside the listed kinds, which gets an empty name.
    return {};
}

QString DocumentFailure::description() const {
    QString text = kindName(kind);
    if (!path.isEmpty()) text += QStringLiteral(": ") + path;
    QStringList where;
    if (!encoding.isEmpty()) where.append(QStringLiteral("encoding ") + encoding);
    if (line > 0) where.append(QStringLiteral("line ") + QString::number(line));
    if (!where.isEmpty()) text += QStringLiteral(" (") + where.join(QStringLiteral(", ")) + u')';
    if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
    return text;
}

std::optional<DocumentFailure> DocumentFailure::changedFile(Counts document, Counts file) {
    // A document with no lines compares no line count: 0 lines against 5 in the file is no
    // difference on its own.
    const bool linesDiffer = document.lines > 0 && file.lines != document.lines;
    // Events are compared once the document holds lines or events. A document of {0, 0} never
    // fails against any file, while {3, 0} against a file with {3, 2} fails on the events alone.
    const bool eventsDiffer =
        (document.lines > 0 || document.events > 0) && file.events != document.events;
    if (!linesDiffer && !eventsDiffer) return std::nullopt;
    DocumentFailure failure;
    failure.kind = Kind::changedFile;
    failure.linesInFile = file.lines;
    failure.linesInDocument = document.lines;
    failure.eventsInFile = file.events;
    failure.eventsInDocument = document.events;
    // The line counts always stand in the detail, even when only the events differ.
    failure.detail = QStringLiteral("lines in the file: %1, in the document: %2")
                         .arg(file.lines)
                         .arg(document.lines);
    if (eventsDiffer)
        failure.detail += QStringLiteral("; kept events in the file: %1, in the document: %2")
                              .arg(file.events)
                              .arg(document.events);
    return failure;
}

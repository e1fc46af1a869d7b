#pragma once

#include <QList>
#include <QString>
#include <optional>

// Why the last load, re-read or write of a document failed. The named result
// stays `error` for every cause; this says which one, for the views to show
// and the log to name.
struct DocumentFailure {
    enum class Kind {
        none,
        missingFile,     // nothing at the path
        notAFile,        // a folder or another non-file
        unreadableFile,  // there, but cannot be opened or read
        undecodable,     // the bytes are not text in the encoding
        noText,          // the bytes are plainly no text in any encoding (SubtitleFileText)
        noReadableLine,  // text, but no cue or event could be read
        notAText,        // the document's type has no text reader
        unwritable,      // the target cannot be written (folder, permission, disk full)
        unencodable,     // the export encoding cannot hold the text
        toolFailed,      // a tool could not do its part; `detail` says why
        changedFile,     // a re-read found another number of lines or kept events
    };

    Kind kind = Kind::none;
    QString path;
    QString encoding;
    qint64 line = 0;  // 1-based line of the file where one applies, else 0
    QString detail;
    // For a text the export encoding cannot hold: the document's line (from
    // 1, as the lines table numbers them) that holds that line of the file;
    // 0 for one of the file's header or of no line.
    qint64 documentLine = 0;
    // For a file that changed since it was read: the lines it holds now and
    // the lines of the document.
    qint64 linesInFile = 0;
    qint64 linesInDocument = 0;
    // And the events kept beside the lines (comments, empty lines) there.
    qint64 eventsInFile = 0;
    qint64 eventsInDocument = 0;
    // For such a text in an event that the document keeps but does not show
    // (a comment): its keyword, the document's line it follows (0: it stands
    // before line 1) and which of the events in that place it is (from 1).
    struct KeptEvent {
        QString keyword;
        qint64 afterLine = 0;
        qint64 number = 1;
        qint64 inPlace = 1;
    };
    std::optional<KeptEvent> keptEvent = std::nullopt;
    // For such a text in a line of a script that no window shows, a comment
    // line (";" or "!" first) or an event the document keeps beside its
    // lines (a comment, a line of a kind the reader does not know, one short
    // of a field): every such line of the document that the encoding cannot
    // hold, in the order written, each named by its place. An export may
    // leave them out.
    struct CommentLine {
        enum class Section { scriptInfo, styles, events };
        Section section = Section::scriptInfo;
        QString text;  // as the export writes it
        // The keyword of a kept event ("Comment", "Note"); empty for a
        // comment line.
        QString keyword = {};
        // Among the styles: the name of the style it follows (none before
        // the first). Among the events: the document's line it follows (0:
        // it stands before line 1). In either, which of the comments or
        // kept events in that place it is (from 1).
        std::optional<QString> afterStyle = std::nullopt;
        qint64 afterLine = 0;
        qint64 number = 1;
        qint64 inPlace = 1;
    };
    QList<CommentLine> commentLines = {};

    explicit operator bool() const { return kind != Kind::none; }

    // The lines and kept events of a document, or of its file as read again.
    struct Counts {
        qint64 lines = 0;
        qint64 events = 0;
    };
    // The failure of a re-read whose file holds another number of lines than
    // the document (when it has any) or of kept events (when it has lines or
    // kept events): the document's pairing by position would put texts or
    // times on others. None when they match.
    static std::optional<DocumentFailure> changedFile(Counts document, Counts file);

    // A short lower-case name of the kind: "missing file", "undecodable", ...
    static QString kindName(Kind kind);
    // "<kind>: <path> (encoding <name>, line <n>): <detail>", parts that do
    // not apply left out.
    QString description() const;
    // Whether reading the same file in another encoding could succeed: the
    // encoding cycle skips every other cause.
    bool worthAnotherEncoding() const {
        return kind == Kind::undecodable || kind == Kind::noReadableLine;
    }
};

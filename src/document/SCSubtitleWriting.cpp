// The document's writing: an export to a file the user names, in pieces
// where the encoding allows, and the temporary export handed to a companion
// application.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include "common/HelperFunctions.h"
#include "document/DocumentFormat.h"
#include "document/SCSubtitle.h"
#include "document/SubtitleFileText.h"
#include "platform/FileWrites.h"
#include "platform/TemporaryFolder.h"

namespace {

// Why the save file could not be opened, in the system's words: QSaveFile
// calls an existing file it may not replace "not writable", whatever the
// cause (a read-only file system, say).
QString openFailureReason(const QSaveFile& file) {
    const QByteArray native = QFile::encodeName(file.fileName());
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0)
        return platform::FileWrites::reason(errno);
    return file.errorString();
}

// The bytes go out through the file's descriptor, so that a failed write
// keeps the system's reason, and reach the disk before the new file takes
// the old one's place. None when done, else why not.
std::optional<QString> syncAndCommit(QSaveFile& file) {
    if (auto failure = platform::FileWrites::sync(file.handle())) return failure;
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

// An encoding without a no-break space: the SRT export then writes an ASS
// text's "\h" as a plain space, the next thing to it, rather than refuse a
// line for a character the user never typed.
bool lacksNoBreakSpace(const QString& encodingName) {
    DocumentFailure unused;
    return !SubtitleFileText::encode(QString(QChar(0x00A0)), encodingName, unused);
}

}  // namespace

QString SCSubtitle::documentText() const {
    const DocumentFormat* format = DocumentFormat::forType(currentExportFileType_);
    return format ? format->text(*this) : QString();
}

std::optional<QByteArray> SCSubtitle::encodedDocument(const QString& encodingName,
                                                      DocumentFormat::WriteNotes& notes) {
    const DocumentFormat* format = DocumentFormat::forType(currentExportFileType_);
    notes.hardSpacesAsSpaces = lacksNoBreakSpace(encodingName);
    const QString text = format ? format->text(*this, &notes) : QString();
    DocumentFailure failure;
    auto bytes = SubtitleFileText::encode(text, encodingName, failure);
    // The user knows the line by its number in the table, not in a file
    // that was never written; a line of the header or the kept sections has none.
    if (!bytes && format && failure.line > 0) {
        failure.documentLine = format->documentLineWriting(*this, text, failure.line, notes);
        if (failure.documentLine == 0) {
            failure.keptEvent = format->keptEventWriting(*this, text, failure.line);
            failure.commentLines = format->unencodableComments(
                *this, text, failure.line, encodingName, notes.commentLinesLeftOut);
        }
    }
    loadState_.setLastFailure(failure);
    return bytes;
}

void SCSubtitle::failWrite(DocumentFailure failure, const QString& logged) {
    if (failure.kind == DocumentFailure::Kind::none)
        failure.kind = DocumentFailure::Kind::unwritable;
    loadState_.setLastFailure(failure);
    qpl(QStringLiteral("error writing to file: ") + logged);
}

std::optional<resultTypes> SCSubtitle::writeInPieces(const QUrl& url, const QString& withEncoding,
                                                     DocumentFormat::WriteNotes& notes) {
    const DocumentFormat* format = DocumentFormat::forType(currentExportFileType_);
    auto encoder = SubtitleFileText::PieceEncoder::forEncoding(withEncoding);
    if (!format || !encoder || url.isEmpty()) return std::nullopt;
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
    notes.hardSpacesAsSpaces = lacksNoBreakSpace(withEncoding);
    bool encoded = true;
    std::optional<QString> writeFailure;
    const auto put = [&](const std::optional<QByteArray>& bytes) {
        if (!bytes) {
            encoded = false;
            return false;
        }
        // After a failed write the rest is still encoded: a text that cannot
        // be encoded is the reason given before a disk that is full.
        if (!writeFailure) writeFailure = platform::FileWrites::writeAll(file.handle(), *bytes);
        return true;
    };
    const bool whole =
        format->writeText(
            *this, [&](QString piece) { return put(encoder->encode(std::move(piece))); }, notes) &&
        put(encoder->finish());
    // A piece that cannot be encoded: the whole text names the line (the
    // temporary file is dropped, the old one stays).
    if (!whole || !encoded) return std::nullopt;
    if (!writeFailure) writeFailure = syncAndCommit(file);
    if (!writeFailure) {
        loadState_.setLastFailure({});
        DocumentFormat::logWritten(notes);
        return resultTypes::ok;
    }
    DocumentFailure failure;
    failure.path = url.toLocalFile();
    failure.detail = *writeFailure;
    failWrite(failure, url.toString());
    return resultTypes::error;
}

resultTypes SCSubtitle::writeSubToURL(const QUrl& url, const QString& withEncoding,
                                      const QStringList& commentLinesLeftOut) {
    // Text is encoded (and checked) before the file is replaced, which it is
    // only once every byte is written. Where the encoding allows, the text
    // is built, encoded and written piece by piece, so a large document's
    // text and bytes are never held whole; anything else, and every failure
    // other than a failed write, takes the whole text.
    DocumentFormat::WriteNotes notes;
    notes.commentLinesLeftOut = commentLinesLeftOut;
    if (const auto result = writeInPieces(url, withEncoding, notes)) return *result;
    notes = {};
    notes.commentLinesLeftOut = commentLinesLeftOut;
    const auto bytes = encodedDocument(withEncoding, notes);
    DocumentFailure failure = lastFailure();
    failure.path = url.toLocalFile();
    QSaveFile file(url.toLocalFile());
    std::optional<QString> writeFailure;
    if (bytes && !url.isEmpty()) {
        if (!file.open(QIODevice::WriteOnly))
            writeFailure = openFailureReason(file);
        else if (!(writeFailure = platform::FileWrites::writeAll(file.handle(), *bytes)))
            writeFailure = syncAndCommit(file);
    }
    if (!bytes || url.isEmpty() || writeFailure) {
        if (bytes) failure.detail = writeFailure.value_or(QString());
        failWrite(failure, url.toString());
        return resultTypes::error;
    }
    loadState_.setLastFailure({});
    DocumentFormat::logWritten(notes);
    return resultTypes::ok;
}

std::optional<QUrl> SCSubtitle::exportTempSubtitleWithEncoding(
    const QString& encodingName, const QStringList& commentLinesLeftOut) {
    const QString folder = platform::TemporaryFolder::path();
    DocumentFormat::WriteNotes notes;
    notes.commentLinesLeftOut = commentLinesLeftOut;
    const auto bytes = encodedDocument(encodingName, notes);
    if (folder.isEmpty() || !bytes) {
        failWrite(lastFailure(), folder + QStringLiteral("quillmarExport."));
        return std::nullopt;
    }
    // The name is claimed with O_EXCL so no other file is ever replaced; a
    // number already taken is drawn again.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int number = QRandomGenerator::global()->bounded(1, 1000000);
        const QString path = folder + QStringLiteral("quillmarExport.") + QString::number(number) +
                             u'.' + currentExportFileType_.rawValue();
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        const QUrl url = QUrl::fromLocalFile(path);
        std::optional<QString> writeFailure;
        if (fd < 0) {
            writeFailure = platform::FileWrites::reason(errno);
        } else {
            writeFailure = platform::FileWrites::writeAll(fd, *bytes);
            if (!writeFailure) writeFailure = platform::FileWrites::sync(fd);
            if (::close(fd) != 0 && !writeFailure)
                writeFailure = platform::FileWrites::reason(errno);
        }
        if (!writeFailure) {
            DocumentFormat::logWritten(notes);
            return url;
        }
        if (fd >= 0) ::unlink(native.constData());
        failWrite({DocumentFailure::Kind::unwritable, path, encodingName, 0, *writeFailure},
                  url.toString());
        return std::nullopt;
    }
    failWrite({DocumentFailure::Kind::unwritable, folder, encodingName, 0,
               QStringLiteral("no free name")},
              QStringLiteral("no free name in ") + folder);
    return std::nullopt;
}

void SCSubtitle::logProperties() const {
    for (const auto& line : subtitleLinesArray_) line->logProperties();
}

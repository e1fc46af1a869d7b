#include "document/SubtitleFileText.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "encodings/myEncodings.h"
#include "platform/IcuConverter.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

namespace {

bool comesBack(const QString& text, const platform::StringEncoding& encoding) {
    const auto bytes = platform::TextCodec::encode(text, encoding);
    if (!bytes) return false;
    const auto decoded = platform::TextCodec::decode(*bytes, encoding);
    return decoded && *decoded == text;
}

// The first line (from 1) that does not come back on its own; 0 when each
// does and only the whole text fails.
qint64 firstLineLost(const QString& text, const platform::StringEncoding& encoding) {
    qint64 number = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        ++number;
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        if (!comesBack(text.mid(start, end - start), encoding)) return number;
        start = end + 1;
    }
    return 0;
}

// Unicode forms hold every character and give back exactly what they were
// given (an unpaired surrogate already fails the encoding), except for a
// leading U+FEFF or U+FFFE, which a reader takes for a byte-order mark.
bool exactAfterStart(const platform::StringEncoding& encoding) {
    using Backend = platform::StringEncoding::Backend;
    if (encoding.backend() == Backend::NonLossyAscii) return true;
    const QByteArray& name = encoding.converterName();
    return encoding.backend() == Backend::Icu &&
           (name.startsWith("UTF-8") || name.startsWith("UTF-16") || name.startsWith("UTF-32"));
}

bool exact(const QString& text, const platform::StringEncoding& encoding) {
    if (!text.isEmpty() && (text.front() == QChar(0xFEFF) || text.front() == QChar(0xFFFE)))
        return false;
    return exactAfterStart(encoding);
}

std::optional<QByteArray> checked(const QString& text, const platform::StringEncoding& encoding,
                                  bool exactForm) {
    auto bytes = platform::TextCodec::encode(text, encoding);
    if (bytes && exactForm) return bytes;
    if (bytes) {
        const auto decoded = platform::TextCodec::decode(*bytes, encoding);
        if (decoded && *decoded == text) return bytes;
    }
    return std::nullopt;
}

bool isWideForm(const platform::StringEncoding& encoding) {
    const QByteArray& name = encoding.converterName();
    return encoding.backend() == platform::StringEncoding::Backend::Icu &&
           (name.startsWith("UTF-16") || name.startsWith("UTF-32"));
}

// The catalogue's Unicode forms of 16- and 32-bit units, in its order.
const std::vector<platform::StringEncoding>& wideForms() {
    static const std::vector<platform::StringEncoding> forms = [] {
        std::vector<platform::StringEncoding> found;
        for (const QString& name : myEncodings::allNames())
            if (const auto encoding = myEncodings::encodingForName(name); isWideForm(encoding))
                found.push_back(encoding);
        return found;
    }();
    return forms;
}

// The width in bytes of the encoding's code units: 2 or 4 for the Unicode
// forms of 16- and 32-bit units, 1 for every other encoding (none of which
// ends a character with a NUL byte).
qsizetype unitWidth(const platform::StringEncoding& encoding) {
    if (!isWideForm(encoding)) return 1;
    return encoding.converterName().startsWith("UTF-32") ? 4 : 2;
}

// Where the text ends: before the closing run of NUL bytes that a cut copy,
// a preallocated file or a write cut short by a crash leaves, on a whole
// code unit (a "\n" in UTF-16LE ends in a NUL byte of its own).
qsizetype textEnd(const QByteArray& bytes, qsizetype unit) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    return std::min(bytes.size(), (end + unit - 1) / unit * unit);
}

// Nothing but NUL bytes: no encoding makes text of them.
bool onlyNulBytes(const QByteArray& bytes) {
    return !bytes.isEmpty() && textEnd(bytes, 1) == 0;
}

// A NUL byte before the closing run of them, or nothing but NUL bytes.
bool holdsNulBytes(const QByteArray& bytes) {
    const qsizetype end = textEnd(bytes, 1);
    if (end == 0) return !bytes.isEmpty();
    return std::memchr(bytes.constData(), 0, std::size_t(end)) != nullptr;
}

// Bytes with a NUL byte (as `holdsNulBytes`) where the bytes outside the
// runs of NUL bytes, each run counted as one byte, hold a share of control
// bytes that no text holds (the C0 controls but tab, the line and page
// breaks, and the shifts and escape of the ISO 2022 forms; a run of NUL
// bytes is one such control), or a run of NUL bytes every thousand bytes.
// Programs, pictures, fonts, archives and compressed audio and video hold
// about one control byte in ten; a catalogue of translations, a tar archive
// of texts and 8-bit audio, a run of NUL bytes every few hundred bytes or
// more often. A text holds fewer than one control byte in a hundred, and a
// crash or a download cut short leaves blocks of NUL bytes thousands of
// bytes apart: neither a NUL byte astray nor a zeroed block says anything of
// the rest of the text, which a reading in its own encoding still takes.
bool looksBinary(const QByteArray& bytes) {
    if (!holdsNulBytes(bytes)) return false;
    static constexpr std::array<bool, 32> kTextControls = [] {
        std::array<bool, 32> text{};
        for (const int control : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B})
            text[std::size_t(control)] = true;
        return text;
    }();
    qsizetype counted = 0;
    qsizetype controls = 0;
    qsizetype runs = 0;
    bool inRun = false;
    for (const char byte : QByteArrayView(bytes).first(textEnd(bytes, 1))) {
        const auto unit = static_cast<unsigned char>(byte);
        const bool runGoesOn = unit == 0 && inRun;
        inRun = unit == 0;
        if (runGoesOn) continue;
        ++counted;
        runs += unit == 0;
        controls += unit < 32 && !kTextControls[unit];
    }
    if (counted == 0) return true;
    // A few at least: a control byte or a NUL byte or two astray in a short
    // text are as many.
    return (controls >= 8 && controls * 100 >= counted) || (runs >= 8 && runs * 1000 >= counted);
}

// The bytes decoded up to their closing run of NUL bytes: padding is no
// part of the text.
std::optional<QString> decodeText(const QByteArray& bytes,
                                  const platform::StringEncoding& encoding) {
    const QByteArray text =
        QByteArray::fromRawData(bytes.constData(), textEnd(bytes, unitWidth(encoding)));
    auto decoded = platform::TextCodec::decode(text, encoding);
    if (decoded) {
        qsizetype end = decoded->size();
        while (end > 0 && decoded->at(end - 1).isNull()) --end;
        decoded->truncate(end);
    }
    return decoded;
}

// Whether the bytes start with a byte-order mark and read as text in the
// form it marks, NUL characters and all: a mark is what a writer of text
// puts there. A mark of UTF-32LE also begins a UTF-16LE text that starts
// with a NUL character. The text is let go at once.
bool markedFormReads(const QByteArray& bytes) {
    static const struct {
        QByteArrayView mark;
        const char* name;
    } kMarks[] = {
        {QByteArrayView("\xFF\xFE\0\0", 4), "UTF32LE"},
        {QByteArrayView("\0\0\xFE\xFF", 4), "UTF32BE"},
        {QByteArrayView("\xEF\xBB\xBF", 3), "UTF8"},
        {QByteArrayView("\xFF\xFE", 2), "UTF16LE"},
        {QByteArrayView("\xFE\xFF", 2), "UTF16BE"},
    };
    for (const auto& form : kMarks)
        if (QByteArrayView(bytes).startsWith(form.mark) &&
            decodeText(bytes, myEncodings::encodingForName(QString::fromLatin1(form.name))))
            return true;
    return false;
}

// A text (its closing NUL characters gone, as `decodeText` leaves it) with
// no NUL character.
bool readsAsText(const QString& text) {
    return text.indexOf(QChar(0)) < 0;
}

// Whether a wide form other than `tried` reads the bytes, not all NUL
// bytes, as text. Each decode is let go before the next: one at a time
// beside the bytes.
bool aWideFormReads(const QByteArray& bytes, const platform::StringEncoding* tried) {
    for (const auto& form : wideForms()) {
        if (tried && form.converterName() == tried->converterName()) continue;
        const auto text = decodeText(bytes, form);
        if (text && readsAsText(*text)) return true;
    }
    return false;
}

// The system's words for what stands at the path instead of a file to read.
QString whyNoFile(platform::RegularFile::Kind kind) {
    using Kind = platform::RegularFile::Kind;
    switch (kind) {
        case Kind::missing:
            return QString::fromLocal8Bit(std::strerror(ENOENT));
        case Kind::folder:
            return QString::fromLocal8Bit(std::strerror(EISDIR));
        case Kind::namedPipe:
            return QStringLiteral("Is a named pipe");
        case Kind::socket:
            return QStringLiteral("Is a socket");
        case Kind::device:
            return QStringLiteral("Is a device");
        case Kind::regular:
        case Kind::unknown:
        case Kind::other:
            break;
    }
    return {};
}

}  // namespace

bool SubtitleFileText::plainlyNoText(const QByteArray& bytes) {
    if (!looksBinary(bytes)) return false;
    return onlyNulBytes(bytes) || (!markedFormReads(bytes) && !aWideFormReads(bytes, nullptr));
}

std::optional<QString> SubtitleFileText::read(const QString& path, const QString& encodingName,
                                              DocumentFailure& failure, bool* noText) {
    if (noText) *noText = false;
    failure = DocumentFailure{};
    failure.path = path;
    // Opened without blocking and looked at once open: a pipe, whether it
    // stood there from the start or was put in the file's place, is refused,
    // not waited on.
    QFile file;
    platform::RegularFile::Kind kind;
    if (!platform::RegularFile::openForReading(file, path, &kind, &failure.detail)) {
        using Kind = platform::RegularFile::Kind;
        failure.kind = kind == Kind::missing ? DocumentFailure::Kind::missingFile
                       : kind == Kind::regular || kind == Kind::unknown
                           ? DocumentFailure::Kind::unreadableFile
                           : DocumentFailure::Kind::notAFile;
        if (failure.detail.isEmpty()) failure.detail = whyNoFile(kind);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failure.kind = DocumentFailure::Kind::unreadableFile;
        failure.detail = file.errorString();
        return std::nullopt;
    }
    // Whether the bytes are plainly no text is asked only of bytes that look
    // binary, and never beside more than one decoded text: a file is held
    // at most three times its size. Nothing is decoded of NUL bytes alone.
    const auto encoding = myEncodings::encodingForName(encodingName);
    std::optional<QString> text;
    bool binary = false;
    if (!looksBinary(bytes) || markedFormReads(bytes)) {
        text = decodeText(bytes, encoding);
    } else if (onlyNulBytes(bytes)) {
        binary = true;
    } else if (isWideForm(encoding)) {
        text = decodeText(bytes, encoding);
        binary = !(text && readsAsText(*text)) && !aWideFormReads(bytes, &encoding);
    } else {
        binary = !aWideFormReads(bytes, nullptr);
        text = decodeText(bytes, encoding);
    }
    if (noText) *noText = binary;
    if (!text) {
        failure.kind = binary ? DocumentFailure::Kind::noText : DocumentFailure::Kind::undecodable;
        failure.encoding = encodingName;
        return std::nullopt;
    }
    failure = DocumentFailure{};
    return text;
}

std::optional<QByteArray> SubtitleFileText::encode(const QString& text, const QString& encodingName,
                                                   DocumentFailure& failure) {
    failure = DocumentFailure{};
    const auto encoding = myEncodings::encodingForName(encodingName);
    if (auto bytes = checked(text, encoding, exact(text, encoding))) return bytes;
    failure.kind = DocumentFailure::Kind::unencodable;
    failure.encoding = encodingName;
    failure.line = firstLineLost(text, encoding);
    return std::nullopt;
}

std::optional<SubtitleFileText::PieceEncoder> SubtitleFileText::PieceEncoder::forEncoding(
    const QString& encodingName) {
    using Backend = platform::StringEncoding::Backend;
    const auto encoding = myEncodings::encodingForName(encodingName);
    const QByteArray& name = encoding.converterName();
    PieceEncoder encoder;
    encoder.first_ = encoding;
    encoder.later_ = encoding;
    switch (encoding.backend()) {
        case Backend::NonLossyAscii:
        case Backend::ByteTable:
            return encoder;
        case Backend::Icu:
            // The forms without a stated order write a mark and then
            // big-endian units.
            if (name == "UTF-16" || name == "UTF-32")
                encoder.later_ =
                    platform::StringEncoding(Backend::Icu, name + "BE", encoding.number());
            if (exactAfterStart(encoding) ||
                platform::IcuConverter::isStatelessSingleByte(name.constData()))
                return encoder;
            return std::nullopt;
        case Backend::Iconv:
        case Backend::None:
            break;
    }
    return std::nullopt;
}

std::optional<QByteArray> SubtitleFileText::PieceEncoder::encode(QString piece) {
    if (!carried_.isEmpty()) {
        piece.prepend(carried_);
        carried_.clear();
    }
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
        carried_ = piece.back();
        piece.chop(1);
    }
    if (piece.isEmpty()) return QByteArray();
    if (!started_) {
        started_ = true;
        return checked(piece, first_, exact(piece, first_));
    }
    return checked(piece, later_, exactAfterStart(later_));
}

std::optional<QByteArray> SubtitleFileText::PieceEncoder::finish() {
    if (!started_) {
        started_ = true;
        const QString rest = std::exchange(carried_, QString());
        return checked(rest, first_, exact(rest, first_));
    }
    if (carried_.isEmpty()) return QByteArray();
    return checked(std::exchange(carried_, QString()), later_, exactAfterStart(later_));
}

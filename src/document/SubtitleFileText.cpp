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

// A NUL byte before the closing run of them (padding that a cut copy or a
// preallocated file leaves), or nothing but NUL bytes.
bool holdsNulBytes(const QByteArray& bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    if (end == 0) return !bytes.isEmpty();
    return std::memchr(bytes.constData(), 0, std::size_t(end)) != nullptr;
}

// Bytes with a NUL byte (as `holdsNulBytes`) and, before their closing run
// of NUL bytes, a share of control bytes that no text holds: the C0 controls
// but tab, the line and page breaks, and the shifts and escape of the ISO
// 2022 forms. Programs, pictures, fonts, archives and compressed audio and
// video hold about one byte in ten of them, and none of several thousand
// such files on a Debian system fewer than one in a hundred; a NUL byte
// astray in a text, which a reading in its own encoding still takes, stays
// below that.
bool looksBinary(const QByteArray& bytes) {
    if (!holdsNulBytes(bytes)) return false;
    static constexpr std::array<bool, 32> kTextControls = [] {
        std::array<bool, 32> text{};
        for (const int control : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x1B})
            text[std::size_t(control)] = true;
        return text;
    }();
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    if (end == 0) return true;
    qsizetype controls = 0;
    for (const char byte : QByteArrayView(bytes).first(end)) {
        const auto unit = static_cast<unsigned char>(byte);
        controls += unit < 32 && !kTextControls[unit];
    }
    // A few at least: a NUL byte or two astray in a short text are as many.
    return controls >= 8 && controls * 100 >= end;
}

// No NUL character before the closing run of them, and not only NUL
// characters.
bool readsAsText(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isNull()) --end;
    if (end == 0) return text.isEmpty();
    return QStringView(text).first(end).indexOf(QChar(0)) < 0;
}

// Whether a wide form other than `tried` reads the bytes as text. Each
// decode is let go before the next: one at a time beside the bytes.
bool aWideFormReads(const QByteArray& bytes, const platform::StringEncoding* tried) {
    for (const auto& form : wideForms()) {
        if (tried && form.converterName() == tried->converterName()) continue;
        const auto text = platform::TextCodec::decode(bytes, form);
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
    return looksBinary(bytes) && !aWideFormReads(bytes, nullptr);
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
    // at most three times its size.
    const auto encoding = myEncodings::encodingForName(encodingName);
    std::optional<QString> text;
    bool binary = false;
    if (!looksBinary(bytes)) {
        text = platform::TextCodec::decode(bytes, encoding);
    } else if (isWideForm(encoding)) {
        text = platform::TextCodec::decode(bytes, encoding);
        binary = !(text && readsAsText(*text)) && !aWideFormReads(bytes, &encoding);
    } else {
        binary = !aWideFormReads(bytes, nullptr);
        text = platform::TextCodec::decode(bytes, encoding);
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

#include "platform/IconvConverter.h"

#include <iconv.h>

#include <QSysInfo>
#include <cerrno>

#include "platform/Utf16Checks.h"

namespace platform {

namespace {

// Converts all of `input` from `from` to `to` into `out`, whose bytes iconv
// fills from the start, including the final shift back to the initial state
// that stateful encodings (ISO-2022, UTF-7) need. `out` grows when it is too
// small. The number of bytes written, or none.
template <typename Buffer>
std::optional<qsizetype> convert(const QByteArray& input, Buffer& out, const char* to,
                                 const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    constexpr size_t kUnit = sizeof(*out.data());
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    size_t written = 0;
    bool ok = true;
    bool flushing = false;
    for (;;) {
        char* base = reinterpret_cast<char*>(out.data());
        char* outPtr = base + written;
        size_t outLeft = static_cast<size_t>(out.size()) * kUnit - written;
        const size_t result = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                       : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        written = static_cast<size_t>(outPtr - base);
        if (result == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            ok = false;  // EILSEQ: invalid or unencodable; EINVAL: cut short
            break;
        }
        if (result != 0) {  // irreversible conversions: something was approximated
            ok = false;
            break;
        }
        if (flushing) break;
        flushing = true;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return static_cast<qsizetype>(written);
}

}  // namespace

std::optional<QString> IconvConverter::decode(const QByteArray& bytes, const char* charset) {
    // Straight into the text's own units, with room for one a byte, which
    // every set but a few decomposing ones needs at most: a file's text is
    // held beside its bytes, never beside a copy in another form too.
    const char* units = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
    QString text(bytes.size() + 16, Qt::Uninitialized);
    const std::optional<qsizetype> written = convert(bytes, text, units, charset);
    if (!written) return std::nullopt;
    text.truncate(*written / qsizetype(sizeof(QChar)));
    // Shrinking a large block moves nothing; the room left is given back.
    if (text.capacity() - text.size() > text.size() / 8 + 64) text.squeeze();
    return text;
}

std::optional<QByteArray> IconvConverter::encode(const QString& text, const char* charset) {
    // toUtf8 would turn an unpaired surrogate into U+FFFD; refuse it instead.
    if (!isWellFormedUtf16(text)) return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    const std::optional<qsizetype> written = convert(utf8, out, charset, "UTF-8");
    if (!written) return std::nullopt;
    out.truncate(*written);
    return out;
}

}  // namespace platform

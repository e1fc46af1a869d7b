#include "tools/SettingsValueText.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {

const QLatin1StringView kVariant("@Variant(");
const QLatin1StringView kByteArray("@ByteArray(");
const QLatin1StringView kDateTime("@DateTime(");

bool isHexDigit(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int digitOf(char c, int base) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    return digit < base ? digit : -1;
}

// The text escaped as QSettings writes a value: control characters and the
// quote and backslash escaped, a digit after a numeric escape escaped too,
// quotes round it where a ';', ',' or '=' or a space at an end would
// otherwise be read apart. The "@" forms hold only Latin-1 characters, those
// from 0x7f on escaped; any other text goes out as UTF-8.
QByteArray escaped(const QString& text) {
    const bool utf8 =
        !(text.startsWith(kByteArray) || text.startsWith(kVariant) || text.startsWith(kDateTime));
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray out;
    out.reserve(text.size() * 3 / 2);
    bool quotes = false;
    bool escapeNextIfDigit = false;
    const auto hex = [&](char16_t c) {
        out += "\\x" + QByteArray::number(c, 16);
        escapeNextIfDigit = true;
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=') quotes = true;
        if (escapeNextIfDigit && isHexDigit(c)) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (c) {
            case '\0':
                out += "\\0";
                escapeNextIfDigit = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += char(c);
                break;
            default:
                if (c <= 0x1f || (c >= 0x7f && !utf8))
                    hex(c);
                else if (utf8)
                    out += toUtf8(QStringView(&qc, 1));
                else
                    out += char(c);
        }
    }
    if (quotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' ')))
        out = '"' + out + '"';
    return out;
}

QString latin1(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

QByteArray streamed(const QVariant& value, QDataStream::Version version) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(version);
    out << value;
    return bytes;
}

// A value's text as QSettings makes it before escaping.
QString textOf(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::UnknownType:
            return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray:
            return kByteArray + latin1(value.toByteArray()) + u')';
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Double: {
            QString text = value.toString();
            if (text.contains(QChar::Null)) return QStringLiteral("@String(") + text + u')';
            if (text.startsWith(u'@')) text.prepend(u'@');
            return text;
        }
        case QMetaType::QDateTime:
            return kDateTime + latin1(streamed(value, QDataStream::Qt_5_6)) + u')';
        default:
            return kVariant + latin1(streamed(value, QDataStream::Qt_4_0)) + u')';
    }
}

// What QSettings reads of a value's text: its escapes undone, the quotes
// dropped, blanks at the ends of each part dropped unless quoted; a list
// where a comma outside quotes parts it.
struct Unescaped {
    QString text;
    QStringList list;
    bool isList = false;
};

Unescaped unescaped(QByteArrayView in) {
    static const char letters[] = "a\ab\bf\fn\nr\rt\tv\v\"\"?\?''\\\\";
    Unescaped result;
    QString& text = result.text;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < in.size() && (in[i] == ' ' || in[i] == '\t')) ++i;
    };
    // Blanks before this length are kept: they came from an escape.
    qsizetype chopLimit = 0;
    const auto chop = [&] {
        qsizetype end = text.size();
        while (end > chopLimit && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
        text.truncate(end);
    };
    skipBlanks();
    while (i < in.size()) {
        const char c = in[i];
        if (c == '\\') {
            if (++i >= in.size()) break;
            const char escape = in[i++];
            bool letter = false;
            for (const char* l = letters; *l; l += 2)
                if (*l == escape) {
                    text += QLatin1Char(l[1]);
                    letter = true;
                    break;
                }
            if (!letter) {
                const int base = escape == 'x' ? 16 : digitOf(escape, 8) >= 0 ? 8 : 0;
                if (base == 16 && (i >= in.size() || digitOf(in[i], 16) < 0)) {
                    // "\x" without a digit stands for nothing.
                } else if (base != 0) {
                    char16_t number = base == 8 ? char16_t(digitOf(escape, 8)) : 0;
                    for (; i < in.size() && digitOf(in[i], base) >= 0; ++i)
                        number = char16_t(number * base + digitOf(in[i], base));
                    text += QChar(number);
                } else if ((escape == '\n' || escape == '\r') && i < in.size() &&
                           (in[i] == '\n' || in[i] == '\r') && in[i] != escape) {
                    ++i;  // a line continued, "\r\n" or "\n\r" as one end
                }
            }
            chopLimit = text.size();
            continue;
        }
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = text.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!quoted) chop();
            result.isList = true;
            result.list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
            continue;
        }
        qsizetype j = i + 1;
        while (j < in.size() && in[j] != '\\' && in[j] != '"' && in[j] != ',') ++j;
        text += fromUtf8(in.sliced(i, j - i));
        i = j;
    }
    if (!quoted) chop();
    if (result.isList) result.list.append(text);
    return result;
}

QByteArray toLatin1(QStringView text) {
    return text.toLatin1();
}

QVariant fromStream(const QByteArray& bytes, QDataStream::Version version) {
    QDataStream in(bytes);
    in.setVersion(version);
    QVariant value;
    in >> value;
    return value;
}

// A text's value as QSettings gives it.
QVariant valueOf(const QString& text) {
    if (text.startsWith(u'@')) {
        if (text.endsWith(u')')) {
            const QStringView view(text);
            if (text.startsWith(kByteArray))
                return QVariant(toLatin1(view.sliced(kByteArray.size()).chopped(1)));
            if (text.startsWith(u"@String(")) return QVariant(view.sliced(8).chopped(1).toString());
            if (text.startsWith(kVariant))
                return fromStream(toLatin1(view.sliced(kVariant.size()).chopped(1)),
                                  QDataStream::Qt_4_0);
            if (text.startsWith(kDateTime))
                return fromStream(toLatin1(view.sliced(kDateTime.size()).chopped(1)),
                                  QDataStream::Qt_5_6);
            if (text == u"@Invalid()") return QVariant();
        }
        if (text.startsWith(u"@@")) return QVariant(text.sliced(1));
    }
    return QVariant(text);
}

}  // namespace

QByteArray SettingsValueText::of(const QVariant& value) {
    return escaped(textOf(value));
}

QByteArray SettingsValueText::ofStoredBytes(const QByteArray& bytes) {
    return escaped(kVariant + latin1(bytes) + u')');
}

QVariant SettingsValueText::read(QByteArrayView text) {
    const Unescaped value = unescaped(text);
    if (!value.isList) return valueOf(value.text);
    // A list reads as texts unless one of them is of an "@" form; "@@"
    // stands for "@".
    QStringList texts = value.list;
    for (QString& item : texts) {
        if (!item.startsWith(u'@')) continue;
        if (!item.startsWith(u"@@")) {
            QVariantList values;
            for (const QString& each : value.list) values.append(valueOf(each));
            return values;
        }
        item.remove(0, 1);
    }
    return texts;
}

namespace {

std::optional<QByteArray> bytesInside(const QString& text) {
    if (!text.endsWith(u')')) return std::nullopt;
    qsizetype prefix = 0;
    if (text.startsWith(kVariant))
        prefix = kVariant.size();
    else if (text.startsWith(kByteArray))
        prefix = kByteArray.size();
    else
        return std::nullopt;
    const QStringView inside = QStringView(text).sliced(prefix).chopped(1);
    QByteArray bytes;
    bytes.reserve(inside.size());
    for (const QChar c : inside) {
        if (c.unicode() > 0xff) return std::nullopt;
        bytes += char(c.unicode());
    }
    return bytes;
}

}  // namespace

std::optional<QByteArray> SettingsValueText::storedBytes(QByteArrayView text) {
    const Unescaped value = unescaped(text);
    if (value.isList) return std::nullopt;
    return bytesInside(value.text);
}

bool SettingsValueText::isVariant(QByteArrayView text) {
    const Unescaped value = unescaped(text);
    return !value.isList && value.text.startsWith(kVariant) && value.text.endsWith(u')');
}

std::vector<QByteArray> SettingsValueText::variantBytes(QByteArrayView text) {
    const Unescaped value = unescaped(text);
    std::vector<QByteArray> found;
    for (const QString& part : value.isList ? value.list : QStringList{value.text})
        if (part.startsWith(kVariant))
            if (auto bytes = bytesInside(part)) found.push_back(std::move(*bytes));
    return found;
}

#include "tools/SettingsFileText.h"

#include <QByteArrayView>
#include <vector>

namespace {

const QByteArray kVariant = QByteArrayLiteral("@Variant(");
const QByteArray kByteArray = QByteArrayLiteral("@ByteArray(");

struct Span {
    qsizetype start;
    qsizetype end;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

struct Entry {
    QByteArray key;
    Span value;
};

// The entries outside any group, in the order they stand, each with where
// its value lies, its blanks at both ends left out.
std::vector<Entry> entriesOf(const QByteArray& text) {
    std::vector<Entry> entries;
    bool topLevel = true;
    for (qsizetype lineStart = 0; lineStart < text.size();) {
        qsizetype lineEnd = text.indexOf('\n', lineStart);
        if (lineEnd < 0) lineEnd = text.size();
        Span line{lineStart, lineEnd};
        lineStart = lineEnd + 1;
        while (line.end > line.start && (isBlank(text[line.end - 1]) || text[line.end - 1] == '\r'))
            --line.end;
        while (line.start < line.end && isBlank(text[line.start])) ++line.start;
        const QByteArrayView view(text.constData() + line.start, line.end - line.start);
        if (view.startsWith('[')) {
            const qsizetype close = view.indexOf(']');
            const QByteArrayView group = view.sliced(1, (close < 0 ? view.size() : close) - 1);
            topLevel = group.trimmed().compare("General", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = view.indexOf('=');
        if (!topLevel || equals <= 0) continue;
        Span value{line.start + equals + 1, line.end};
        while (value.start < value.end && isBlank(text[value.start])) ++value.start;
        entries.push_back({view.first(equals).trimmed().toByteArray(), value});
    }
    return entries;
}

// Where the entry's value lies: on its last line outside any group.
std::optional<Span> valueOf(const QByteArray& text, const QString& key) {
    const QByteArray name = key.toUtf8();
    std::optional<Span> found;
    for (const Entry& entry : entriesOf(text))
        if (entry.key == name) found = entry.value;
    return found;
}

QByteArrayView textOf(const QByteArray& text, const Span& span) {
    return QByteArrayView(text).sliced(span.start, span.end - span.start);
}

// A value written as "@Variant(…)", behind a quote when it needs one.
bool isVariant(QByteArrayView value) {
    if (value.startsWith('"')) value = value.sliced(1);
    return value.startsWith(kVariant);
}

int digitOf(char c, int base) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : 99;
    return digit < base ? digit : -1;
}

// QSettings's escapes undone, as its reader does for one value: quotes
// dropped, "\x" and hexadecimal digits, or "\" and octal ones, as the
// character of that number, the letter escapes as their characters. None for
// a list (a comma outside quotes).
std::optional<QString> unescaped(QByteArrayView value) {
    static const char letters[] = "a\ab\bf\fn\nr\rt\tv\v\"\"?\?''\\\\";
    QString result;
    QByteArray plain;
    const auto flush = [&] {
        result += QString::fromUtf8(plain);
        plain.clear();
    };
    bool quoted = false;
    for (qsizetype i = 0; i < value.size();) {
        const char c = value[i++];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ',' && !quoted) return std::nullopt;
        if (c != '\\') {
            plain += c;
            continue;
        }
        flush();
        if (i >= value.size()) break;
        const char escape = value[i++];
        const int base = escape == 'x' ? 16 : digitOf(escape, 8) >= 0 ? 8 : 0;
        if (base != 0) {
            uint number = base == 8 ? uint(digitOf(escape, 8)) : 0;
            for (; i < value.size() && digitOf(value[i], base) >= 0; ++i)
                number = number * uint(base) + uint(digitOf(value[i], base));
            result += QChar(char16_t(number));
            continue;
        }
        for (const char* letter = letters; *letter; letter += 2)
            if (*letter == escape) {
                result += QLatin1Char(letter[1]);
                break;
            }
        // Any other escaped character, a line's end among them, is dropped.
    }
    flush();
    return result;
}

}  // namespace

std::optional<QByteArray> SettingsFileText::storedBytes(const QByteArray& text,
                                                        const QString& key) {
    const auto span = valueOf(text, key);
    if (!span) return std::nullopt;
    const auto value = unescaped(textOf(text, *span));
    if (!value || !value->endsWith(u')')) return std::nullopt;
    qsizetype prefix = 0;
    if (value->startsWith(QLatin1StringView(kVariant)))
        prefix = kVariant.size();
    else if (value->startsWith(QLatin1StringView(kByteArray)))
        prefix = kByteArray.size();
    else
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(value->size() - prefix - 1);
    for (const QChar c : QStringView(*value).sliced(prefix, value->size() - prefix - 1)) {
        if (c.unicode() > 0xff) return std::nullopt;
        bytes += char(c.unicode());
    }
    return bytes;
}

std::optional<QByteArray> SettingsFileText::asVariant(const QByteArray& text, const QString& key) {
    const auto span = valueOf(text, key);
    if (!span) return std::nullopt;
    // The prefix is written as it stands, behind a quote when the bytes need
    // one; the bytes after it are escaped alike behind either prefix.
    qsizetype start = span->start;
    if (start < span->end && text[start] == '"') ++start;
    if (!QByteArrayView(text).sliced(start, span->end - start).startsWith(kByteArray))
        return std::nullopt;
    QByteArray changed = text;
    changed.replace(start, kByteArray.size(), kVariant);
    return changed;
}

std::optional<QByteArray> SettingsFileText::withVariantsKept(const QByteArray& written,
                                                             const QByteArray& before,
                                                             const QString& except) {
    std::vector<std::pair<QByteArray, QByteArray>> kept;
    for (const Entry& entry : entriesOf(before)) {
        const QByteArrayView value = textOf(before, entry.value);
        if (entry.key != except.toUtf8() && isVariant(value))
            kept.emplace_back(entry.key, value.toByteArray());
    }
    QByteArray text = written;
    bool changed = false;
    for (const auto& [key, value] : kept) {
        const auto now = valueOf(text, QString::fromUtf8(key));
        if (!now || textOf(text, *now) == value) continue;
        text.replace(now->start, now->end - now->start, value);
        changed = true;
    }
    if (!changed) return std::nullopt;
    return text;
}

#include "tools/SettingsFileText.h"

#include <QByteArrayView>

#include "tools/SettingsValueText.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One line as QSettings's reader takes it: blanks and empty lines before it
// skipped, comment lines (';' first) skipped; it ends at a line's end
// outside quotes, or at a ';' outside quotes; a '\' takes the next
// character with it, a line's end included.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;  // the first '=' outside quotes
};

bool nextLine(const QByteArray& data, qsizetype& position, Line& line) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = position;
    while (line.start < size && isSpace(data[line.start])) ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && line.equals < 0) line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == line.start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < size && isSpace(data[i])) ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    position = i;
    line.end = i;
    return line.end > line.start;
}

const char kHexDigits[] = "0123456789ABCDEF";

// A key or a section's name as QSettings reads it: '\' is '/', "%XX" and
// "%UXXXX" are the characters of those numbers.
QString unescapedKey(QByteArrayView key) {
    const QString decoded = QString::fromUtf8(key);
    QString result;
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits > decoded.size()
                                ? 0
                                : QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// A key or a section's name as QSettings writes it.
QByteArray escapedKey(const QString& key) {
    QByteArray result;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            result += char(c);
        } else if (c <= 0xff) {
            result += '%';
            result += kHexDigits[c / 16];
            result += kHexDigits[c % 16];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) result += kHexDigits[(c >> shift) & 0xf];
        }
    }
    return result;
}

// The section a header names, as a prefix of its keys ("" for General).
QString sectionOf(QByteArrayView header) {
    const qsizetype close = header.indexOf(']');
    const QByteArrayView name =
        (close < 0 ? header.sliced(1) : header.sliced(1, close - 1)).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0) return {};
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + u'/';
    return unescapedKey(name) + u'/';
}

// Where the line that holds this position ends, after its line break.
qsizetype afterLineEnd(const QByteArray& text, qsizetype position) {
    const qsizetype newline = text.indexOf('\n', position);
    return newline < 0 ? text.size() : newline + 1;
}

// The sections and entries in order, with where each section's last line
// ends (its header's, or its last entry's).
struct Layout {
    std::vector<SettingsFileText::Entry> entries;
    // Per section prefix, the end of the last line of its last block.
    std::vector<std::pair<QString, qsizetype>> sectionEnds;
    bool anyHeader = false;
};

Layout layoutOf(const QByteArray& text) {
    Layout layout;
    QString section;
    qsizetype position = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    Line line;
    while (nextLine(text, position, line)) {
        const QByteArrayView view(text.constData() + line.start, line.end - line.start);
        if (view.startsWith('[')) {
            section = sectionOf(view);
            layout.anyHeader = true;
            layout.sectionEnds.emplace_back(section, afterLineEnd(text, line.end));
            continue;
        }
        if (line.equals < 0) continue;
        const QByteArrayView key(text.constData() + line.start, line.equals - line.start);
        layout.entries.push_back(
            {section + unescapedKey(key.trimmed()), line.start, line.equals + 1, line.end});
        if (layout.sectionEnds.empty() || layout.sectionEnds.back().first != section)
            layout.sectionEnds.emplace_back(section, 0);
        layout.sectionEnds.back().second = afterLineEnd(text, line.end);
    }
    return layout;
}

}  // namespace

std::vector<SettingsFileText::Entry> SettingsFileText::entries(const QByteArray& text) {
    return layoutOf(text).entries;
}

std::optional<QByteArray> SettingsFileText::valueText(const QByteArray& text, const QString& key) {
    std::optional<QByteArray> found;
    for (const Entry& entry : entries(text))
        if (entry.key == key) found = text.sliced(entry.valueStart, entry.end - entry.valueStart);
    return found;
}

std::optional<QByteArray> SettingsFileText::storedBytes(const QByteArray& text,
                                                        const QString& key) {
    const auto value = valueText(text, key);
    if (!value) return std::nullopt;
    return SettingsValueText::storedBytes(*value);
}

QByteArray SettingsFileText::withEntry(const QByteArray& text, const QString& key,
                                       const std::optional<QByteArray>& valueText) {
    const Layout layout = layoutOf(text);
    std::vector<const Entry*> found;
    for (const Entry& entry : layout.entries)
        if (entry.key == key) found.push_back(&entry);
    QByteArray result = text;
    if (!valueText) {
        // From the last one back, so that the places before stay where they are.
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            result.remove((*it)->start, afterLineEnd(text, (*it)->end) - (*it)->start);
        return result;
    }
    if (!found.empty()) {
        const Entry& last = *found.back();
        return result.replace(last.valueStart, last.end - last.valueStart, *valueText);
    }
    // QSettings's own form: a section's name is the key's first part.
    const qsizetype slash = key.indexOf(u'/');
    const QString section = slash < 0 ? QString() : key.first(slash + 1);
    const QByteArray line = escapedKey(key.sliced(slash + 1)) + '=' + *valueText + '\n';
    qsizetype at = -1;
    for (const auto& [name, end] : layout.sectionEnds)
        if (name == section) at = end;
    if (at >= 0) {
        if (at > 0 && result[at - 1] != '\n') result.insert(at++, '\n');
        return result.insert(at, line);
    }
    if (section.isEmpty()) {
        const QByteArray block = "[General]\n" + line;
        return text.trimmed().isEmpty() ? block : block + '\n' + result;
    }
    const QString name = section.chopped(1);
    const QByteArray header =
        '[' +
        (name.compare(u"General", Qt::CaseInsensitive) == 0 ? '%' + name.toLatin1()
                                                            : escapedKey(name)) +
        "]\n";
    if (!result.isEmpty() && !result.endsWith('\n')) result += '\n';
    if (!result.trimmed().isEmpty()) result += '\n';
    return result + header + line;
}

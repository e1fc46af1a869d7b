#include "document/ASSFormat.h"

#include <algorithm>
#include <limits>

#include "common/TimeTexts.h"
#include "document/HeaderlessScript.h"
#include "formatting/SCStyle.h"
#include "formatting/StyleLineReader.h"

namespace {

enum class Header { scriptInfo, styles, events };

// A header stands at the start of its line (after blanks or a byte-order
// mark): a style, event or script-information value that quotes one, such as
// a font named "[Events]", is no header.
std::optional<Header> headerOf(const QString& line) {
    qsizetype first = 0;
    while (first < line.size() && (line[first].isSpace() || line[first] == QChar(0xFEFF))) ++first;
    if (first == line.size() || line[first] != u'[') return std::nullopt;
    // Players read the headers in any case ("[v4+ styles]").
    if (line.contains(QLatin1String("Script Info]"), Qt::CaseInsensitive))
        return Header::scriptInfo;
    if (line.contains(QLatin1String("Events]"), Qt::CaseInsensitive)) return Header::events;
    if (line.contains(QLatin1String("Styles]"), Qt::CaseInsensitive)) return Header::styles;
    return std::nullopt;
}

// The keyword an event line begins with, after blanks: ASCII letters
// followed by a colon; `colon` receives the colon's position.
QStringView leadingKeyword(QStringView line, qsizetype& colon) {
    qsizetype first = 0;
    while (first < line.size() && line[first].isSpace()) ++first;
    qsizetype end = first;
    while (end < line.size() &&
           ((line[end] >= u'a' && line[end] <= u'z') || (line[end] >= u'A' && line[end] <= u'Z')))
        ++end;
    if (end == first || end == line.size() || line[end] != u':') return {};
    colon = end;
    return line.mid(first, end - first);
}

// The position of the first character after `from` that is no blank.
qsizetype afterBlanks(QStringView line, qsizetype from = 0) {
    while (from < line.size() && line[from].isSpace()) ++from;
    return from;
}

// What follows "keyword:" at the start of a record line (after blanks), the
// blanks after the colon not part of it; none when the line is no such
// record. Tools write "Dialogue:0,…" as often as "Dialogue: 0,…".
std::optional<QStringView> recordBody(QStringView line, QLatin1String keyword) {
    qsizetype colon = 0;
    if (leadingKeyword(line, colon) != keyword) return std::nullopt;
    return line.mid(afterBlanks(line, colon + 1));
}

// The names of a Format line: the record "Format:", or a line that holds
// "Format: " once, whatever stands before it.
std::optional<QStringList> formatNames(const QString& formatLine) {
    if (const auto body = recordBody(formatLine, QLatin1String("Format")))
        return body->toString().split(u',');
    const QStringList format = formatLine.split(QStringLiteral("Format: "));
    if (format.size() != 2) return std::nullopt;
    return format[1].split(u',');
}

// The fields of a dialogue line, from its first field on. An event's
// keyword is what stands before the first colon, for the load and for the
// re-read of a saved script alike: a line is a dialogue line only when that
// is "Dialogue" ("FormaDialogue: …" is another event, whatever it holds).
std::optional<QStringView> dialogueBody(QStringView line) {
    if (ASSFormat::isCommentLine(line)) return std::nullopt;
    return recordBody(line, QLatin1String("Dialogue"));
}

// The names a line's fields must give values to: those up to the last that
// is not blank (a Format line that ends in "," names no field after it).
qsizetype namedFields(const QStringList& names) {
    qsizetype named = names.size();
    while (named > 0 && names[named - 1].trimmed().isEmpty()) --named;
    return named;
}

// Whether a record's fields give a value to every name of its Format line. A
// line with fewer cannot be read: which field it lacks cannot be told, and
// each value after the gap (a text among them) would be read as another field.
bool holdsEveryField(const QStringList& names, QStringView body) {
    return body.count(u',') + 1 >= namedFields(names);
}

// The values of an event's fields for `names` Format names: split at ",",
// the last name taking the rest of the line, commas included.
QList<QStringView> valuesOf(QStringView body, qsizetype names) {
    QList<QStringView> values = body.split(u',');
    if (names > 0 && values.size() > names) {
        const qsizetype last = names - 1;
        values[last] = body.mid(values[last].data() - body.data());
        values.resize(names);
    }
    return values;
}

// Names and values paired by position, both trimmed; a later name wins.
QHash<QString, QString> pairedFields(const QStringList& names, QStringView body) {
    const QList<QStringView> values = valuesOf(body, names.size());
    QHash<QString, QString> fields;
    const qsizetype paired = std::min(names.size(), values.size());
    for (qsizetype i = 0; i < paired; ++i) {
        QString name = names[i].trimmed();
        // Older scripts name the speaker field so.
        if (name == u"Actor") name = QStringLiteral("Name");
        fields.insert(name, values[i].trimmed().toString());
    }
    return fields;
}

// The line breaks that a Text field of nothing but "\N" marks (blanks
// around them allowed) stands for; empty for any other text. `body` is the
// event's fields as they stand on the line.
QString onlyBreaksText(const QStringList& names, QStringView body) {
    const QList<QStringView> values = valuesOf(body, names.size());
    for (qsizetype i = std::min(names.size(), values.size()) - 1; i >= 0; --i) {
        if (names[i].trimmed() != u"Text") continue;
        const QStringView text = values[i].trimmed();
        if (text.isEmpty() || text.size() % 2 != 0) return {};
        for (qsizetype k = 0; k < text.size(); k += 2)
            if (text.mid(k, 2) != u"\\N") return {};
        return QString(text.size() / 2, u'\n');
    }
    return {};
}

// The style Format line of a styles section that has none: the fields its
// header stands for (SSA's "[V4 Styles]" or ASS's "[V4+ Styles]").
QString usualStyleFormat(const QString& header) {
    if (header.trimmed().startsWith(QLatin1String("[V4+"), Qt::CaseInsensitive))
        return SCStyle::assStyleFormatString();
    return QStringLiteral(
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
        "BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
        "MarginV, AlphaLevel, Encoding");
}

// A block's Format line is the line that begins with "Format:", wherever it
// stands; a comment line (a note under the header) is none.
bool isFormatLine(const QString& line) {
    return recordBody(line, QLatin1String("Format")).has_value();
}

// The Style lines of every styles block, each with its block's header and
// Format line (or the usual one of its header). A style named again in a
// later block takes the place of the earlier one of that name: the later
// wins, as it does in the players that read merged scripts. Names held twice
// within one block stay twice, so a script put after itself reads as itself.
class StyleBlocks {
  public:
    explicit StyleBlocks(AssScript& script) : script_(script) {}

    void add(const QStringList& block) {
        const QString header = block.value(0);
        const auto format = std::find_if(block.cbegin() + 1, block.cend(), isFormatLine);
        const QString formatLine = format != block.cend() ? *format : usualStyleFormat(header);
        // The n-th style of a name in this block takes the place of the n-th
        // one of that name before it.
        QHash<QString, qsizetype> metInBlock;
        QList<std::pair<QString, qsizetype>> added;
        for (auto line = block.cbegin() + 1; line != block.cend(); ++line) {
            // A comment line stays where it stands among the styles.
            if (ASSFormat::isCommentLine(*line)) {
                script_.styleComments.append({script_.styleLines.size(), *line});
                continue;
            }
            // Only "Style:" lines are styles: a blank line or a stray text in
            // the block gives none.
            if (!recordBody(*line, QLatin1String("Style"))) continue;
            const auto name = StyleLineReader::nameOf(formatLine, *line);
            if (name) {
                const qsizetype nth = metInBlock[*name]++;
                const QList<qsizetype> earlier = earlierByName_.value(*name);
                if (nth < earlier.size()) {
                    const qsizetype at = earlier[nth];
                    script_.styleLines[at] = *line;
                    script_.styleFormats[at] = formatLine;
                    script_.styleHeaders[at] = header;
                    continue;
                }
            }
            script_.styleLines.append(*line);
            script_.styleFormats.append(formatLine);
            script_.styleHeaders.append(header);
            if (name) added.append({*name, script_.styleLines.size() - 1});
        }
        // The styles this block added are earlier ones for the next.
        for (const auto& [name, at] : added) earlierByName_[name].append(at);
    }

  private:
    AssScript& script_;
    QHash<QString, QList<qsizetype>> earlierByName_;
};

}  // namespace

bool ASSFormat::isSectionHeader(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString ASSFormat::recordKeyword(QStringView line) {
    qsizetype colon = 0;
    return leadingKeyword(line, colon).toString();
}

bool ASSFormat::isCommentLine(QStringView line) {
    const qsizetype first = afterBlanks(line);
    return first < line.size() && (line[first] == u';' || line[first] == u'!');
}

QString ASSFormat::lackingFields(const QString& formatLine, const QString& eventLine) {
    const auto counts = fieldCounts(formatLine, eventLine);
    return QStringLiteral(
               "its line \"%1\" holds %2 field(s) where the events Format line "
               "\"%3\" names %4")
        .arg(eventLine.trimmed(), QString::number(counts ? counts->held : 0), formatLine.trimmed(),
             QString::number(counts ? counts->named : 0));
}

bool ASSFormat::isEventKeyword(QStringView keyword) {
    for (const char* known : {"Dialogue", "Comment", "Picture", "Sound", "Movie", "Command"})
        if (keyword == QLatin1String(known)) return true;
    return false;
}

std::optional<ASSFormat::FieldCounts> ASSFormat::fieldCounts(const QString& formatLine,
                                                             QStringView eventLine) {
    const auto names = formatNames(formatLine);
    qsizetype colon = 0;
    if (!names || leadingKeyword(eventLine, colon).isEmpty()) return std::nullopt;
    const QStringView body = eventLine.mid(afterBlanks(eventLine, colon + 1));
    return FieldCounts{body.count(u',') + 1, namedFields(*names)};
}

std::optional<ASSFormat::Sections> ASSFormat::findSections(const QStringList& lines,
                                                           QString& styleHeader) {
    // Every known header. The first of each kind come in the order script
    // information, styles, events; a kind met again (scripts put one after
    // the other, a styles section pasted in) adds a block of its kind.
    std::vector<std::pair<Header, qsizetype>> hits;
    std::optional<Header> lastFirst;
    bool seen[3] = {false, false, false};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto header = headerOf(lines[i]);
        if (!header) continue;
        if (*header == Header::styles && styleHeader.isNull()) styleHeader = lines[i];
        bool& met = seen[std::size_t(*header)];
        if (!met) {
            if (lastFirst && *header <= *lastFirst) return std::nullopt;
            lastFirst = *header;
            met = true;
        }
        hits.emplace_back(*header, i);
    }
    if (!seen[std::size_t(Header::events)]) return std::nullopt;

    // Each known block runs from its header to the next section header of
    // any kind; every other section, wherever it stands after the first
    // header, is kept whole (embedded fonts are thousands of lines that are
    // neither styles nor events). Without a script-information header, the
    // lines before the first header are the script information; with one,
    // the lines before it are not read.
    Sections sections;
    qsizetype from = hits.front().second;
    QStringList* current = nullptr;
    if (hits.front().first != Header::scriptInfo) {
        from = 0;
        while (from < lines.size() && !isSectionHeader(lines[from]) && !headerOf(lines[from]))
            ++from;
        sections.scriptInfo = lines.mid(0, from);
    }
    std::size_t next = 0;
    while (next < hits.size() && hits[next].second < from) ++next;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const bool known = next < hits.size() && i == hits[next].second;
        if (known) {
            const Header kind = hits[next++].first;
            if (kind == Header::scriptInfo) {
                current = &sections.scriptInfo;
                continue;  // the header holds no entry
            }
            if (kind == Header::styles) {
                if (!sections.styles) sections.styles.emplace();
                current = &sections.styles->emplace_back();
            } else {
                current = &sections.events.emplace_back();
            }
        } else if (isSectionHeader(lines[i])) {
            sections.kept.append(QStringList());
            current = &sections.kept.last();
        }
        current->append(lines[i]);
    }
    return sections;
}

std::optional<QHash<QString, QString>> ASSFormat::eventFields(const QString& formatLine,
                                                              const QString& dialogueLine) {
    const auto names = formatNames(formatLine);
    if (!names) return std::nullopt;
    const auto body = dialogueBody(dialogueLine);
    if (!body || !holdsEveryField(*names, *body)) return std::nullopt;
    QString event = body->toString();
    event.replace(QLatin1String("\\N"), QLatin1String("\n"));
    QHash<QString, QString> fields = pairedFields(*names, event);
    if (auto text = fields.find(QStringLiteral("Text")); text != fields.end()) {
        *text = withoutBlankGuards(*text);
        // A text of nothing but "\N" (a blank cue an SSA file holds) is its
        // line breaks, which the trimming of the fields would take away.
        if (text->isEmpty()) *text = onlyBreaksText(*names, *body);
    }
    return fields;
}

std::optional<AssOtherEvent> ASSFormat::otherEvent(const QString& formatLine,
                                                   const QString& eventLine) {
    // A comment line (a note between scenes, a line taken out) stays where
    // it stands, as it stands.
    if (isCommentLine(eventLine)) return AssOtherEvent{{}, std::nullopt, eventLine};
    qsizetype colon = 0;
    const QStringView keyword = leadingKeyword(eventLine, colon);
    if (keyword.isEmpty() || keyword == u"Format") return std::nullopt;
    const auto format = formatNames(formatLine);
    const QStringView body = QStringView(eventLine).mid(afterBlanks(eventLine, colon + 1));
    const bool allFields = format && holdsEveryField(*format, body);
    // A dialogue line, with or without text, is a line of the document,
    // unless it lacks a field of its Format line.
    if (keyword == u"Dialogue" && (allFields || !format)) return std::nullopt;
    AssOtherEvent other;
    other.keyword = keyword.toString();
    other.line = eventLine;
    // A line of a kind the reader does not know ("Note: …"), or one whose
    // values cannot all be paired with their names, is kept as it stands.
    if (!allFields || !isEventKeyword(keyword)) return other;
    const QStringList& names = *format;

    // The fields as a dialogue line's are read...
    QString converted = body.toString();
    converted.replace(QLatin1String("\\N"), QLatin1String("\n"));
    const QHash<QString, QString> fields = pairedFields(names, converted);
    const auto field = [&fields](const char* name, const QString& fallback) {
        return fields.value(QLatin1String(name), fallback);
    };
    const QString zero = assTimeStringFromDoubleTime(0);
    const auto start = doubleTimeFromStringTime(eventTimeText(field("Start", zero)));
    const auto end = doubleTimeFromStringTime(eventTimeText(field("End", zero)));
    // A comment whose times do not read is kept as read.
    if (!start || !end) return other;
    // A script without a Name field names no speaker.
    AssEvent event{eventInteger(field("Layer", {})),
                   *start,
                   *end,
                   field("Style", QStringLiteral("Default")),
                   field("Name", {}),
                   eventInteger(field("MarginL", {})),
                   eventInteger(field("MarginR", {})),
                   eventInteger(field("MarginV", {})),
                   field("Effect", {}),
                   {}};
    // ... but the text stays as it stands: a template or an original line
    // is written back to the character.
    const QList<QStringView> values = valuesOf(body, names.size());
    for (qsizetype i = std::min(names.size(), values.size()) - 1; i >= 0; --i) {
        if (names[i].trimmed() == u"Text") {
            event.text = values[i].toString();
            break;
        }
    }
    other.event = std::move(event);
    other.readStart = *start;
    other.readEnd = *end;
    return other;
}

QString ASSFormat::eventTimeText(const QString& value) {
    // Two forms other readers read as well: "0:00:04:56", a colon before the
    // hundredths, and "0:00:23", whole seconds. Only those exact shapes are
    // given the point: the cleaning below would join the digits of other
    // texts ("0:00:01;50") into a time of another size.
    const QString trimmed = value.trimmed();
    const QList<QStringView> fields = QStringView(trimmed).split(u':');
    const auto digits = [](QStringView field, qsizetype size) {
        return field.size() == size && std::all_of(field.cbegin(), field.cend(),
                                                   [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if ((fields.size() == 3 || fields.size() == 4) && !fields[0].isEmpty() &&
        digits(fields[0], fields[0].size()) && digits(fields[1], 2) && digits(fields[2], 2)) {
        if (fields.size() == 3) return trimmed + QLatin1String(".00");
        if (digits(fields[3], 2)) {
            QString time = trimmed;
            time[time.lastIndexOf(u':')] = u'.';
            return time;
        }
    }
    QString kept;
    kept.reserve(value.size());
    for (QChar c : value)
        if ((c >= u'0' && c <= u'9') || c == u':' || c == u'.') kept.append(c);
    return kept;
}

qint64 ASSFormat::eventInteger(const QString& value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) negative = value[i++] == u'-';
    qint64 number = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        if (number > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        number = number * 10 + (value[i].unicode() - u'0');
    }
    return negative ? -number : number;
}

std::optional<AssScript> ASSFormat::read(const QStringList& lines, QString& styleHeader,
                                         QString* refusal) {
    // A file that reads as it stands is read so; only one that does not is
    // tried without headers, then with its bracketless headers mended.
    AssScript script;
    auto sections = findSections(lines, styleHeader);
    if (!sections) {
        sections = HeaderlessScript::sectionsOf(lines, refusal, &script.shortWithoutHeaders);
        script.headersMissing = sections.has_value();
        if (sections && sections->styles) styleHeader = sections->styles->front().front();
    }
    if (!sections) {
        QStringList bare;
        if (const auto mended = HeaderlessScript::withBareHeaders(lines, bare))
            sections = findSections(*mended, styleHeader);
        if (!sections) return std::nullopt;
        script.bareHeaders = bare;
        if (refusal) refusal->clear();
    }
    script.scriptInfo = ScriptInfo::read(sections->scriptInfo);
    if (sections->styles) {
        script.hasStyles = true;
        script.styleHeader = sections->styles->front().value(0);
        StyleBlocks styles(script);
        for (const QStringList& block : *sections->styles) styles.add(block);
    }
    for (const QStringList& block : sections->events) {
        const auto format = std::find_if(block.cbegin() + 1, block.cend(), isFormatLine);
        const QString formatLine = format != block.cend() ? *format : eventFormatLine();
        // Comment lines stay among the events, where they stand.
        for (auto line = block.cbegin() + 1; line != block.cend(); ++line) {
            if (line == format) continue;
            script.eventLines.append(*line);
            script.eventFormats.append(formatLine);
        }
    }
    for (const QStringList& section : sections->kept)
        script.keptSections.append(section.join(u'\n'));
    return script;
}

#include "tools/StoredDictionary.h"

#include <QDataStream>
#include <QIODevice>
#include <QSet>
#include <QtEndian>

namespace {

// The type numbers of Qt 4.0's data stream, in which QSettings writes.
enum Type : quint32 {
    kInvalid = 0,
    kBool = 1,
    kInt = 2,
    kUInt = 3,
    kLongLong = 4,
    kULongLong = 5,
    kDouble = 6,
    kChar = 7,
    kMap = 8,
    kList = 9,
    kString = 10,
    kStringList = 11,
    kByteArray = 12,
    kDate = 14,
    kTime = 15,
    kDateTime = 16,
    kUrl = 17,
    kHash = 28,
};

// How deep values may nest, how many entries of one map may be of a kind
// this version cannot read, and how many places may be tried as their ends,
// before the bytes count as not followed.
constexpr int kDeepest = 64;
constexpr int kMostUnreadable = 4;
constexpr qint64 kMostTries = 200'000;

constexpr quint32 kNone = 0xffffffff;

// Walks the bytes without making values, so that nothing that cannot be
// read is handed to Qt's reader, which warns about each.
class Cursor {
  public:
    Cursor(const QByteArray& bytes, qsizetype position) : bytes_(bytes), position_(position) {}

    qsizetype position() const { return position_; }

    bool number(quint32& value) {
        if (bytes_.size() - position_ < 4) return false;
        value = qFromBigEndian<quint32>(bytes_.constData() + position_);
        position_ += 4;
        return true;
    }

    bool skip(qsizetype count) {
        if (count < 0 || bytes_.size() - position_ < count) return false;
        position_ += count;
        return true;
    }

    // A text (UTF-16, an even count of bytes) or a byte array: its length,
    // all ones for none, then its bytes.
    bool skipSized(bool text) {
        quint32 size = 0;
        if (!number(size)) return false;
        if (size == kNone) return true;
        if (text && size % 2 != 0) return false;
        return skip(qsizetype(size));
    }

    bool text(QString& value) {
        const qsizetype start = position_;
        if (!skipSized(true)) return false;
        QDataStream in(bytes_.sliced(start, position_ - start));
        in.setVersion(QDataStream::Qt_4_0);
        in >> value;
        return in.status() == QDataStream::Ok;
    }

    bool skipValue(int depth) {
        quint32 type = 0;
        if (depth > kDeepest || !number(type)) return false;
        switch (type) {
            case kInvalid:
            case kString:
                return skipSized(true);
            case kBool:
                return skip(1);
            case kChar:
                return skip(2);
            case kInt:
            case kUInt:
            case kDate:
            case kTime:
                return skip(4);
            case kLongLong:
            case kULongLong:
            case kDouble:
                return skip(8);
            case kDateTime:
                return skip(9);
            case kByteArray:
            case kUrl:
                return skipSized(false);
            case kStringList:
            case kList:
            case kMap:
            case kHash: {
                quint32 count = 0;
                if (!number(count)) return false;
                for (quint32 i = 0; i < count; ++i) {
                    const bool done = type == kStringList ? skipSized(true)
                                      : type == kList     ? skipValue(depth + 1)
                                                          : skipSized(true) && skipValue(depth + 1);
                    if (!done) return false;
                }
                return true;
            }
            default:
                return false;
        }
    }

  private:
    const QByteArray& bytes_;
    qsizetype position_;
};

QByteArray streamed(const auto& value) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << value;
    return bytes;
}

}  // namespace

namespace {

// A key as Quillmar names the entries of its dictionaries: a letter, then
// letters, digits, '_', '-' or '.'. Where an unreadable value ends is a
// guess; the data inside it (zeros, a count of -1, a text of its own such
// as "35mm") often reads as an empty or null text, or as a text no key is
// made of, which is not taken for the next key.
bool looksLikeName(const QString& key) {
    if (key.isEmpty() || !key[0].isLetter() || key[0].unicode() > 0x7f) return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.';
        if (!ascii) return false;
    }
    return true;
}

}  // namespace

bool StoredDictionary::readsWhole(const QByteArray& bytes) {
    Cursor cursor(bytes, 0);
    return cursor.skipValue(0) && cursor.position() == bytes.size();
}

bool StoredDictionary::entriesFrom(const QByteArray& bytes, qsizetype position, quint32 count,
                                   int unreadable, qint64& tries, std::vector<Entry>& found,
                                   bool guessed) {
    if (--tries < 0) return false;
    Cursor cursor(bytes, position);
    for (quint32 i = 0; i < count; ++i) {
        Entry entry;
        entry.start = cursor.position();
        if (!cursor.text(entry.key)) return false;
        if (guessed && i == 0 && !looksLikeName(entry.key)) return false;
        entry.valueStart = cursor.position();
        if (cursor.skipValue(0)) {
            entry.end = cursor.position();
            entry.readable = true;
            found.push_back(entry);
            continue;
        }
        // No reader for it, nor a length: it ends where the rest reads
        // whole, with as few more such entries as may be. Within the value's
        // own bytes, a place that reads as entries to the end but for more
        // such is not taken for its end.
        for (int more = 0; more < unreadable; ++more) {
            for (qsizetype next = entry.valueStart + 1; next <= bytes.size(); ++next) {
                std::vector<Entry> rest;
                if (!entriesFrom(bytes, next, count - i - 1, more, tries, rest, true)) continue;
                entry.end = next;
                found.push_back(entry);
                found.insert(found.end(), rest.begin(), rest.end());
                return true;
            }
        }
        return false;
    }
    return cursor.position() == bytes.size();
}

std::optional<StoredDictionary> StoredDictionary::read(const QByteArray& bytes) {
    Cursor cursor(bytes, 0);
    quint32 type = 0;
    quint32 count = 0;
    if (!cursor.number(type) || type != kMap || !cursor.number(count)) return std::nullopt;
    StoredDictionary dictionary;
    qint64 tries = kMostTries;
    if (!entriesFrom(bytes, cursor.position(), count, kMostUnreadable, tries, dictionary.entries_))
        return std::nullopt;
    dictionary.bytes_ = bytes;
    dictionary.entriesStart_ = cursor.position();
    for (Entry& entry : dictionary.entries_) {
        if (!entry.readable) continue;
        QDataStream in(bytes.sliced(entry.valueStart, entry.end - entry.valueStart));
        in.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        in >> value;
        if (in.status() == QDataStream::Ok)
            entry.value = value;
        else
            entry.readable = false;
    }
    return dictionary;
}

QVariantMap StoredDictionary::readable() const {
    QVariantMap map;
    for (const Entry& entry : entries_)
        if (entry.value) map.insert(entry.key, *entry.value);
    return map;
}

QStringList StoredDictionary::unreadable() const {
    QStringList names;
    for (const Entry& entry : entries_)
        if (!entry.value) names.append(entry.key);
    return names;
}

QByteArray StoredDictionary::withEntries(const QVariantMap& entries) const {
    QByteArray out = bytes_.first(entriesStart_);
    quint32 count = 0;
    QSet<QString> stored;
    for (const Entry& entry : entries_) {
        stored.insert(entry.key);
        const auto wanted = entries.constFind(entry.key);
        if (entry.value && wanted == entries.cend()) continue;
        ++count;
        if (!entry.value || *wanted == *entry.value) {
            out += bytes_.sliced(entry.start, entry.end - entry.start);
            continue;
        }
        out += bytes_.sliced(entry.start, entry.valueStart - entry.start);
        out += streamed(*wanted);
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (stored.contains(it.key())) continue;
        ++count;
        out += streamed(it.key());
        out += streamed(it.value());
    }
    qToBigEndian(count, out.data() + entriesStart_ - 4);
    return out;
}

#include "tools/SettingsFileText.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QTemporaryDir>
#include <random>

#include "tools/SettingsValueText.h"
#include "tools/StoredDictionary.h"

namespace {

class SettingsFileTextTest : public ::testing::Test {
  protected:
    // What QSettings writes for these entries, outside any group and in one.
    QByteArray written(const QVariantMap& entries) {
        const QString file = scratch.filePath(QString::number(++files) + ".conf");
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue("Other/preferencePanelDictionary", QByteArray("in a group"));
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        return contents(file);
    }
    // A new settings file of this text.
    QString put(const QByteArray& text) {
        const QString file = scratch.filePath(QString::number(++files) + ".conf");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return file;
    }
    static QByteArray contents(const QString& file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }
    // What QSettings reads of a text.
    QVariant readBack(const QByteArray& text, const QString& key) {
        return QSettings(put(text), QSettings::IniFormat).value(key);
    }

    QTemporaryDir scratch;
    int files = 0;
};

// QSettings's own escapes, whatever the bytes: each of the 256, those that
// make it quote the value, spaces at the ends, escapes followed by what
// would continue them, and random bytes.
TEST_F(SettingsFileTextTest, TakesBytesAsQSettingsWroteThem) {
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i) everyByte += char(i);
    std::mt19937 random(20240611);
    QByteArray noise;
    for (int i = 0; i < 4096; ++i) noise += char(random() % 256);
    // Escaped bytes followed by digits that would lengthen their escapes.
    static const char digitsAfterEscapes[] =
        "\0"
        "1\x01"
        "f\x7f"
        "a\xff"
        "9\t0";
    const QByteArray cases[] = {
        {},
        everyByte,
        " a; b, c = d \"q\" \\ ",
        QByteArray(digitsAfterEscapes, sizeof digitsAfterEscapes - 1),
        noise,
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(32).toHex().toStdString());
        const QByteArray text = written({{"preferencePanelDictionary", bytes}, {"z", "after"}});
        EXPECT_EQ(SettingsFileText::storedBytes(text, "preferencePanelDictionary"), bytes);
    }
}

// A dictionary's bytes, taken from the file and written back in place as
// stored bytes, read as the dictionary QSettings wrote; the entry of the
// same name in a group stays as it was.
TEST_F(SettingsFileTextTest, HandsADictionarysBytesOverAndBack) {
    const QVariantMap dictionary{
        {"harnwickPath", "/opt/Hàrnwick; \"one\", two = 3"},
        {"showToolTipsFlag", false},
        {"folders", QStringList{"/srv/a", " b "}},
    };
    const QByteArray text = written({{"guiSettingsDictionary", QVariantMap{{"a", 1}}},
                                     {"preferencePanelDictionary", dictionary}});
    const auto bytes = SettingsFileText::storedBytes(text, "preferencePanelDictionary");
    ASSERT_TRUE(bytes);
    const auto read = StoredDictionary::read(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->readable(), dictionary);

    const QByteArray other = written({{"preferencePanelDictionary", QVariantMap{{"b", 2}}}});
    const QByteArray back = SettingsFileText::withEntry(other, "preferencePanelDictionary",
                                                        SettingsValueText::ofStoredBytes(*bytes));
    EXPECT_EQ(readBack(back, "preferencePanelDictionary").toMap(), dictionary);
    EXPECT_EQ(readBack(back, "Other/preferencePanelDictionary"), QByteArray("in a group"));
}

// A change of one entry, its removal or a new one leaves every other byte
// of the text as it stood: values QSettings cannot read, in any group, the
// comments, lines continued in quotes or after a '\', the order. QSettings
// reads the change.
TEST_F(SettingsFileTextTest, ChangesOneEntryInPlace) {
    const QByteArray text =
        "; written by hand\n"
        "top=1\n"
        "[General]\n"
        "unknown=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5Newer\\0)\n"
        "quoted=\"a\nb; c\"\n"
        "continued=one\\\ntwo\n"
        "preferencePanelDictionary=@Variant(\\0\\0\\0\\b\\0\\0\\0\\0)\n"
        "\n"
        "[window]\n"
        "layout=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5Newer\\0)\n"
        "preferencePanelDictionary=in a group\n";
    const QString panel = "preferencePanelDictionary";
    const QVariantMap changed{{"exportEncoding", "MacRoman"}};
    const struct {
        const char* name;
        QString key;
        std::optional<QByteArray> value;
        QVariant reads;
    } cases[] = {
        {"changed", panel, SettingsValueText::of(changed), changed},
        {"removed", panel, std::nullopt, QVariant()},
        {"new at the top", "pendingOcrExclusions", SettingsValueText::of("|l, m"), "|l, m"},
        {"new in a group", "window/width", SettingsValueText::of(640), "640"},
        {"new group", "General2/columns", SettingsValueText::of(QStringList{"a", "b"}),
         QStringList{"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray next = SettingsFileText::withEntry(text, c.key, c.value);
        EXPECT_EQ(readBack(next, c.key), c.reads);
        for (const SettingsFileText::Entry& entry : SettingsFileText::entries(text)) {
            if (entry.key == c.key) continue;
            EXPECT_EQ(SettingsFileText::valueText(next, entry.key),
                      SettingsFileText::valueText(text, entry.key))
                << entry.key.toStdString();
            EXPECT_EQ(readBack(next, entry.key), readBack(text, entry.key))
                << entry.key.toStdString();
        }
        // Every line of the text but the entry's own is still there, in order.
        QByteArray rest = next;
        for (const QByteArray& line : text.split('\n')) {
            if (line.startsWith(c.key.toUtf8() + '=')) continue;
            const qsizetype at = rest.indexOf(line);
            ASSERT_GE(at, 0) << line.toStdString();
            rest = rest.sliced(at + line.size());
        }
    }
    EXPECT_EQ(SettingsFileText::withEntry(text, "missing", std::nullopt), text);
    EXPECT_EQ(readBack(SettingsFileText::withEntry({}, "a", SettingsValueText::of("b")), "a"), "b");
}

// Only an entry written as bytes is taken; a key names the entry of its
// group.
TEST_F(SettingsFileTextTest, TakesNothingElse) {
    const QByteArray text =
        "[General]\n"
        "plain=some text\n"
        "list=a, b\n"
        "[Other]\n"
        "inGroup=@ByteArray(abc)\n";
    for (const char* key : {"plain", "list", "inGroup", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(SettingsFileText::storedBytes(text, key), std::nullopt);
    }
    EXPECT_EQ(SettingsFileText::storedBytes(text, "Other/inGroup"), "abc");
    EXPECT_EQ(SettingsFileText::storedBytes("top=@ByteArray(x\\x41)\r\n", "top"), "xA");
}

// Values of every kind the settings hold: the text is QSettings's own, and
// a text QSettings wrote reads as QSettings reads it. Lists are written as
// one stored value, which QSettings reads as the same list.
TEST_F(SettingsFileTextTest, WritesAndReadsValuesAsQSettingsDoes) {
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i) everyByte += char(i);
    const QVariant values[] = {
        "",
        "plain",
        " blanks at the ends ",
        "a; b, c = d \"q\" \\ end",
        QString("nul\0"
                "1 and \x01"
                "f") +
            QChar(0x7f) + "a",
        "@at the start",
        "@@two",
        "Ταξίδι — 月への旅 🎬 \t\r\n\a\b\f\v",
        42,
        -7,
        qint64(1) << 40,
        2.5,
        true,
        everyByte,
        QVariantMap{{"a", 1}, {"b", QStringList{"x", "y"}}},
        QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 8), Qt::UTC),
    };
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        const QByteArray text = written({{"key", value}});
        EXPECT_EQ(SettingsFileText::valueText(text, "key"), SettingsValueText::of(value));
        const QVariant read = SettingsValueText::read(*SettingsFileText::valueText(text, "key"));
        EXPECT_EQ(read, readBack(text, "key"));
        EXPECT_EQ(read.metaType(), readBack(text, "key").metaType());
    }
    for (const QVariant& list : {QVariant(QStringList{"a", " b, c"}),
                                 QVariant(QVariantList{1, "two", QVariantMap{{"x", 3}}})}) {
        const QByteArray text = SettingsFileText::withEntry({}, "key", SettingsValueText::of(list));
        EXPECT_EQ(readBack(text, "key"), list);
    }
    // Lists, escapes and quotes as a hand may write them.
    for (const QByteArray text :
         {"key=a, b , \"c, d\" ,e\n", "key=\"x\" y \\x41\\101 \\q\n", "key=one\\\n two\n",
          "key=@@a, b\n", "key=\\x\n", "key=a, @Invalid()\n", "key =  @String(a\\0b)  \n"}) {
        SCOPED_TRACE(text.toStdString());
        const QVariant read = SettingsValueText::read(*SettingsFileText::valueText(text, "key"));
        EXPECT_EQ(read, readBack(text, "key"));
        EXPECT_EQ(read.metaType(), readBack(text, "key").metaType());
    }
}

}  // namespace

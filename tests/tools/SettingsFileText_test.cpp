#include "tools/SettingsFileText.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSettings>
#include <QTemporaryDir>
#include <random>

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

// A dictionary's bytes, taken from the file, written back as a byte array
// and called a dictionary again, read as the dictionary QSettings wrote.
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

    const QByteArray asBytes = written({{"preferencePanelDictionary", *bytes}});
    const auto asDictionary = SettingsFileText::asVariant(asBytes, "preferencePanelDictionary");
    ASSERT_TRUE(asDictionary);
    EXPECT_EQ(readBack(*asDictionary, "preferencePanelDictionary").toMap(), dictionary);
    EXPECT_EQ(readBack(*asDictionary, "Other/preferencePanelDictionary"), QByteArray("in a group"));
}

// QSettings writes every entry again as it read it: a dictionary it cannot
// read goes out empty. Such an entry is given back as it stood; the entry
// written, and those QSettings reads, stay as written.
TEST_F(SettingsFileTextTest, KeepsWhatQSettingsCouldNotRead) {
    // A map whose one value is of a type no one here knows.
    QByteArray unknown;
    {
        QDataStream out(&unknown, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << quint32(8) << quint32(1) << QString("layout") << quint32(127) << "NewerType"
            << qint32(3);
    }
    const QString panel = "preferencePanelDictionary";
    const QString gui = "guiSettingsDictionary";
    const auto before =
        SettingsFileText::asVariant(written({{panel, unknown}, {"count", 1}}), panel);
    ASSERT_TRUE(before);
    const QString file = put(*before);
    QSettings(file, QSettings::IniFormat).setValue(gui, QVariantMap{{"importEncoding", "UTF8"}});
    const QByteArray after = contents(file);
    EXPECT_NE(SettingsFileText::storedBytes(after, panel), unknown);

    const auto kept = SettingsFileText::withVariantsKept(after, *before, gui);
    ASSERT_TRUE(kept);
    EXPECT_EQ(SettingsFileText::storedBytes(*kept, panel), unknown);
    EXPECT_EQ(SettingsFileText::storedBytes(*kept, gui), SettingsFileText::storedBytes(after, gui));
    EXPECT_EQ(readBack(*kept, "count"), 1);
    EXPECT_EQ(SettingsFileText::withVariantsKept(*kept, *kept, gui), std::nullopt);
}

// Only an entry outside any group, written as bytes, is taken.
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
        EXPECT_EQ(SettingsFileText::asVariant(text, key), std::nullopt);
    }
    EXPECT_EQ(SettingsFileText::storedBytes("top=@ByteArray(x\\x41)\r\n", "top"), "xA");
}

}  // namespace

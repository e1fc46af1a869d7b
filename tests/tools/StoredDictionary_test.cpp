#include "tools/StoredDictionary.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QUrl>
#include <utility>
#include <vector>

namespace {

QByteArray streamed(const auto& value) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << value;
    return bytes;
}

// A value of a type this version has no reader for, as a newer version's
// data stream writes it: the number of a type of its own (127 in Qt 4.0's
// numbering), the type's name, then whatever its type writes.
QByteArray newerValue(const char* type, const QByteArray& own) {
    QByteArray bytes = streamed(quint32(127));
    bytes += streamed(type);
    return bytes + own;
}

// A map in the data stream's form, its values given as bytes.
QByteArray mapOf(const std::vector<std::pair<QString, QByteArray>>& entries) {
    QByteArray bytes = streamed(quint32(8)) + streamed(quint32(entries.size()));
    for (const auto& [key, value] : entries) bytes += streamed(key) + value;
    return bytes;
}

QByteArray text(const QString& value) {
    return streamed(QVariant(value));
}

// What a newer version stores: a column layout, its own numbers and name.
QByteArray layout() {
    return newerValue("QuillmarColumnLayout", streamed(qint32(3)) + streamed(QString("wide")));
}

// Dictionaries as QSettings writes them, of every kind of value the
// settings hold, in several scripts: read whole, and written back byte for
// byte when nothing changed.
TEST(StoredDictionary, ReadsEveryDictionaryQtWritesAsQtDoes) {
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i) everyByte += char(i);
    const QVariantMap maps[] = {
        {},
        {{"exportEncoding", "MacRoman"}, {"showToolTipsFlag", false}},
        {{"harnwickPath", "/Applications/Harnwick Ünterwegs.app"},
         {"lodestraPath", QString()},
         {"pellimorPath", ""},
         {"title", "Ταξίδι στη Σελήνη — 月への旅 — رحلة إلى القمر 🎬"}},
        {{"columns", QVariantList{390, 80, -80, 1.5, qint64(1) << 40, quint64(7), true}},
         {"folders", QStringList{"/home/ana/films", "/srv/Ünterlagen", ""}},
         {"nested", QVariantMap{{"name", "tesseract"},
                                {"deeper", QVariantMap{{"list", QVariantList{QVariantMap{}}}}}}},
         {"hash", QVariantHash{{"a", 1}, {"b", "zwei"}}}},
        {{"bytes", everyByte},
         {"when", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 8), Qt::UTC)},
         {"day", QDate(1999, 12, 31)},
         {"time", QTime(23, 59, 58)},
         {"site", QUrl("https://example.org/tessdata?lang=deu")},
         {"letter", QVariant::fromValue(QChar(u'ß'))},
         {"none", QVariant()}},
    };
    for (const QVariantMap& map : maps) {
        SCOPED_TRACE(map.keys().join(',').toStdString());
        const QByteArray bytes = streamed(QVariant(map));
        const auto dictionary = StoredDictionary::read(bytes);
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(dictionary->readable(), map);
        EXPECT_EQ(dictionary->unreadable(), QStringList());
        EXPECT_EQ(dictionary->withEntries(map), bytes);
    }
}

// Wherever values of a newer version's type stand, the entries around them
// read, and they are named. One that holds such a value anywhere inside is
// one that does not read.
TEST(StoredDictionary, ReadsTheEntriesAroundValuesItCannotRead) {
    // The newer value's own bytes hold what looks like an entry.
    const QByteArray decoy = newerValue(
        "QuillmarWindowState", streamed(QString("harnwickPath")) + text("/decoy") + streamed(7));
    const struct {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> entries;
        QVariantMap readable;
        QStringList unreadable;
    } cases[] = {
        {"first",
         {{"columnLayout", layout()},
          {"exportEncoding", text("MacRoman")},
          {"harnwickPath", text("/h")}},
         {{"exportEncoding", "MacRoman"}, {"harnwickPath", "/h"}},
         {"columnLayout"}},
        {"between",
         {{"exportEncoding", text("MacRoman")}, {"layout", layout()}, {"pellimorPath", text("/p")}},
         {{"exportEncoding", "MacRoman"}, {"pellimorPath", "/p"}},
         {"layout"}},
        {"last",
         {{"exportEncoding", text("UTF8")}, {"zoom", layout()}},
         {{"exportEncoding", "UTF8"}},
         {"zoom"}},
        {"two",
         {{"a", layout()}, {"b", text("bee")}, {"c", decoy}, {"harnwickPath", text("/h")}},
         {{"b", "bee"}, {"harnwickPath", "/h"}},
         {"a", "c"}},
        {"inside a list",
         {{"columns", streamed(quint32(9)) + streamed(quint32(2)) + text("x") + layout()},
          {"importEncoding", text("UTF8")}},
         {{"importEncoding", "UTF8"}},
         {"columns"}},
        {"alone", {{"columnLayout", layout()}}, {}, {"columnLayout"}},
        // A built-in type number this Qt does not know, between two of the
        // newer version's own whose bytes hold zeros (an empty key).
        {"a type number this Qt does not know",
         {{"lensProfile",
           newerValue("QuillmarLensProfile", streamed(qint32(0)) + streamed(QString("35mm")))},
          {"lensShading", streamed(quint32(0x7fff)) + streamed(qint32(0))},
          {"windowTheme",
           newerValue("QuillmarWindowTheme", streamed(qint32(2)) + streamed(QString("dusk")))}},
         {},
         {"lensProfile", "lensShading", "windowTheme"}},
        {"a type number this Qt does not know, among others",
         {{"exportEncoding", text("UTF8")},
          {"grain", streamed(quint32(0x7fff)) + streamed(qint32(0))},
          {"importEncoding", text("UTF8")}},
         {{"exportEncoding", "UTF8"}, {"importEncoding", "UTF8"}},
         {"grain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dictionary = StoredDictionary::read(mapOf(c.entries));
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(dictionary->readable(), c.readable);
        EXPECT_EQ(dictionary->unreadable(), c.unreadable);
    }
}

// Changes are written into the stored bytes: what did not read stays byte
// for byte, whatever the new entries hold for it; a changed entry reads as
// changed, a new one is added, one left out is gone.
TEST(StoredDictionary, WritesChangesAroundWhatItCannotRead) {
    const QByteArray stored = mapOf({{"columnLayout", layout()},
                                     {"exportEncoding", text("MacRoman")},
                                     {"harnwickPath", text("/h")},
                                     {"oldKey", text("old")}});
    const auto dictionary = StoredDictionary::read(stored);
    ASSERT_TRUE(dictionary);
    const QByteArray written = dictionary->withEntries({{"columnLayout", "a default"},
                                                        {"exportEncoding", "UTF16LE"},
                                                        {"harnwickPath", "/h"},
                                                        {"showToolTipsFlag", false}});
    EXPECT_TRUE(written.contains(streamed(QString("columnLayout")) + layout()));
    const auto again = StoredDictionary::read(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readable(), (QVariantMap{{"exportEncoding", "UTF16LE"},
                                              {"harnwickPath", "/h"},
                                              {"showToolTipsFlag", false}}));
    EXPECT_EQ(again->unreadable(), QStringList{"columnLayout"});
}

// What is not a dictionary, or cannot be followed to its end, is not read;
// a dictionary cut short in its last value keeps that value as stored.
TEST(StoredDictionary, WhatIsNoDictionaryIsNotRead) {
    const QByteArray map = mapOf({{"a", text("b")}});
    const QByteArray cases[] = {
        {},
        layout(),
        text("preferences"),
        map + "x",
        streamed(quint32(8)) + streamed(quint32(2)) + map.sliced(8),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_FALSE(StoredDictionary::read(bytes));
    }
    const auto cut = StoredDictionary::read(mapOf({{"a", text("b")}, {"c", text("d")}}).chopped(1));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->readable(), (QVariantMap{{"a", "b"}}));
    EXPECT_EQ(cut->unreadable(), QStringList{"c"});
}

}  // namespace

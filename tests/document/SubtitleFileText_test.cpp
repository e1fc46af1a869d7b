#include "document/SubtitleFileText.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "encodings/myEncodings.h"
#include "platform/TextCodec.h"
#include "support/ScratchFiles.h"

// What an export hands out reads back as the very text, or it fails.
TEST(SubtitleFileText, EncodedTextReadsBackOrFails) {
    const struct {
        const char* name;
        QString text;
        const char* encoding;
        bool encodes;
    } cases[] = {
        {"plain UTF-8", QString::fromUtf8("Ünïcødé €"), "UTF8", true},
        {"UTF-16 big-endian", QString::fromUtf8("Ünïcødé €"), "UTF16BE", true},
        {"outside Latin-1", QString::fromUtf8("5 €"), "ISOLatin1", false},
        {"direction mark skipped", QString::fromUtf8("\u200f\u05e9"), "DOSHebrew", false},
        {"backslash read as yen", "{\\i1}x", "MacJapanese", false},
        // An escape in the text passes the encoder and switches the reader
        // to another character set.
        {"an escape sequence in the text", QString("a\x1b(Jx~"), "ISO_2022_JP_3", false},
        // Found by fuzzing: a leading U+FFFE is a swapped byte-order mark to
        // a reader of UTF-16LE, and a leading U+FEFF a mark to any reader.
        {"leading swapped mark", QString(QChar(0xFFFE)) + "x", "UTF16LE", false},
        {"leading mark", QString(QChar(0xFEFF)) + "x", "UTF8", false},
    };
    for (const auto& c : cases) {
        DocumentFailure failure;
        const auto bytes = SubtitleFileText::encode(c.text, c.encoding, failure);
        EXPECT_EQ(bytes.has_value(), c.encodes) << c.name;
        if (bytes) {
            EXPECT_EQ(platform::TextCodec::decode(*bytes, myEncodings::encodingForName(c.encoding)),
                      c.text)
                << c.name;
            EXPECT_FALSE(failure) << c.name;
        } else {
            EXPECT_EQ(failure.kind, DocumentFailure::Kind::unencodable) << c.name;
            EXPECT_EQ(failure.line, 1) << c.name;
        }
    }
}

// A text handed over in pieces encodes to the bytes of the whole text, or
// fails where the whole does: marks only at the start, surrogate pairs cut
// between pieces, a mark character that leads a later piece, an empty text.
// Converters that carry state (ISO-2022, HZ, UTF-7) and multi-byte sets
// have no piece encoder: they are written whole.
TEST(SubtitleFileText, PiecesEncodeAsTheWholeText) {
    const QString pair = QString::fromUtf8("\U0001F600");
    const struct {
        const char* name;
        QStringList pieces;
        const char* encoding;
    } cases[] = {
        {"pair cut, UTF-8", {"a" + pair.left(1), pair.mid(1) + "b\n", "c"}, "UTF8"},
        {"pair cut, UTF-16 with a mark", {"a\n" + pair.left(1), pair.mid(1)}, "Unicode"},
        {"pair cut, UTF-32 with a mark", {pair.left(1), pair.mid(1), "\n"}, "UTF32"},
        {"mark inside", {"a\n", QString(QChar(0xFEFF)) + "b"}, "UTF16LE"},
        {"mark leading", {"", QString(QChar(0xFEFF)) + "b"}, "UTF8"},
        {"empty, UTF-16 with a mark", {"", ""}, "Unicode"},
        {"no pieces", {}, "UTF32"},
        {"escaped", {QString::fromUtf8("caf\u00E9\\\n"), pair}, "NonLossyASCII"},
        {"single-byte",
         {QString::fromUtf8("caf\u00E9\n"), QString::fromUtf8("5 \u20AC")},
         "WindowsLatin1"},
        {"outside Latin-1", {"a\n", QString::fromUtf8("5 \u20AC")}, "ISOLatin1"},
        {"single-byte table", {"a\n", QString::fromUtf8("\u0627")}, "MacArabic"},
        {"unpaired at the end", {"a\n", pair.left(1)}, "UTF8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto encoder = SubtitleFileText::PieceEncoder::forEncoding(c.encoding);
        ASSERT_TRUE(encoder);
        DocumentFailure failure;
        const auto whole = SubtitleFileText::encode(c.pieces.join(QString()), c.encoding, failure);
        QByteArray joined;
        bool encoded = true;
        for (const QString& piece : c.pieces) {
            const auto bytes = encoder->encode(piece);
            encoded = encoded && bytes;
            if (bytes) joined += *bytes;
        }
        const auto rest = encoder->finish();
        encoded = encoded && rest;
        if (rest) joined += *rest;
        ASSERT_EQ(encoded, whole.has_value());
        if (whole) {
            EXPECT_EQ(joined, *whole);
        }
    }
    for (const char* whole : {"ISO_2022_JP", "ISO_2022_KR", "HZ_GB_2312", "UTF7", "ShiftJIS",
                              "GB_18030_2000", "MacJapanese", "NextStepLatin"})
        EXPECT_FALSE(SubtitleFileText::PieceEncoder::forEncoding(whole)) << whole;
    for (const char* pieces : {"MacRoman", "DOSLatinUS", "KOI8_R", "ASCII", "UTF32LE"})
        EXPECT_TRUE(SubtitleFileText::PieceEncoder::forEncoding(pieces)) << pieces;
}

// Bytes that no encoding of the catalogue reads as text: a NUL byte that no
// Unicode form of 16- or 32-bit units reads without a NUL character, among
// other bytes with a share of control bytes that no text holds. Runs of NUL
// bytes (a zeroed block, padding) do not count; a file of nothing else
// does. A byte-order mark is taken at its word when its form reads the
// bytes.
TEST(SubtitleFileText, BytesThatArePlainlyNoText) {
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator generator(46);
    for (char& byte : random) byte = char(generator.bounded(256));
    const QString text =
        QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nLà-bas, où l'on dîne.\n");
    const auto in = [&text](const char* name) {
        return platform::TextCodec::encode(text, myEncodings::encodingForName(name)).value();
    };
    const QByteArray nul(1, '\0');
    ASSERT_EQ(in("ISOLatin1").size() % 2, 0);
    // In Cyrillic script every other byte of UTF-16 is a control byte.
    const QString cyrillic = QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nГде вы были?\n");
    const auto marked = [&cyrillic](const QByteArray& mark, const char* name) {
        return mark + platform::TextCodec::encode(cyrillic.left(40) + QChar(0) + cyrillic.mid(40),
                                                  myEncodings::encodingForName(name))
                          .value();
    };
    QByteArray film;
    while (film.size() < 40 * 1024) film += in("WindowsLatin1");
    QByteArray fiveBlocks = film;
    for (qsizetype at = 35 * 1024; at > 0; at -= 7 * 1024)
        fiveBlocks.insert(at, QByteArray(4096, '\0'));
    QByteArray closedTexts;
    for (int text = 0; text < 40; ++text) closedTexts += in("WindowsLatin1").sliced(32) + nul;
    closedTexts += '\n';  // an odd length, which no wide form reads
    QByteArray randomWithBlocks = random;
    for (qsizetype at = 4096; at > 0; at -= 1024)
        randomWithBlocks.insert(at, QByteArray(512, '\0'));
    const struct {
        const char* name;
        QByteArray bytes;
        bool noText;
    } cases[] = {
        {"random bytes", random, true},
        {"nothing but NUL bytes", QByteArray(64, '\0'), true},
        // An odd length, which no wide form reads: neither a NUL byte astray
        // in a text nor a block of them is a sign that the text is none.
        {"a NUL byte inside Latin-1 text", in("ISOLatin1").insert(3, nul), false},
        {"a NUL byte inside Latin-1 text padded", in("ISOLatin1").insert(3, nul) + nul + nul,
         false},
        {"a block of NUL bytes inside Latin-1 text",
         in("ISOLatin1").insert(3, QByteArray(15, '\0')), false},
        {"a zeroed 4 KiB block in a film's text",
         film.first(16 * 1024) + QByteArray(4096, '\0') + film.sliced(20 * 1024), false},
        {"five zeroed blocks in a film's text", fiveBlocks, false},
        {"random bytes of an odd length", random.first(4095), true},
        // Strings each closed by a NUL byte, as in a catalogue of
        // translations: a run every few dozen bytes is no text's.
        {"texts each closed by a NUL byte", closedTexts, true},
        {"random bytes with blocks of NUL bytes", randomWithBlocks, true},
        {"random bytes behind a UTF-16LE mark", "\xFF\xFE" + random, true},
        {"random bytes behind a UTF-8 mark", "\xEF\xBB\xBF" + random, true},
        {"empty", QByteArray(), false},
        {"UTF-8", in("UTF8"), false},
        {"Latin-1 with a closing run of NUL bytes", in("ISOLatin1") + QByteArray(100, '\0'), false},
        {"UTF-16 little-endian without a mark", in("UTF16LE"), false},
        {"UTF-16 little-endian padded", in("UTF16LE") + QByteArray(64, '\0'), false},
        {"UTF-16 with its mark", in("Unicode"), false},
        {"UTF-32 big-endian", in("UTF32BE"), false},
        {"UTF-32 little-endian", in("UTF32LE"), false},
        {"UTF-16LE with its mark and a NUL character", marked("\xFF\xFE", "UTF16LE"), false},
        {"UTF-16BE with its mark and a NUL character", marked("\xFE\xFF", "UTF16BE"), false},
        {"UTF-32LE with its mark and a NUL character",
         marked(QByteArray("\xFF\xFE\0\0", 4), "UTF32LE"), false},
        // Without its mark only a reading without NUL characters tells such
        // a text from a program's bytes or 16-bit audio.
        {"UTF-16 with a NUL character inside", in("UTF16BE").insert(4, QByteArray(2, '\0')), true},
        {"UTF-16LE with a NUL character and no mark", marked("\xFF\xFE", "UTF16LE").sliced(2),
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubtitleFileText::plainlyNoText(c.bytes), c.noText) << c.name;
}

// The text ends where the closing run of NUL bytes begins, on a whole code
// unit of its encoding: padding that a cut copy or a crash leaves is no text
// of the last line. Nothing but NUL bytes is no text at all.
TEST(SubtitleFileText, TheTextEndsBeforeItsClosingNulBytes) {
    const QString cue =
        QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nLà-bas, où l'on dîne.\n");
    const struct {
        const char* name;
        const char* encoding;
        QString text;
        qsizetype padding;
    } cases[] = {
        {"Windows-1252", "WindowsLatin1", cue, 4096},
        {"UTF-8 ending in a letter", "UTF8", cue + QString::fromUtf8("é"), 1},
        // "\n" is 0A 00: the closing NUL byte of the text is its own.
        {"UTF-16LE, an odd run", "UTF16LE", cue, 4095},
        {"UTF-16BE ending in U+0100", "UTF16BE", cue + QString::fromUtf8("Ā"), 3},
        {"UTF-16 with its mark", "Unicode", cue, 2},
        {"UTF-32LE", "UTF32LE", cue, 6},
        {"UTF-32BE ending in U+10000", "UTF32BE", cue + QString::fromUtf8("\U00010000"), 5},
        {"a NUL character before the padding", "WindowsLatin1", cue + QChar(0), 7},
    };
    QTemporaryDir scratch;
    const testsupport::ScratchFiles files(scratch.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes =
            platform::TextCodec::encode(c.text, myEncodings::encodingForName(c.encoding));
        ASSERT_TRUE(bytes);
        const QString path = files.write("padded.srt", *bytes + QByteArray(c.padding, '\0'));
        DocumentFailure failure;
        bool noText = true;
        const auto text = SubtitleFileText::read(path, c.encoding, failure, &noText);
        ASSERT_TRUE(text) << failure.description().toStdString();
        EXPECT_EQ(text->toStdString(), QString(c.text).remove(QChar(0)).toStdString());
        EXPECT_FALSE(noText);
    }
    DocumentFailure failure;
    bool noText = false;
    const QString zeros = files.write("zeros.srt", QByteArray(64 * 1024, '\0'));
    EXPECT_FALSE(SubtitleFileText::read(zeros, "UTF8", failure, &noText));
    EXPECT_EQ(failure.kind, DocumentFailure::Kind::noText);
    EXPECT_TRUE(noText);
}

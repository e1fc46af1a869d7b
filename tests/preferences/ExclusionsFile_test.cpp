/*
 * Checks ExclusionsFile, which keeps one line of Tesseract blacklist characters in
 * tessdata/configs/exclusions behind the prefix "tessedit_char_blacklist ". read() returns what
 * follows that prefix, or an empty string when the file is missing, lacks the prefix or does not
 * decode as UTF-8, logging only decoding failures and entries that cannot be read. write()
 * replaces the whole file and returns the system's error text, or std::nullopt on success. Each
 * test works in the fixture's scratch support folder and compares the captured log lines.
 */
#include "preferences/ExclusionsFile.h"

#include <QDir>
#include <QFile>

#include "PreferencesFixture.h"

namespace {

class Exclusions : public PreferencesFixture {
  protected:
    // Built here apart from ExclusionsFile, so the location test compares two separate derivations
    // of the path.
    QString file() const { return tessdata() + "/configs/exclusions"; }
    QByteArray bytes() const {
        QFile in(file());
        // "<missing>" marks an absent or unopenable file, so bytes() compares with expected
        // content in one step.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
};

TEST_F(Exclusions, TheLocationFollowsTheSupportFolder) {
    EXPECT_EQ(ExclusionsFile::location(*preferences), file());
}

TEST_F(Exclusions, Reading) {
    // The prefix counts only once and only with its blank: written twice, the whole read is empty
    // rather than either part, while lines before it are skipped and blanks and line breaks after
    // it are kept.
    const struct {
        const char* name;
        std::optional<QByteArray> content;  // none: no file
        QString expected;
        bool logged;
    } cases[] = {
        {"missing", std::nullopt, "", false},
        {"prefix alone", QByteArray("tessedit_char_blacklist "), "", false},
        {"characters and a final line break", QByteArray("tessedit_char_blacklist |\xC2\xA9l\n"),
         "|\u00A9l\n", false},
        {"other lines first", QByteArray("# mine\r\ntessedit_char_blacklist ab"), "ab", false},
        {"blanks kept", QByteArray("tessedit_char_blacklist  a "), " a ", false},
        {"name without its blank", QByteArray("tessedit_char_blacklist"), "", false},
        {"prefix twice", QByteArray("tessedit_char_blacklist atessedit_char_blacklist b"), "",
         false},
        {"no prefix", QByteArray("{}"), "", false},
        {"not UTF-8", QByteArray("tessedit_char_blacklist \xFF"), "", true},
        {"cut short at the end", QByteArray("tessedit_char_blacklist \xC3"), "", true},
        {"a lone surrogate", QByteArray("tessedit_char_blacklist \xED\xA0\x80"), "", true},
    };
    for (const auto& c : cases) {
        // Each case starts from no file, so an empty content really means absent, and the log is
        // cleared so only this read's lines are compared.
        QFile::remove(file());
        if (c.content) writeFile(file(), *c.content);
        logged.clear();
        EXPECT_EQ(ExclusionsFile::read(file()), c.expected) << c.name;
        EXPECT_EQ(logged,
                  c.logged ? QStringList{"!!!! tempExclusionsString readError"} : QStringList())
            << c.name;
    }
}

TEST_F(Exclusions, AFolderInTheFilesPlaceIsUnreadable) {
    // A folder at the file's own path makes the read fail and log, unlike a plain missing file.
    QDir().mkpath(file());
    EXPECT_EQ(ExclusionsFile::read(file()), "");
    EXPECT_EQ(logged, QStringList{"!!!! tempExclusionsString readError"});
}

TEST_F(Exclusions, WritingReplacesTheWholeFile) {
    // Characters are written verbatim, so text that itself starts with the prefix reads back
    // empty, as in the reading case with the prefix twice.
    const struct {
        QString characters;
        QByteArray expected;
        QString readBack;
    } cases[] = {
        {"", "tessedit_char_blacklist ", ""},
        {"|\u00A9\u4E2D", "tessedit_char_blacklist |\xC2\xA9\xE4\xB8\xAD", "|\u00A9\u4E2D"},
        {"a\n", "tessedit_char_blacklist a\n", "a\n"},
        {"tessedit_char_blacklist x", "tessedit_char_blacklist tessedit_char_blacklist x", ""},
    };
    // 100 bytes is longer than any new content here, so a tail left from the old file would show
    // in bytes().
    writeFile(file(), QByteArray(100, 'z'));
    for (const auto& c : cases) {
        EXPECT_EQ(ExclusionsFile::write(file(), c.characters), std::nullopt);
        EXPECT_EQ(bytes(), c.expected);
        EXPECT_EQ(ExclusionsFile::read(file()), c.readBack);
    }
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
    EXPECT_EQ(QDir(tessdata() + "/configs")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"exclusions"});
}

// A disk that fills during the write (writes that stop after 4,096 bytes
// stand in for it) leaves the old list whole, not the first bytes of the
// new one, and no new file beside it.
TEST_F(Exclusions, AWriteCutShortLeavesTheOldFile) {
    writeFile(file(), "tessedit_char_blacklist |");
    {
        // In this scope writes fail after 4,096 bytes, fewer than the prefix plus 10,000 one-byte
        // characters.
        testsupport::ScopedFileWrites full(testsupport::diskFullAfter(4096));
        EXPECT_EQ(ExclusionsFile::write(file(), QString(10000, u'x')), "No space left on device");
    }
    EXPECT_EQ(bytes(), "tessedit_char_blacklist |");
    EXPECT_EQ(QDir(tessdata() + "/configs")
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"exclusions"});
    EXPECT_EQ(logged, QStringList{"!!!! error writing to exclusion file: file://" + file()});
}

TEST_F(Exclusions, AFailedWriteIsLoggedWithTheEncodedURLAndMakesNoFolder) {
    // The path holds a blank and a non-ASCII letter under folders that do not exist; the logged
    // URL carries them percent-encoded, é as %C3%A9.
    const QString target = path("a b/\u00E9/exclusions");
    EXPECT_EQ(ExclusionsFile::write(target, "x"), "No such file or directory");
    EXPECT_FALSE(QDir(path("a b")).exists());
    EXPECT_EQ(logged, QStringList{"!!!! error writing to exclusion file: file://" + scratch.path() +
                                  "/" + "a%20b/%C3%A9/exclusions"});
}

}  // namespace

#include "platform/FileWrites.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <deque>

#include "support/PlatformOverrides.h"
#include "support/SmallFileSystem.h"

using platform::FileWrites;

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The system's answers, one per write: a number of bytes taken (capped at
// what was offered), or an error number when negative.
platform::FileWrites::Overrides answering(std::deque<int> answers) {
    auto left = std::make_shared<std::deque<int>>(std::move(answers));
    return {.write = [left](int fd, const void* data, size_t size) -> ssize_t {
        const int answer = left->empty() ? int(size) : left->front();
        if (!left->empty()) left->pop_front();
        if (answer < 0) {
            errno = -answer;
            return -1;
        }
        return ::write(fd, data, std::min(size, size_t(answer)));
    }};
}

TEST(FileWrites, WritesEveryByteOrSaysWhyNot) {
    QTemporaryDir scratch;
    const struct {
        const char* name;
        std::deque<int> answers;
        std::optional<QString> failure;
        QByteArray written;
    } cases[] = {
        {"at once", {}, std::nullopt, "0123456789"},
        {"in parts, interrupted", {3, -EINTR, 4, 1}, std::nullopt, "0123456789"},
        {"disk full part-way", {6, -ENOSPC}, "No space left on device", "012345"},
        {"nothing taken", {0}, "No space left on device", ""},
        {"read-only file system", {-EROFS}, "Read-only file system", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scratch.filePath("out");
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        {
            testsupport::ScopedFileWrites writes(answering(c.answers));
            EXPECT_EQ(FileWrites::writeAll(fd, "0123456789"), c.failure);
        }
        EXPECT_EQ(FileWrites::sync(fd), std::nullopt);
        ::close(fd);
        EXPECT_EQ(contentsOf(path), c.written);
    }
}

// A replaced file holds its old bytes or all the new ones, whichever step
// fails, and keeps its permissions; nothing is left beside it.
TEST(FileWrites, AReplacedFileIsWholeOrAsItWas) {
    QTemporaryDir scratch;
    const QString file = scratch.filePath("exclusions");
    const auto others = [&] {
        return QDir(scratch.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QRegularExpression("^(?!exclusions$|linked$)"));
    };
    const struct {
        const char* name;
        platform::FileWrites::Overrides calls;
        std::optional<QString> failure;
    } cases[] = {
        {"written", {}, std::nullopt},
        {"a disk that fills part-way", testsupport::diskFullAfter(3), "No space left on device"},
        {"a sync that fails",
         {.sync =
              [](int) {
                  errno = EIO;
                  return -1;
              }},
         "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
        old.close();
        ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        {
            testsupport::ScopedFileWrites calls(c.calls);
            EXPECT_EQ(FileWrites::replaceWhole(file, "the new list"), c.failure);
        }
        EXPECT_EQ(contentsOf(file), c.failure ? "old" : "the new list");
        EXPECT_EQ(QFileInfo(file).permissions() & 0x7077,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        EXPECT_EQ(others(), QStringList());
    }
    // Through a link, the file it names; a file in the folder's place.
    ASSERT_TRUE(QFile::link(file, scratch.filePath("linked")));
    EXPECT_EQ(FileWrites::replaceWhole(scratch.filePath("linked"), "through"), std::nullopt);
    EXPECT_TRUE(QFileInfo(scratch.filePath("linked")).isSymLink());
    EXPECT_EQ(contentsOf(file), "through");
    EXPECT_EQ(FileWrites::replaceWhole(file + "/inside", "x"), "Not a directory");
    EXPECT_EQ(FileWrites::replaceWhole(scratch.filePath("missing/x"), "x"),
              "No such file or directory");
    EXPECT_EQ(others(), QStringList());
}

// A link is written through to the file it names also where that file is
// yet to be made (relative and absolute targets, a chain of links): the
// link stays and the file appears. A chain that goes round is refused with
// the system's words.
TEST(FileWrites, ALinkIsWrittenThroughWhereverItLeads) {
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkdir("lists"));
    const auto link = [&](const QString& name, const QString& target) {
        EXPECT_TRUE(QFile::link(target, scratch.filePath(name)));
        return scratch.filePath(name);
    };
    const struct {
        QString link;
        QString file;
    } cases[] = {
        {link("relative", "lists/first"), scratch.filePath("lists/first")},
        {link("absolute", scratch.filePath("lists/second")), scratch.filePath("lists/second")},
        {link("chain", "lists/hop"), scratch.filePath("lists/third")},
        {link("upward", "../" + QFileInfo(scratch.path()).fileName() + "/lists/fourth"),
         scratch.filePath("lists/fourth")},
    };
    link("lists/hop", "third");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        EXPECT_EQ(FileWrites::replaceWhole(c.link, "through"), std::nullopt);
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        EXPECT_EQ(contentsOf(c.file), "through");
        EXPECT_EQ(FileWrites::replaceWhole(c.link, "again"), std::nullopt);
        EXPECT_EQ(contentsOf(c.file), "again");
    }
    link("round", "about");
    link("about", "round");
    EXPECT_EQ(FileWrites::replaceWhole(scratch.filePath("round"), "x"),
              "Too many levels of symbolic links");
    EXPECT_EQ(
        QDir(scratch.filePath("lists")).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks),
        (QStringList{"first", "fourth", "second", "third"}));
}

// The renamed file's folder reaches the disk after the rename, so that a
// power loss cannot bring back the old file once the new one was reported
// saved; a folder that cannot be synced is told.
TEST(FileWrites, TheFolderIsSyncedAfterTheRename) {
    QTemporaryDir scratch;
    const QString file = scratch.filePath("exclusions");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // What each sync saw: the folder or a file, and what the file held then.
    QStringList seen;
    const auto record = [&](int fd) {
        struct stat info {};
        EXPECT_EQ(::fstat(fd, &info), 0);
        seen.append(S_ISDIR(info.st_mode) ? "folder, file holds " + contentsOf(file) : "file");
        return 0;
    };
    {
        testsupport::ScopedFileWrites calls({.sync = record});
        EXPECT_EQ(FileWrites::replaceWhole(file, "new"), std::nullopt);
    }
    EXPECT_EQ(seen, (QStringList{"file", "folder, file holds new"}));
    {
        testsupport::ScopedFileWrites calls({.sync = [](int fd) {
            struct stat info {};
            if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) return 0;
            errno = EIO;
            return -1;
        }});
        EXPECT_EQ(FileWrites::replaceWhole(file, "newer"), "Input/output error");
    }
    EXPECT_EQ(contentsOf(file), "newer");
}

// Everything below a folder reaches the disk; the first failure is told.
TEST(FileWrites, ATreeIsSyncedWhole) {
    QTemporaryDir scratch;
    for (const char* name : {"entry/a", "entry/sub/b", "entry/sub/.hidden"}) {
        QDir().mkpath(QFileInfo(scratch.filePath(name)).absolutePath());
        QFile file(scratch.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList synced;
    {
        testsupport::ScopedFileWrites calls({.sync = [&synced](int fd) {
            synced.append(QFileInfo("/proc/self/fd/" + QString::number(fd)).symLinkTarget());
            return 0;
        }});
        EXPECT_EQ(FileWrites::syncTree(scratch.filePath("entry")), std::nullopt);
    }
    synced.sort();
    QStringList expected;
    for (const char* name : {"entry", "entry/a", "entry/sub", "entry/sub/.hidden", "entry/sub/b"})
        expected.append(scratch.filePath(name));
    EXPECT_EQ(synced, expected);
    {
        testsupport::ScopedFileWrites calls({.sync = [](int) {
            errno = EIO;
            return -1;
        }});
        EXPECT_EQ(FileWrites::syncTree(scratch.filePath("entry")), "Input/output error");
    }
    EXPECT_EQ(FileWrites::syncTree(scratch.filePath("missing")), "No such file or directory");
}

// As root no permission bit stops a write: a file in a folder's place does.
TEST(FileWrites, FoldersAndTrialsTellTheSystemsReason) {
    QTemporaryDir scratch;
    QFile plain(scratch.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    EXPECT_EQ(FileWrites::makeFolder(scratch.filePath("a/b/c")), std::nullopt);
    EXPECT_TRUE(QFileInfo(scratch.filePath("a/b/c")).isDir());
    EXPECT_EQ(FileWrites::makeFolder(scratch.filePath("a/b")), std::nullopt);
    EXPECT_EQ(FileWrites::makeFolder(scratch.filePath("plain/b")), "Not a directory");
    EXPECT_EQ(FileWrites::makeFolder(scratch.filePath("plain")), "Not a directory");

    EXPECT_EQ(FileWrites::whyNotReplaceable(scratch.filePath("a/b/file.conf"), 100), std::nullopt);
    EXPECT_EQ(FileWrites::whyNotReplaceable(scratch.filePath("plain/file.conf"), 100),
              "Not a directory");
    EXPECT_EQ(FileWrites::whyNotReplaceable(scratch.filePath("a/b"), 100), "Is a directory");
    {
        testsupport::ScopedFileWrites full(testsupport::diskFullAfter(10));
        EXPECT_EQ(FileWrites::whyNotReplaceable(scratch.filePath("a/file.conf"), 100),
                  "No space left on device");
    }
    // The trials leave nothing behind.
    EXPECT_EQ(QDir(scratch.filePath("a")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A real full and a real read-only file system, where mounting one is allowed.
TEST(FileWrites, TrialsOnASmallFileSystem) {
    QTemporaryDir scratch;
    testsupport::SmallFileSystem disk(scratch.filePath("disk"), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();
    const QString file = scratch.filePath("disk/Quillmar.conf");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(FileWrites::whyNotReplaceable(file, 4096), std::nullopt);
    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(FileWrites::whyNotReplaceable(file, 4096), "No space left on device");
    ASSERT_TRUE(disk.makeReadOnly());
    EXPECT_EQ(FileWrites::whyNotReplaceable(file, 4096), "Read-only file system");
    EXPECT_EQ(FileWrites::makeFolder(scratch.filePath("disk/new")), "Read-only file system");
    EXPECT_EQ(contentsOf(file), "old");
}

}  // namespace

/*
 * Checks how platform::RegularFile sorts and opens what stands at a path: kindAt names the kind
 * with links followed, refusal gives the sentence shown for anything but a regular file, absence
 * gives the system's reason where nothing is, and openForReading opens only regular files while
 * reporting the kind and error it met. Each test builds its entries in a QTemporaryDir through
 * ScratchFiles, then checks every entry under SCOPED_TRACE so a failure names its path. The open
 * runs on its own thread, so an open that blocked would fail the spin instead of stopping the run.
 */
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>

#include "support/EventLoop.h"
#include "support/ScratchFiles.h"
#include "support/Unprivileged.h"

using platform::RegularFile;

namespace {

// What is at each path, links followed; only a regular file opens, and the
// open of anything else returns at once (a named pipe without a writer
// included), with what stood there.
TEST(RegularFile, OnlyARegularFileOpensAndNothingWaits) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const testsupport::ScratchFiles files(scratch.path());
    const QDir folder(scratch.path());
    // The pipe is made once, before the table, so the release after each open can name it
    // whichever case is running.
    const QString pipe = files.makePipe("pipe.srt");
    // The target is passed as given, so a relative one such as "film.srt" resolves against the
    // scratch folder where the link lies; a failed link is recorded but its path is still
    // returned, so the table stays whole.
    const auto link = [&](const QString& name, const QString& target) {
        EXPECT_TRUE(QFile::link(target, folder.filePath(name)));
        return folder.filePath(name);
    };
    using Kind = RegularFile::Kind;
    // std::nullopt as refusal holds for regular and missing paths alike, so refusal() alone does
    // not tell those apart. In the last case the comma operator makes both links and keeps the
    // second path, which is why the message names "about.ass"; the folder case likewise makes the
    // folder before taking its path.
    const struct {
        QString path;
        Kind kind;
        std::optional<QString> refusal;
    } cases[] = {
        {files.write("film.srt", "text"), Kind::regular, std::nullopt},
        {link("to-film.srt", "film.srt"), Kind::regular, std::nullopt},
        {folder.filePath("missing.srt"), Kind::missing, std::nullopt},
        {link("dangling.srt", "missing.srt"), Kind::missing, std::nullopt},
        {QString(), Kind::missing, std::nullopt},
        {pipe, Kind::namedPipe, "\"pipe.srt\" is a named pipe, not a regular file."},
        {link("to-pipe.ass", "pipe.srt"), Kind::namedPipe,
         "\"to-pipe.ass\" is a named pipe, not a regular file."},
        {files.makeSocket("socket.srt"), Kind::socket,
         "\"socket.srt\" is a socket, not a regular file."},
        {link("null.sub", "/dev/null"), Kind::device,
         "\"null.sub\" is a device, not a regular file."},
        {(folder.mkdir("folder.srt"), folder.filePath("folder.srt")), Kind::folder,
         "\"folder.srt\" is a folder, not a regular file."},
        {link("loop.srt", "loop.srt"), Kind::unknown,
         "\"loop.srt\" cannot be read: Too many levels of symbolic links."},
        {(link("round.ass", "about.ass"), link("about.ass", "round.ass")), Kind::unknown,
         "\"about.ass\" cannot be read: Too many levels of symbolic links."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(RegularFile::kindAt(c.path), c.kind);
        EXPECT_EQ(RegularFile::refusal(c.path), c.refusal);
        // std::launch::async forces a separate thread, so an open waiting on the pipe would hold
        // only that thread. Capturing c by reference stays valid because get() returns before the
        // loop moves on.
        auto opened = std::async(std::launch::async, [&c] {
            QFile file;
            // other is a kind no case expects, so an open that left the out-parameter untouched
            // fails the comparison below.
            RegularFile::Kind kind = RegularFile::Kind::other;
            const bool open = RegularFile::openForReading(file, c.path, &kind);
            // A failed open yields "(not open)", which no file here contains, so content and
            // failure are checked in one comparison.
            return std::pair{open ? file.readAll() : QByteArray("(not open)"), kind};
        });
        // wait_for with zero seconds polls the future without blocking, leaving spinUntil to run
        // the event loop between polls and give up at its own limit.
        EXPECT_TRUE(testsupport::spinUntil(
            [&] { return opened.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        // The waiting reader is released after every case, not only the pipe's, so that an open
        // which did block still lets get() return.
        testsupport::ScratchFiles::releaseWaitingReader(pipe);
        const auto [bytes, kind] = opened.get();
        EXPECT_EQ(bytes, c.kind == Kind::regular ? QByteArray("text") : QByteArray("(not open)"));
        EXPECT_EQ(kind, c.kind);
    }
}

// A file in a folder that may not be searched cannot be reached: that is
// said with the system's reason, as for a file without read permission in
// an open folder; the file beside them in an open folder opens.
TEST(RegularFile, WhatCannotBeReachedSaysWhy) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const testsupport::ScratchFiles files(scratch.path());
    const QString hidden = files.write("locked/film.srt", "text");
    const QString closed = files.write("open/closed.srt", "text");
    const QString plain = files.write("open/film.srt", "text");
    // The folder keeps read and write but loses execute, so its names can be listed while the file
    // inside cannot be reached by path.
    ASSERT_TRUE(QFile::setPermissions(scratch.filePath("locked"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // With no permissions at all but a searchable folder, the file is still seen as regular; only
    // its open fails.
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    ASSERT_TRUE(testsupport::Unprivileged::reachable(scratch.filePath("open")));
    // Read-only for owner and others, so the user without rights, not only the owner, can read it.
    ASSERT_TRUE(QFile::setPermissions(plain, QFile::ReadOwner | QFile::ReadOther));
    using Kind = RegularFile::Kind;
    // An empty openError means the open is expected to succeed, as the comparison with isEmpty()
    // below shows.
    const struct {
        QString path;
        Kind kind;
        std::optional<QString> refusal;
        QString openError;
    } cases[] = {
        {hidden, Kind::unknown, "\"film.srt\" cannot be read: Permission denied.",
         "Permission denied"},
        {closed, Kind::regular, std::nullopt, "Permission denied"},
        {plain, Kind::regular, std::nullopt, QString()},
    };
    // The checks run while user is alive, since permission bits do not stop a privileged user;
    // where no such user can be had the test is skipped.
    const testsupport::Unprivileged user;
    if (!user.active()) GTEST_SKIP() << "no user without rights: " << user.error().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The file behind the locked folder comes out unknown, not missing: the system refuses to
        // say what is there.
        EXPECT_EQ(RegularFile::kindAt(c.path), c.kind);
        EXPECT_EQ(RegularFile::refusal(c.path), c.refusal);
        QFile file;
        QString error;
        // Passing nullptr for the kind shows that out-parameter may be left out while the error
        // text is still filled.
        EXPECT_EQ(RegularFile::openForReading(file, c.path, nullptr, &error),
                  c.openError.isEmpty());
        EXPECT_EQ(error, c.openError);
    }
}

// Where nothing is, the system's reason is said; wherever something is, or
// the system will not say, nothing is.
TEST(RegularFile, WhereNothingIsTheSystemSaysWhy) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const testsupport::ScratchFiles files(scratch.path());
    const QString plain = files.write("film.srt", "text");
    // QFile::link takes the target first: dangling.srt points at gone.srt, which is never made.
    ASSERT_TRUE(QFile::link(scratch.filePath("gone.srt"), scratch.filePath("dangling.srt")));
    ASSERT_TRUE(QFile::link("loop.srt", scratch.filePath("loop.srt")));
    // film.srt/x.srt fails with "Not a directory" because a regular file sits where a folder is
    // needed on the way.
    const struct {
        QString path;
        std::optional<QString> absence;
    } cases[] = {
        {scratch.filePath("gone.srt"), "\"gone.srt\" cannot be read: No such file or directory."},
        {scratch.filePath("dangling.srt"),
         "\"dangling.srt\" cannot be read: No such file or directory."},
        {scratch.filePath("film.srt/x.srt"), "\"x.srt\" cannot be read: Not a directory."},
        {plain, std::nullopt},
        {scratch.path(), std::nullopt},
        {scratch.filePath("loop.srt"), std::nullopt},  // refusal() says why
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(RegularFile::absence(c.path), c.absence);
    }
}

}  // namespace

/*
 * Checks that each failed load or write of an SCSubtitle leaves a DocumentFailure that names its
 * kind, the path, any line, whether another encoding is worth a try, and the system's reason where
 * one is given. Loads go through the fixture's load helper on a background thread. Writes first
 * load lf.srt and then save with the case's encoding. After each case the main queue is drained
 * before lastFailure is read. A second test checks that a later successful load resets the
 * failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "DocumentFixtures.h"
#include "support/PlatformOverrides.h"
#include "support/ScratchFiles.h"

using namespace documenttest;

TEST(DocumentFailures, EachFailureNamesItsCause) {
    using K = DocumentFailure::Kind;
    // The folder named folder.srt makes a load meet a directory. The empty file plain makes
    // plain/out.srt a path under a file, which cannot be written.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkdir("folder.srt");
    QFile plain(scratch.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    enum class Step { load, write };
    struct Case {
        const char* name;
        Step step;
        QString path;
        QString encoding;
        K kind;
        // Zero where the failure names no line; only the unencodable text names one.
        qint64 line;
        bool anotherEncoding;
        // The system's reason, where the failure gives one of its own.
        QString detail = {};
    } cases[] = {
        {"missing file", Step::load, scratch.filePath("gone.srt"), "UTF8", K::missingFile, 0, false,
         std::strerror(ENOENT)},
        {"folder", Step::load, scratch.filePath("folder.srt"), "UTF8", K::notAFile, 0, false,
         std::strerror(EISDIR)},
        {"named pipe", Step::load, testsupport::ScratchFiles(scratch.path()).makePipe("pipe.srt"),
         "UTF8", K::notAFile, 0, false, "Is a named pipe"},
        {"undecodable", Step::load, fixture("latin1.srt").toLocalFile(), "UTF8", K::undecodable, 0,
         true},
        {"no readable line", Step::load, fixture("no-time-line.srt").toLocalFile(), "UTF8",
         K::noReadableLine, 0, true},
        {"unwritable folder", Step::write, scratch.filePath("plain/out.srt"), "UTF8", K::unwritable,
         0, false},
        {"unencodable text", Step::write, scratch.filePath("out.srt"), "ISOLatin1", K::unencodable,
         8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Collects the log entries for the case, so the load cases can require that none were
        // written.
        testsupport::ScopedLogCapture log;
        auto subtitle = SCSubtitle::create();
        if (c.step == Step::load) {
            EXPECT_EQ(load(subtitle, QUrl::fromLocalFile(c.path), subtitleTypes::srt, c.encoding),
                      resultTypes::error);
        } else {
            // Line 8 of the written file is the second cue's text.
            ASSERT_EQ(load(subtitle, fixture("lf.srt"), subtitleTypes::srt), resultTypes::ok);
            ASSERT_GE(subtitle->subtitleLinesArray().size(), 2);
            // The euro sign has no ISOLatin1 form, so that write fails as unencodable; the
            // unwritable case writes UTF8 and fails on its path alone.
            subtitle->subtitleLinesArray()[1]->setUnformattedTextSRT(QString::fromUtf8("5 €"));
            EXPECT_EQ(subtitle->writeSubToURL(QUrl::fromLocalFile(c.path), c.encoding),
                      resultTypes::error);
        }
        testsupport::drainMainQueue();
        const DocumentFailure failure = subtitle->lastFailure();
        EXPECT_EQ(failure.kind, c.kind) << failure.description().toStdString();
        EXPECT_EQ(failure.path, c.path);
        EXPECT_EQ(failure.line, c.line);
        // Only the undecodable and no-readable-line cases expect another encoding to be worth
        // trying.
        EXPECT_EQ(failure.worthAnotherEncoding(), c.anotherEncoding);
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(failure.detail, c.detail);
        }
        // A failed read leaves the log to its caller, which knows whether
        // another encoding follows.
        if (c.step == Step::load) {
            EXPECT_EQ(log.entries(), QStringList());
        }
    }
}

TEST(DocumentFailures, ASuccessClearsTheLastFailure) {
    auto subtitle = SCSubtitle::create();
    testsupport::ScopedLogCapture log;
    // Its result is not checked; the assertion below shows the failure kind it leaves.
    load(subtitle, fixture("missing.srt"), subtitleTypes::srt);
    ASSERT_EQ(subtitle->lastFailure().kind, DocumentFailure::Kind::missingFile);
    ASSERT_EQ(load(subtitle, fixture("lf.srt"), subtitleTypes::srt), resultTypes::ok);
    EXPECT_FALSE(subtitle->lastFailure());
    EXPECT_EQ(subtitle->lastFailure().description(), "none");
}

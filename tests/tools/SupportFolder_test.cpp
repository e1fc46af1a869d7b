#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <thread>

#include "ToolsFixture.h"
#include "platform/AppPaths.h"
#include "platform/LogSink.h"
#include "support/EventLoop.h"
#include "support/FileListing.h"
#include "support/HangingTool.h"
#include "support/PlatformOverrides.h"
#include "support/SmallFileSystem.h"
#include "tools/CommandRunner.h"
#include "tools/SCPreferences.h"

namespace {

const QStringList kAllEntries = {"jpeg",    "leptonica", "lib",      "libpng",
                                 "libtiff", "tessdata",  "tesseract"};

// The support folder set-up with a fake archive and a runner that only
// records what it was asked to run.
class SupportFolderSetUp : public ToolsFixture {
  protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        resources = makeFolder("resources");
        writeFile("resources/tesseract304.zip", "not really");
        dataHome = makeFolder("data");
        appPaths.set({.resourcesFolder = resources, .userDataFolder = dataHome});
        preferences->setCommandRunner(
            [this](const QString& command, const QStringList& options, const ToolRunLimits&) {
                // Where unzip unpacks: a hidden folder of the run's own inside
                // the engine folder, gone once the set-up has ended.
                QStringList shown = options;
                const QFileInfo into(shown.value(4));
                if (into.fileName().startsWith(".unpacking-"))
                    shown[4] = into.absolutePath() + "/<unpacking>";
                runs.append(command + u' ' + shown.join(u'|'));
                return ToolRunResult::exited(0);
            });
        capture.emplace(&platform::LogSink::setCaptureHook,
                        [this](const QString& entry) { logged.append(entry); });
    }

    // `engine`: the engine folder unpacked into.
    QString expectedRun(const QString& pattern, const QString& engine) const {
        return "unzip -uoq|" + resources + "/tesseract304.zip|" + pattern + "|-d|" + engine +
               "/<unpacking>";
    }
    QString engine() const { return dataHome + "/Borvane/tesseract304"; }

    QString resources;
    QString dataHome;
    QStringList runs;
    QStringList logged;
    std::optional<testsupport::ScopedOverride<platform::LogSink::Hook>> capture;
};

TEST_F(SupportFolderSetUp, FirstStartUnpacksEveryEntryInOrder) {
    preferences->initializeApplicationSupportFolder();

    EXPECT_TRUE(QFileInfo(engine()).isDir());
    EXPECT_EQ(preferences->borvaneSupportFolderURL(), QUrl::fromLocalFile(dataHome + "/Borvane"));
    QStringList expected;
    for (const char* pattern :
         {"tesseract304/jpeg/*", "tesseract304/leptonica/*", "tesseract304/lib/*",
          "tesseract304/libpng/*", "tesseract304/libtiff/*", "tesseract304/tessdata/*",
          "tesseract304/tesseract*"})
        expected.append(expectedRun(pattern, engine()));
    EXPECT_EQ(runs, expected);
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(QDir(engine()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

struct PresentCase {
    const char* name;
    QStringList folders;  // made as folders in the engine folder
    QStringList files;    // made as plain files
    QStringList expectedPatterns;
};

void PrintTo(const PresentCase& c, std::ostream* out) {
    *out << c.name;
}

class SupportFolderEntries : public SupportFolderSetUp,
                             public ::testing::WithParamInterface<PresentCase> {};

TEST_P(SupportFolderEntries, UnpacksOnlyWhatIsMissing) {
    const PresentCase& c = GetParam();
    for (const QString& folder : c.folders) makeFolder("data/Borvane/tesseract304/" + folder);
    for (const QString& file : c.files) writeFile("data/Borvane/tesseract304/" + file, "x");

    preferences->initializeApplicationSupportFolder();

    QStringList expected;
    for (const QString& pattern : c.expectedPatterns)
        expected.append(expectedRun(pattern, engine()));
    EXPECT_EQ(runs, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SupportFolderEntries,
    ::testing::Values(
        PresentCase{"OnlyTessdataMissing",
                    {"jpeg", "leptonica", "lib", "libpng", "libtiff"},
                    {"tesseract"},
                    {"tesseract304/tessdata/*"}},
        PresentCase{"AllPresentWithExtras",
                    {"jpeg", "leptonica", "lib", "libpng", "libtiff", "tessdata", "more"},
                    {"tesseract", ".hidden", "notes.txt", "tessdata/eng.traineddata"},
                    {}},
        PresentCase{"PlainFileCountsAsPresent",
                    {"leptonica", "lib", "libpng", "libtiff", "tessdata"},
                    {"jpeg", "tesseract", "tessdata/fra.traineddata"},
                    {}},
        PresentCase{"ProgramMissing",
                    {"jpeg", "leptonica", "lib", "libpng", "libtiff", "tessdata"},
                    {"tesseract.old", "tessdata/eng.traineddata"},
                    {"tesseract304/tesseract*"}},
        // Emptied of language data: that alone comes back, in
        // the language folder's turn.
        PresentCase{"LanguageDataEmptied",
                    {"jpeg", "leptonica", "lib", "libpng", "libtiff", "tessdata/configs",
                     "tessdata/old.traineddata"},
                    {"tessdata/configs/exclusions", "tessdata/eng.traineddata.part"},
                    {"tesseract304/tessdata/*.traineddata", "tesseract304/tesseract*"}},
        PresentCase{"LanguageFolderIsAPlainFile",
                    {"jpeg", "leptonica", "lib", "libpng", "libtiff"},
                    {"tessdata", "tesseract"},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupportFolderSetUp, WithoutAUserDataFolderTheResourcesTakeItsPlace) {
    writeFile("resources/tesseract304/tessdata/eng.traineddata", "x");
    appPaths.set({.resourcesFolder = resources, .userDataFolder = QString()});

    preferences->initializeApplicationSupportFolder();

    EXPECT_EQ(logged, QStringList{"!!!! NSApplicationSupportDirectory could not be found"});
    EXPECT_EQ(preferences->borvaneSupportFolderURL(), QUrl::fromLocalFile(resources));
    ASSERT_EQ(runs.size(), 6);
    EXPECT_EQ(runs.first(), expectedRun("tesseract304/jpeg/*", resources + "/tesseract304"));
    EXPECT_FALSE(QFileInfo::exists(dataHome + "/Borvane"));
}

TEST_F(SupportFolderSetUp, AFileInTheWayOfTheEngineFolder) {
    const struct {
        const char* what;
        QString file;    // written in the way, relative to the scratch folder
        bool fallsBack;  // the resources take the maker folder's place
        QString failure;
    } cases[] = {
        // The maker folder is a file: the engine folder cannot be made.
        {"maker folder", "data/Borvane", true, "created"},
        // Something exists at the engine folder's place, so nothing is made;
        // being a file, it cannot be listed.
        {"engine folder", "data/Borvane/tesseract304", false, "read"},
    };
    for (const auto& c : cases) {
        QDir(path("data")).removeRecursively();
        writeFile(c.file, "in the way");
        logged.clear();

        preferences->initializeApplicationSupportFolder();

        EXPECT_EQ(preferences->borvaneSupportFolderURL(),
                  QUrl::fromLocalFile(c.fallsBack ? resources : dataHome + "/Borvane"))
            << c.what;
        // The resources hold no engine folder either: nothing can be listed.
        // What the user is told names the folder in the user's data.
        const QString failure = "The OCR support folder \"" + engine() + "\" could not be " +
                                c.failure + ": Not a directory.";
        EXPECT_EQ(logged, (QStringList{"!!!! couldn't get contents of tesseractSupportFolderURL",
                                       "!!!! " + failure}))
            << c.what;
        EXPECT_EQ(preferences->supportFolderFailure(), failure) << c.what;
        EXPECT_EQ(preferences->ocrSupportFolder(), engine()) << c.what;
        EXPECT_TRUE(runs.isEmpty()) << c.what;
        EXPECT_TRUE(QFileInfo(path(c.file)).isFile()) << c.what;
    }
}

// An unzip that hangs is ended at its time limit, set short only here where
// the stand-in never ends by itself; the set-up says so and leaves the
// entries after it to the next start. One stopped from outside (the window
// that waits for it goes) ends the same way.
TEST_F(SupportFolderSetUp, AnUnzipThatHangsIsEnded) {
    testsupport::HangingTool unzip(path("hanging/unzip"));
    std::atomic<int> unzipRuns = 0;
    preferences->setCommandRunner(
        [&](const QString&, const QStringList& options, const ToolRunLimits& limits) {
            ++unzipRuns;
            return runToolProcess(unzip.path(), options, {}, limits);
        });
    preferences->setSupportToolTimeLimit(std::chrono::milliseconds(300));
    preferences->initializeApplicationSupportFolder();
    EXPECT_EQ(unzipRuns, 1);
    EXPECT_EQ(preferences->supportFolderFailure(),
              "The OCR support folder \"" + engine() +
                  "\" could not be completed: unzip did not finish within 0.3 seconds.");
    EXPECT_EQ(QDir(engine()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    preferences->setSupportToolTimeLimit(std::chrono::milliseconds(testsupport::kHangMs * 10));
    const platform::CancellationFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::thread setUp([&] { preferences->initializeApplicationSupportFolder(stop); });
    const bool secondRun = testsupport::spinUntil([&] { return unzipRuns >= 2; });
    stop->store(true);
    setUp.join();
    ASSERT_TRUE(secondRun);
    EXPECT_EQ(unzipRuns, 2);
    EXPECT_EQ(
        preferences->supportFolderFailure(),
        "The OCR support folder \"" + engine() + "\" could not be completed: unzip was stopped.");
}

// A set-up queued for a worker is known before it runs: the folder it will
// use is there to be read at once (the Preferences window reads the OCR
// exclusions through it), and what waits for the set-up waits for this one
// too, until it has run.
TEST_F(SupportFolderSetUp, AnAnnouncedSetUpIsKnownBeforeItRuns) {
    ASSERT_FALSE(preferences->borvaneSupportFolderURL());
    preferences->announceSupportFolderSetUp();
    EXPECT_EQ(preferences->borvaneSupportFolderURL(), QUrl::fromLocalFile(dataHome + "/Borvane"));
    EXPECT_FALSE(QFileInfo::exists(engine()));

    std::atomic<int> unzipRuns = 0;
    preferences->setCommandRunner([&](const QString&, const QStringList&, const ToolRunLimits&) {
        ++unzipRuns;
        return ToolRunResult::exited(0);
    });
    std::atomic<int> runsWhenTheWaitEnded = -1;
    std::thread ocr([&] {
        preferences->waitForSupportFolder({});
        runsWhenTheWaitEnded = unzipRuns.load();
    });
    preferences->initializeApplicationSupportFolder();
    ocr.join();
    EXPECT_EQ(runsWhenTheWaitEnded, kAllEntries.size());
    EXPECT_TRUE(QFileInfo(engine()).isDir());
}

TEST_F(SupportFolderSetUp, AMissingArchiveIsReportedAndNothingRuns) {
    QFile::remove(resources + "/tesseract304.zip");
    preferences->initializeApplicationSupportFolder();
    EXPECT_EQ(logged, QStringList{"!!!! OCR support archive could not be found"});
    EXPECT_TRUE(runs.isEmpty());
}

// With the generated archive and the real unzip.
class SupportFolderFromArchive : public ToolsFixture {
  protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        appPaths.set({.userDataFolder = path("data")});
    }
    QString engine() const { return path("data/Borvane/tesseract304"); }

    // What the archive holds, unpacked at once by the real unzip: each
    // file's bytes by its path in the engine folder.
    QMap<QString, QByteArray> bundled() const {
        const QString archive = platform::AppPaths::resourcesFolder() + "/tesseract304.zip";
        EXPECT_TRUE(runUnixCommand("unzip", {"-oq", archive, "-d", path("reference")}).succeeded());
        QMap<QString, QByteArray> files;
        const QString root = path("reference/tesseract304");
        for (const QString& file : testsupport::filesBelow(root)) {
            QFile in(root + u'/' + file);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            files.insert(file, in.readAll());
        }
        return files;
    }

    // No file stands in the engine folder with part of its bytes, and
    // nothing is left of the folders unpacked into.
    void expectNoPartialFile(const QMap<QString, QByteArray>& whole) const {
        for (const QString& file : testsupport::filesBelow(engine())) {
            QFile in(engine() + u'/' + file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            EXPECT_TRUE(whole.contains(file) && bytes == whole.value(file))
                << file.toStdString() << " holds " << bytes.size() << " of "
                << whole.value(file).size() << " bytes";
        }
        EXPECT_EQ(QDir(engine()).entryList({".unpacking-*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
    QStringList entriesPresent() const {
        QStringList present;
        for (const QString& entry : kAllEntries)
            if (QFileInfo::exists(engine() + u'/' + entry)) present.append(entry);
        return present;
    }
};

// unzip stopped by a full disk inside an entry leaves that entry's file cut
// short and ends with its status for it, as the real one does: the entry
// stays missing, the others are unpacked whole, the start says why once, and
// the next set-up with room completes the folder.
TEST_F(SupportFolderFromArchive, AnUnpackingCutShortLeavesNoPartOfAnEntry) {
    const QMap<QString, QByteArray> whole = bundled();
    int runs = 0;
    preferences->setCommandRunner(
        [&runs](const QString& command, const QStringList& options, const ToolRunLimits& limits) {
            ++runs;
            ToolRunResult run = runUnixCommand(command, options, limits);
            if (options.value(2) != "tesseract304/tessdata/*") return run;
            QFile cut(options.value(4) + "/tesseract304/tessdata/osd.traineddata");
            EXPECT_TRUE(cut.open(QIODevice::ReadWrite));
            EXPECT_TRUE(cut.resize(77824));
            return ToolRunResult::exited(50, "osd.traineddata:  write error (disk full?).");
        });
    testsupport::ScopedLogCapture log;

    preferences->initializeApplicationSupportFolder();

    EXPECT_EQ(runs, 7);
    EXPECT_EQ(entriesPresent(),
              (QStringList{"jpeg", "leptonica", "lib", "libpng", "libtiff", "tesseract"}));
    expectNoPartialFile(whole);
    const QString failure = "The OCR support folder \"" + engine() +
                            "\" could not be completed: No space left on device.";
    EXPECT_EQ(preferences->supportFolderFailure(), failure);
    EXPECT_EQ(log.entries(), QStringList{"!!!! " + failure});

    preferences->setCommandRunner({});
    preferences->initializeApplicationSupportFolder();

    EXPECT_EQ(testsupport::filesBelow(engine()), whole.keys());
    expectNoPartialFile(whole);
    EXPECT_EQ(preferences->supportFolderFailure(), std::nullopt);
}

// The same on a real disk of 4 MiB, where mounting one is allowed: the
// language data does not fit, and comes once the disk has room.
TEST_F(SupportFolderFromArchive, AFullDiskThenOneWithRoom) {
    const QMap<QString, QByteArray> whole = bundled();
    testsupport::SmallFileSystem disk(path("data"), 4 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();

    preferences->initializeApplicationSupportFolder();

    EXPECT_FALSE(entriesPresent().contains("tessdata"));
    expectNoPartialFile(whole);
    EXPECT_EQ(preferences->supportFolderFailure(),
              "The OCR support folder \"" + engine() +
                  "\" could not be completed: No space left on device.");

    ASSERT_TRUE(disk.resize(64 << 20));
    preferences->initializeApplicationSupportFolder();

    EXPECT_EQ(testsupport::filesBelow(engine()), whole.keys());
    expectNoPartialFile(whole);
    EXPECT_EQ(preferences->supportFolderFailure(), std::nullopt);
}

// Every file of an entry reaches the disk while it still lies in the folder
// unpacked into, before the entry gets its name: a power loss cannot leave
// part of its bytes under that name. A sync that fails keeps the entry out.
TEST_F(SupportFolderFromArchive, EntriesAreOnTheDiskBeforeTheyGetTheirNames) {
    const QRegularExpression staged("^" + QRegularExpression::escape(engine()) +
                                    "/\\.unpacking-[^/]+/tesseract304/(.+)$");
    QStringList synced;  // by their paths in the engine folder to be
    {
        testsupport::ScopedFileWrites calls({.sync = [&](int fd) {
            const QString at = QFileInfo("/proc/self/fd/" + QString::number(fd)).symLinkTarget();
            const auto match = staged.match(at);
            if (match.hasMatch()) synced.append(match.captured(1));
            return ::fsync(fd);
        }});
        preferences->initializeApplicationSupportFolder();
    }
    const QStringList files = testsupport::filesBelow(engine());
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files)
        EXPECT_TRUE(synced.contains(file)) << file.toStdString() << " was not synced";

    ASSERT_TRUE(QDir(engine()).removeRecursively());
    {
        testsupport::ScopedFileWrites calls({.sync = [](int) {
            errno = EIO;
            return -1;
        }});
        preferences->initializeApplicationSupportFolder();
    }
    EXPECT_EQ(entriesPresent(), QStringList());
    EXPECT_EQ(
        preferences->supportFolderFailure(),
        "The OCR support folder \"" + engine() + "\" could not be completed: Input/output error.");
}

// Two first starts at once on one folder: while this start's unzip of the
// language data ends, another start (a process of its own) sets the whole
// folder up. The entries it put in place count as present here; neither
// start says the folder could not be completed, and nothing is left over.
TEST_F(SupportFolderFromArchive, AnEntryAnotherStartPutInPlaceCountsAsPresent) {
    const QMap<QString, QByteArray> whole = bundled();
    QString other;
    int otherStatus = -1;
    preferences->setCommandRunner([&](const QString& command, const QStringList& options,
                                      const ToolRunLimits& limits) {
        ToolRunResult run = runUnixCommand(command, options, limits);
        if (options.value(2) != "tesseract304/tessdata/*") return run;
        const ToolRunResult second = runToolProcess(
            QUILLMAR_SUPPORT_SETUP_PROGRAM, {path("data"), platform::AppPaths::resourcesFolder()},
            {}, {.timeLimit = std::chrono::milliseconds(testsupport::kHangMs)});
        other = second.text().value_or(QString()).trimmed();
        otherStatus = second.exitStatus;
        return run;
    });

    preferences->initializeApplicationSupportFolder();

    EXPECT_EQ(other, "complete");
    EXPECT_EQ(otherStatus, 0);
    EXPECT_EQ(preferences->supportFolderFailure(), std::nullopt);
    EXPECT_EQ(testsupport::filesBelow(engine()), whole.keys());
    expectNoPartialFile(whole);
}

TEST_F(SupportFolderFromArchive, FirstStartThenOneMissingEntry) {
    ASSERT_TRUE(QFileInfo::exists(platform::AppPaths::resourcesFolder() + "/tesseract304.zip"));
    preferences->initializeApplicationSupportFolder();
    for (const QString& entry : kAllEntries)
        EXPECT_TRUE(QFileInfo::exists(engine() + u'/' + entry)) << entry.toStdString();
    EXPECT_TRUE(QFileInfo::exists(engine() + "/tessdata/eng.traineddata"));
    EXPECT_TRUE(QFileInfo::exists(engine() + "/tessdata/configs"));
    EXPECT_TRUE(QFileInfo(engine() + "/tesseract").isExecutable());

    ASSERT_TRUE(QDir(engine() + "/tessdata").removeRecursively());
    const QDateTime programTime = QFileInfo(engine() + "/tesseract").lastModified();
    QStringList runs;
    preferences->setCommandRunner(
        [&runs](const QString& command, const QStringList& options, const ToolRunLimits& limits) {
            runs.append(options.value(2));
            return runUnixCommand(command, options, limits);
        });
    preferences->initializeApplicationSupportFolder();
    EXPECT_EQ(runs, QStringList{"tesseract304/tessdata/*"});
    EXPECT_TRUE(QFileInfo::exists(engine() + "/tessdata/eng.traineddata"));
    EXPECT_EQ(QFileInfo(engine() + "/tesseract").lastModified(), programTime);
}

// Only the language data comes back: the rest of the folder stays as the
// user left it, even a bundled file changed long ago.
TEST_F(SupportFolderFromArchive, AnEmptiedLanguageFolderGetsTheBundledDataAgain) {
    preferences->initializeApplicationSupportFolder();
    const QString data = engine() + "/tessdata";
    const QStringList bundled = QDir(data).entryList({"*.traineddata"}, QDir::Files);
    ASSERT_TRUE(bundled.contains("eng.traineddata"));
    ASSERT_TRUE(QFileInfo::exists(data + "/configs/digits"));
    for (const QString& name : bundled) ASSERT_TRUE(QFile::remove(data + u'/' + name));
    const QString changed = writeFile("data/Borvane/tesseract304/tessdata/configs/digits", "mine");
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::fromSecsSinceEpoch(0), QFileDevice::FileModificationTime));
    file.close();

    preferences->initializeApplicationSupportFolder();

    EXPECT_EQ(QDir(data).entryList({"*.traineddata"}, QDir::Files), bundled);
    QFile kept(changed);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
}

}  // namespace

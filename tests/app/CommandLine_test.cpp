// The program as it starts with files on its command line: a desktop's
// list of recent files hands a file over the same way (its entry runs
// "quillmar %F"), also one that has gone since it was listed.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "gtest/gtest.h"
#include "support/EventLoop.h"
#include "support/ScratchFiles.h"

namespace {

// A file that is not there is refused with the system's reason, whatever
// its kind: not taken for a file that is no subtitle, nor for an index
// without its picture file.
TEST(CommandLine, AFileThatIsNotThereIsRefusedWithTheSystemsReason) {
    QTemporaryDir scratch;
    QTemporaryDir runtime;
    ASSERT_TRUE(scratch.isValid() && runtime.isValid());
    for (const char* folder : {"app/bin", "resources/fonts", "data", "tmp"})
        QDir().mkpath(scratch.filePath(folder));
    const testsupport::ScratchFiles files(scratch.path());
    // The font-cache test at the start ends at once.
    files.writeScript("resources/ffmpeg/ffmpeg", "exit 0");
    files.write("notes", "a file, where a folder is named");
    const struct {
        QString file;
        QString sheet;
    } cases[] = {
        {scratch.filePath("gone/Film.srt"),
         "\"Film.srt\" cannot be read: No such file or directory."},
        {scratch.filePath("gone/Film.sup"),
         "\"Film.sup\" cannot be read: No such file or directory."},
        {scratch.filePath("gone/Film.idx"),
         "\"Film.idx\" cannot be read: No such file or directory."},
        {scratch.filePath("notes/Film.ass"), "\"Film.ass\" cannot be read: Not a directory."},
        // A movie given where its subtitles were meant.
        {scratch.filePath("gone/Film.mkv"),
         "\"Film.mkv\" cannot be read: No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QFile::remove(scratch.filePath("sheet"));
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QUILLMAR_APP_SIGNAL_PROGRAM, {scratch.path(), "read-sheet", c.file});
        ASSERT_TRUE(run.waitForStarted(testsupport::kHangMs));
        const QString sheet = scratch.filePath("sheet");
        EXPECT_TRUE(testsupport::spinUntil([&] { return QFileInfo::exists(sheet); }));
        QFile read(sheet);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(read.readAll()), "Quillmar Can Not Open This File\n" + c.sheet);
        // The start window stays after the document window has gone.
        ::kill(pid_t(run.processId()), SIGTERM);
        EXPECT_TRUE(run.waitForFinished(testsupport::kHangMs));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
    }
}

}  // namespace

/*
 * Creates test files, scripts, named pipes and sockets under a scratch folder. Failures are
 * reported through non-fatal gtest expectations, so the path still comes back and the test goes
 * on.
 */
#include "support/ScratchFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace testsupport {

ScratchFiles::ScratchFiles(QString folder) : folder_(std::move(folder)) {}

QString ScratchFiles::write(const QString& file, const QByteArray& content) const {
    const QString path = QDir(folder_).filePath(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size())
        << path.toStdString();
    return path;
}

QString ScratchFiles::writeScript(const QString& file, const QByteArray& body) const {
    // The shebang goes first so that running the file runs the body with /bin/sh.
    const QString path = write(file, "#!/bin/sh\n" + body + "\n");
    EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        << path.toStdString();
    return path;
}

QString ScratchFiles::makePipe(const QString& file) const {
    const QString path = QDir(folder_).filePath(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    return path;
}

QString ScratchFiles::makeSocket(const QString& file) const {
    const QString path = QDir(folder_).filePath(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the path and its terminating NUL; qstrncpy below truncates and
    // terminates a longer one.
    EXPECT_LT(size_t(native.size()), sizeof address.sun_path) << path.toStdString();
    qstrncpy(address.sun_path, native.constData(), sizeof address.sun_path);
    // The socket file stays after its descriptor is closed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << path.toStdString();
    ::close(fd);
    return path;
}

// A reader blocked in opening the pipe is let through by this writer's open. The close right after
// leaves it with no writer, so its first read returns end of file.
void ScratchFiles::releaseWaitingReader(const QString& pipe) {
    // Fails at once when nobody reads.
    const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

}  // namespace testsupport

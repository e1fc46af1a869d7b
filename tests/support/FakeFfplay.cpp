/*
 * Writes a fake ffplay as a shell script and reads back what its run left in the record folder.
 * install() builds the folder, the error output, whether to wait and the exit status into the
 * script. A run writes args, env, cwd and pid, then creates started. The test polls started(),
 * reads the records, calls release() to let a waiting run end, and checks ended() or gone().
 * forget() clears the records between runs, so the next run's flags begin false.
 */
#include "support/FakeFfplay.h"

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace testsupport {

namespace {

// One word for "/bin/sh", whatever bytes it holds.
QByteArray quoted(QByteArray text) {
    return '\'' + text.replace('\'', "'\\''") + '\'';
}

// The texts between NUL bytes.
QStringList splitAtNul(const QByteArray& record) {
    QStringList texts;
    for (const QByteArray& part : record.split('\0')) texts.append(QString::fromUtf8(part));
    // The records end with a NUL, which leaves an empty last part: a\0b\0 splits into a, b and an
    // empty text, and the empty one is dropped.
    if (!texts.isEmpty() && texts.last().isEmpty()) texts.removeLast();
    return texts;
}

}  // namespace

FakeFfplay::FakeFfplay(QString recordFolder) : folder_(std::move(recordFolder)) {
    QDir().mkpath(folder_);
}

QByteArray FakeFfplay::banner() {
    return "ffplay version 5.1 Copyright (c) 2003-2022 the FFmpeg developers\n"
           "  built with gcc 12\n  configuration: --prefix=/usr --enable-gpl\n"
           "  libavutil      57. 28.100 / 57. 28.100\n"
           "  libavformat    59. 27.100 / 59. 27.100\n";
}

QByteArray FakeFfplay::statusLine() {
    return "    nan    :  0.000 fd=   0 aq=    0KB vq=    0KB sq=    0B f=0/0   \r";
}

void FakeFfplay::install(const QString& program, const Behaviour& behaviour) const {
    // All the records are written before started exists, so once started() is true the arguments,
    // environment, folder and pid can be read whole.
    QByteArray script = "#!/bin/sh\nr=" + quoted(QFile::encodeName(folder_)) + R"(
for a in "$@"; do printf '%s\0' "$a"; done > "$r/args"
env -0 > "$r/env"
pwd -P > "$r/cwd"
echo $$ > "$r/pid"
: > "$r/started"
printf '%s' )" + quoted(behaviour.errorOutput) +
                        " >&2\n";
    // 600 polls of 0.05 s each give the 30 s limit.
    if (behaviour.playsUntilReleased)
        script += R"(i=0
while [ ! -e "$r/release" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done
)";
    script += ": > \"$r/ended\"\nexit " + QByteArray::number(behaviour.exitStatus) + "\n";
    QDir().mkpath(QFileInfo(program).path());
    QFile out(program);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(script);
    out.close();
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FakeFfplay::release() const {
    QFile(recorded("release")).open(QIODevice::WriteOnly);
}

void FakeFfplay::forget() const {
    for (const char* name : {"args", "env", "cwd", "pid", "started", "ended", "release"})
        QFile::remove(recorded(name));
}

QString FakeFfplay::recorded(const QString& name) const {
    return folder_ + u'/' + name;
}

bool FakeFfplay::started() const {
    return QFileInfo::exists(recorded("started"));
}

bool FakeFfplay::ended() const {
    return QFileInfo::exists(recorded("ended"));
}

bool FakeFfplay::gone() const {
    bool number = false;
    // A missing or unreadable pid file gives no number, and the run then counts as not gone.
    const pid_t pid = QString::fromUtf8(read("pid")).trimmed().toInt(&number);
    // Reaped: no process of that number is left (a zombie still answers).
    return number && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

QStringList FakeFfplay::arguments() const {
    return splitAtNul(read("args"));
}

platform::EnvironmentDictionary FakeFfplay::environment() const {
    platform::EnvironmentDictionary seen;
    // Only the first '=' splits an entry, so a value that holds '=' stays whole: A=b=c gives A
    // with b=c.
    for (const QString& entry : splitAtNul(read("env")))
        seen.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    return seen;
}

QString FakeFfplay::workingFolder() const {
    return QString::fromUtf8(read("cwd")).trimmed();
}

QByteArray FakeFfplay::read(const QString& name) const {
    QFile in(recorded(name));
    if (!in.open(QIODevice::ReadOnly)) return {};
    return in.readAll();
}

}  // namespace testsupport

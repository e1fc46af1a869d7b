/*
 * Finds system commands by name in a fixed list of folders and runs them, or a program given by
 * its full path, through runToolProcess, handing back either the whole ToolRunResult or only its
 * text.
 */
#include "tools/CommandRunner.h"

#include <QFileInfo>
#include <cstdio>

#include "tools/ToolRunResult.h"

const QStringList& unixCommandFolders() {
    static const QStringList folders = {QStringLiteral("/usr/bin/"), QStringLiteral("/bin/")};
    return folders;
}

std::optional<QString> locateUnixCommand(const QString& command, const QStringList& folders) {
    for (const QString& folder : folders) {
        // Folder and name are joined as they stand, so each folder must end in a slash; for "ls",
        // "/usr/bin/ls" is tried before "/bin/ls".
        const QString path = folder + command;
        // Any existing entry counts, whatever its kind; the first match wins.
        if (QFileInfo::exists(path)) return path;
    }
    return std::nullopt;
}

ToolRunResult runUnixCommand(const QString& forCommand, const QStringList& withOptionsArray,
                             const ToolRunLimits& limits) {
    const auto path = locateUnixCommand(forCommand);
    if (!path) {
        std::fprintf(stdout, "%s could not be found for NSTask\n", forCommand.toUtf8().constData());
        std::fflush(stdout);
        // A default-built result stands for a run that never started.
        return {};
    }
    return runToolProcess(*path, withOptionsArray, {}, limits);
}

std::optional<QString> doUnixCommand(const QString& forCommand, const QStringList& withOptionsArray,
                                     const ToolRunLimits& limits) {
    return runUnixCommand(forCommand, withOptionsArray, limits).text();
}

std::optional<QString> runAppWithPath(const QString& path, const QStringList& withOptionsArray,
                                      const ToolRunLimits& limits) {
    return runToolProcess(path, withOptionsArray, {}, limits).text();
}

/*
 * Turns a finished child process into a ToolRunResult and decodes tool output as text.
 * runToolProcess fills the child's options from the limits and the children's working directory,
 * runs it through platform::ChildProcess::run, and hands the result to fromChild, which picks the
 * chosen stream. text() then decodes that stream with decodeToolText, which the OCR reader also
 * uses.
 */
#include "tools/ToolRunResult.h"

#include <QStringDecoder>
#include <algorithm>

#include "platform/AppPaths.h"

// The whole array is decoded in one call, and any invalid sequence in it sets hasError.
std::optional<QString> decodeToolText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 128; });
    if (ascii) return QString::fromLatin1(bytes);
    return std::nullopt;
}

std::optional<QString> ToolRunResult::text() const {
    if (!output) return std::nullopt;
    return decodeToolText(*output);
}

ToolRunResult ToolRunResult::fromChild(const platform::ChildProcess::Result& child) {
    using Outcome = platform::ChildProcess::Outcome;
    ToolRunResult result;
    result.outcome = child.outcome;
    // Only the two outcomes meaning no process ran leave started false. Such a result keeps
    // exitStatus -1 and has no streams.
    result.started =
        child.outcome != Outcome::FailedToStart && child.outcome != Outcome::NotStarted;
    if (!result.started) return result;
    // exitStatus stays -1 unless the child exited on its own. So a signalled, timed-out or
    // cancelled run never succeeds, and its chosen stream is standard error.
    if (child.exited()) result.exitStatus = child.exitStatus;
    result.standardOutput = child.standardOutput;
    result.standardError = child.standardError;
    // Output is none only when both streams are empty. Otherwise the chosen stream is taken even
    // if it is itself empty: status 0 with only standard error printed gives an empty array, not
    // none.
    if (child.standardOutput.isEmpty() && child.standardError.isEmpty()) return result;
    result.output = result.exitStatus == 0 ? child.standardOutput : child.standardError;
    return result;
}

// Makes a result as if the tool exited, without running anything. The output becomes the chosen
// stream directly, and both raw streams stay empty.
ToolRunResult ToolRunResult::exited(int status, std::optional<QByteArray> output) {
    ToolRunResult result;
    result.started = true;
    result.exitStatus = status;
    result.output = std::move(output);
    result.outcome = platform::ChildProcess::Outcome::Exited;
    return result;
}

ToolRunResult runToolProcess(const QString& program, const QStringList& arguments,
                             const std::optional<platform::EnvironmentDictionary>& environment,
                             const ToolRunLimits& limits) {
    platform::ChildProcess::Options options;
    options.workingDirectory = platform::AppPaths::childWorkingDirectory();
    options.environment = environment;
    options.timeLimit = limits.timeLimit;
    options.cancellation = limits.cancellation;
    return ToolRunResult::fromChild(platform::ChildProcess::run(program, arguments, options));
}

#include "imagesubs/SCImageSubLineConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QVariantMap>

#include "common/HelperFunctions.h"
#include "common/NotificationTypes.h"
#include "document/LinePicture.h"
#include "imagesubs/FullTemporaryDisk.h"
#include "imagesubs/LineGrabCommand.h"
#include "imagesubs/SCImageSubImporter.h"
#include "platform/NotificationCenter.h"
#include "tools/ApplicationContext.h"
#include "tools/ChildEnvironments.h"
#include "tools/SCPreferences.h"
#include "tools/TemporaryNames.h"
#include "tools/TesseractCommand.h"
#include "tools/ToolLocation.h"
#include "tools/ToolRunResult.h"

namespace {

constexpr int kGrabRuns = 6;
constexpr double kGrabOffset = 0.2;

// What a line needs of its importer, read once; the defaults stand when the
// importer is gone.
struct ImportSettings {
    ImageSubResolution resolution;
    double startTime = 0;
    ImageSubTimeLimits limits;
    platform::CancellationFlag cancellation;
};

ImportSettings settingsOf(const std::weak_ptr<SCImageSubImporter>& weak) {
    ImportSettings settings;
    if (const auto importer = weak.lock()) {
        settings.resolution = importer->tempSubToMkvResolution();
        settings.startTime = importer->tempSubToMkvStartTime();
        settings.limits = importer->timeLimits();
        settings.cancellation = importer->cancellation();
    }
    return settings;
}

void removeIfThere(const std::optional<QUrl>& url) {
    if (!url) return;
    const QString path = url->toLocalFile();
    if (QFileInfo::exists(path)) QFile::remove(path);
}

QString ocrLanguage() {
    // A copy taken under the preferences' guard, afresh for every line.
    const auto preferences = ApplicationContext::appPreferences();
    const QString key = QStringLiteral("userTesseractLanguage");
    const auto panel = preferences->preferencePanelDictionary();
    if (panel && panel->contains(key)) return panel->value(key).toString();
    return preferences->preferencePanelDefaultsDictionary().value(key).toString();
}

// Why a run of `tool` that was not cancelled did not do its part: what the
// tool said, else how it ended; none when it ended well.
std::optional<QString> toolRunFailure(const QString& tool, const QString& program,
                                      const ToolRunResult& run, std::chrono::milliseconds limit) {
    if (!run.started)
        return tool +
               (QFileInfo::exists(program) ? QStringLiteral(" could not be started: ")
                                           : QStringLiteral(" is missing: ")) +
               program;
    if (run.timedOut())
        return tool + QStringLiteral(" did not finish within %1 seconds.")
                          .arg(double(limit.count()) / 1000.0);
    if (run.succeeded()) return std::nullopt;
    const QString said = run.text().value_or(QString()).trimmed();
    if (!said.isEmpty()) return said;
    if (run.exitStatus >= 0)
        return tool + QStringLiteral(" ended with status %1.").arg(run.exitStatus);
    return tool + QStringLiteral(" was ended by a signal.");
}

// Why the engine could not run, naming the support folder it lives in, or
// what kept that folder from being made or completed: not the path the
// program was looked for at, which may lie among the resources standing in.
QString engineUnavailable(const QString& program) {
    const auto preferences = ApplicationContext::appPreferences();
    if (const auto failure = preferences->supportFolderFailure()) return *failure;
    QString folder = preferences->ocrSupportFolder();
    if (folder.isEmpty()) folder = QFileInfo(program).absolutePath();
    return QFileInfo::exists(program)
               ? "tesseract in the OCR support folder \"" + folder + "\" could not be started."
               : "tesseract is missing from the OCR support folder \"" + folder + "\".";
}

// The engine ends every line of what it read with a line end; a text that
// stops elsewhere was cut short on its way.
bool endsWhole(const QByteArray& text) {
    return text.isEmpty() || text.endsWith('\n') || text.endsWith('\r') || text.endsWith('\f');
}

}  // namespace

SCImageSubLineConverter::SCImageSubLineConverter(std::weak_ptr<SCImageSubImporter> forImporter)
    : parentImporter_(std::move(forImporter)) {}

SCImageSubLineConverter::~SCImageSubLineConverter() = default;

void SCImageSubLineConverter::importLineNumber(qint64 lineNumber, double forStartTime,
                                               double andEndTime, const QUrl& inTempFile,
                                               bool isLastTime) {
    tempFileURL_ = inTempFile;
    startTime_ = forStartTime;
    endTime_ = andEndTime;
    const ImportSettings settings = settingsOf(parentImporter_);
    const double grabTime = forStartTime + kGrabOffset - settings.startTime;

    imageSubLineQueue_.addOperation(
        [this, grabTime] { croppedPngURL_ = createCroppedPngForFile(*tempFileURL_, grabTime); });
    imageSubLineQueue_.waitUntilAllOperationsAreFinished();

    if (!croppedPngURL_) {
        lineDialog_ = QStringLiteral("CROP ERROR");
        lineImage_ = QImage();
    } else {
        const QString png = croppedPngURL_->toLocalFile();
        imageSubLineQueue_.addOperation(
            [this] { lineDialog_ = ocrTextForPngURL(*croppedPngURL_); });
        imageSubLineQueue_.addOperation([this, png] {
            // The line keeps the file's bytes, not the decoded grab.
            QFile file(png);
            const auto picture = file.open(QIODevice::ReadOnly)
                                     ? LinePicture::fromEncoded(file.readAll())
                                     : std::nullopt;
            lineImage_ = picture ? QVariant::fromValue(*picture) : QVariant();
        });
        imageSubLineQueue_.waitUntilAllOperationsAreFinished();
    }

    QVariantMap userInfo = {
        {QStringLiteral("startTime"), forStartTime},
        {QStringLiteral("endTime"), andEndTime},
        {QStringLiteral("isLast"), isLastTime},
        {QStringLiteral("lineNumber"), lineNumber},
        {QStringLiteral("lineImage"), lineImage_},
        {QStringLiteral("lineDialog"), lineDialog_ ? QVariant(*lineDialog_) : QVariant()},
    };
    // Why a grabbed picture has no text, for the line's mark.
    if (croppedPngURL_ && !ocrRead_ && ocrFailure_)
        userInfo.insert(QStringLiteral("ocrFailure"), *ocrFailure_);
    // The importer is named by its number, and only while it exists.
    const std::weak_ptr<SCImageSubImporter> importer = parentImporter_;
    qint64 number = 0;
    if (const auto alive = importer.lock()) number = alive->importNumber();
    doOnMainThread([userInfo, importer, number]() mutable {
        userInfo.insert(QStringLiteral("theImporter"),
                        importer.expired() ? QVariant() : QVariant(number));
        platform::NotificationCenter::defaultCenter().post(
            notificationTypes(notificationTypes::imageSubLineImported).rawValue(), nullptr,
            userInfo);
    });
    cleanUp();
}

std::optional<QUrl> SCImageSubLineConverter::createCroppedPngForFile(const QUrl& file,
                                                                     double atTime) {
    grabFailure_.reset();
    grabDiskFull_ = false;
    const ImportSettings settings = settingsOf(parentImporter_);
    const QUrl output =
        makeUniqueNSTempFileURL(QStringLiteral("croppedPng"), QStringLiteral("png"));
    const QString tool = QStringLiteral("ffmpeg");
    const auto program = urlOfApp(tool);
    if (!program) {
        grabFailure_ = QStringLiteral("ffmpeg is missing: there is no tools folder.");
        return std::nullopt;
    }
    const QStringList arguments = lineGrabArguments(
        atTime, file.toLocalFile(),
        grabSizeFor(settings.resolution.width, settings.resolution.height), output.toLocalFile());
    ToolRunResult result;
    for (int run = 0; run < kGrabRuns; ++run) {
        result = runToolProcess(program->toLocalFile(), arguments, {},
                                {settings.limits.grab, settings.cancellation});
        if (QFileInfo::exists(output.toLocalFile())) return output;
        // Neither a tool that cannot start nor a stopped one does better
        // the next time.
        if (!result.started || result.timedOut() || result.cancelled()) break;
    }
    // The last run's words say why, unless the disk was full; a cancelled
    // line is no failed one.
    if (result.cancelled()) return std::nullopt;
    grabFailure_ = toolRunFailure(tool, program->toLocalFile(), result, settings.limits.grab);
    grabDiskFull_ = result.started && !result.timedOut() &&
                    (saysDiskFull(grabFailure_) || diskIsFull(output.toLocalFile()));
    if (grabDiskFull_)
        grabFailure_ = diskFullText(output.toLocalFile(), QStringLiteral("ffmpeg's picture"));
    else if (!grabFailure_)
        grabFailure_ = QStringLiteral("ffmpeg ended without writing the picture.");
    return std::nullopt;
}

QString SCImageSubLineConverter::ocrTextForPngURL(const QUrl& pngURL) {
    ocrRead_ = false;
    ocrEngineUnavailable_ = false;
    ocrDiskFull_ = false;
    ocrFailure_.reset();
    // The engine prints its text: no file of it is written.
    ocrTextFileURL_.reset();
    const QString picture = pngURL.toLocalFile();
    const ImportSettings settings = settingsOf(parentImporter_);
    // A start sets the support folder up while a file given to it is read:
    // the engine may still be on its way in.
    const auto preferences = ApplicationContext::appPreferences();
    preferences->waitForSupportFolder(settings.cancellation);
    const QStringList arguments =
        tesseractArguments(picture, ocrLanguage(), preferences->unsavedOcrExclusions());
    const auto program = urlOfApp(QStringLiteral("tesseract"));
    if (!program) {
        ocrFailure_ = QStringLiteral("tesseract is missing: there is no OCR support folder.");
        return {};
    }

    platform::EnvironmentDictionary environment = updateTaskEnvironmentDictionaryForBinary(
        QStringLiteral("tesseract"), platform::ChildProcess::currentEnvironment());
    // Four engines at once, each with its own threads, slow one another down
    // many times over.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    const ToolRunResult run = runToolProcess(program->toLocalFile(), arguments, environment,
                                             {settings.limits.ocr, settings.cancellation});
    if (run.cancelled()) return {};
    const std::optional<QString> failure = toolRunFailure(
        QStringLiteral("tesseract"), program->toLocalFile(), run, settings.limits.ocr);
    if (!run.started) {
        ocrFailure_ = engineUnavailable(program->toLocalFile());
        ocrEngineUnavailable_ = true;
        return {};
    }
    // A run that was stopped at its limit, or by a signal, has no text it
    // finished.
    if (run.outcome != platform::ChildProcess::Outcome::Exited) {
        ocrFailure_ = failure;
        return {};
    }
    if (saysDiskFull(failure)) {
        ocrFailure_ = diskFullText(picture, QStringLiteral("tesseract's text"));
        ocrDiskFull_ = true;
        return {};
    }
    // What the engine printed is its text, whole as it came through the
    // pipe, whatever room its disk has: nothing printed by an engine that
    // ended well is a picture without words. An engine that failed and
    // printed nothing says why.
    const QByteArray& text = run.standardOutput;
    if (text.isEmpty() && failure) {
        ocrFailure_ = failure;
        return {};
    }
    if (!endsWhole(text)) {
        ocrFailure_ = failure.value_or(QStringLiteral("tesseract's text was cut short."));
        return {};
    }
    ocrRead_ = true;
    return tesseractText(text);
}

void SCImageSubLineConverter::cleanUp() {
    if (!shouldCleanup_) return;
    removeIfThere(croppedPngURL_);
    removeIfThere(ocrPngURL_);
    removeIfThere(ocrTextFileURL_);
}

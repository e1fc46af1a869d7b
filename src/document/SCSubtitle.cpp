#include "document/SCSubtitle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include "common/HelperFunctions.h"
#include "common/NotificationTypes.h"
#include "document/ConflictSnapshot.h"
#include "document/DocumentFormat.h"
#include "document/ParallelLineParse.h"
#include "document/SubtitleFileText.h"
#include "encodings/myEncodings.h"
#include "formatting/SCStyle.h"
#include "platform/FreeMemory.h"
#include "platform/MainQueue.h"
#include "platform/OperationQueue.h"
#include "platform/TextCodec.h"

namespace {

const QString kInitializingLabel = QStringLiteral("Initializing Subtitle");

QString nameOf(notificationTypes type) {
    return type.rawValue();
}

}  // namespace

SCSubtitle::SCSubtitle()
    : openSubtitleQueue_(
          std::make_unique<platform::OperationQueue>(QStringLiteral("Open Subtitle Queue"), 2)) {
    auto handler = [this](const platform::Notification& n) { notificationHub(n); };
    timeChangedObserver_ =
        platform::NotificationObserver(nameOf(notificationTypes::timeChanged), handler);
    imageLineObserver_ = platform::NotificationObserver(
        nameOf(notificationTypes::imageSubSCSubtitleLineCreated), handler);
}

SCSubtitle::~SCSubtitle() {
    // Observers go first: once removed, no handler can reach this object.
    timeChangedObserver_.reset();
    imageLineObserver_.reset();
}

void SCSubtitle::setSubtitleLinesArray(const SCSubtitleLineList& lines) {
    subtitleLinesArray_ = lines;
    loadState_.setLineCount(lines.size());
    emit subtitleLinesArrayChanged();
}

void SCSubtitle::setIsInitializing(bool value) {
    isInitializing_ = isCyclingEncodings_ ? true : value;
    emit isInitializingChanged();
}

void SCSubtitle::setProgressLabel(const QString& value) {
    progressLabel_ = value;
    emit progressLabelChanged();
}

void SCSubtitle::setIsImageBased(bool value) {
    isImageBased_ = value;
    emit isImageBasedChanged();
}

void SCSubtitle::setSubtitleStylesArray(const SCStyleList& styles) {
    subtitleStylesArray_ = styles;
    emit subtitleStylesArrayChanged();
}

void SCSubtitle::setTimeConflictsCount(qint64 value) {
    timeConflictsCount_ = value;
    emit timeConflictsCountChanged();
}

QString SCSubtitle::subtitleExportName() const {
    const QUrl url = loadState_.fileURL();
    if (url.isEmpty()) return {};
    QString name = QFileInfo(url.path()).fileName();
    // A leading point starts a hidden name, not an extension.
    const qsizetype point = name.lastIndexOf(u'.');
    if (point > 0) name.truncate(point);
    return name + QStringLiteral(".export.") + currentExportFileType_.rawValue();
}

QMap<QString, QString> SCSubtitle::srtScriptInfoDefaults() {
    return {{"ScriptType", "v4.00+"},
            {"Timer", "100.0000"},
            {"Collisions", "Normal"},
            {"PlayResX", "720"},
            {"PlayResY", "640"}};
}

void SCSubtitle::notificationHub(const platform::Notification& notification) {
    if (notification.name == nameOf(notificationTypes::timeChanged))
        findTimeConflicts();
    else if (notification.name == nameOf(notificationTypes::imageSubSCSubtitleLineCreated))
        takeImageLine(notification);
}

// --- Loading -------------------------------------------------------------------

void SCSubtitle::onMainThread(std::function<void(SCSubtitle&)> block, bool queued) {
    auto run = [self = shared_from_this(), block = std::move(block)] { block(*self); };
    if (queued)
        platform::MainQueue::post(std::move(run));
    else
        doOnMainThread(std::move(run));
}

// A failed read is not logged here: a read in one encoding is often one
// attempt of several, and only the caller knows when the load as a whole
// has failed.
resultTypes SCSubtitle::failLoad(const DocumentFailure& failure, bool busyOff) {
    loadState_.setLastFailure(failure);
    if (busyOff) onMainThread([](SCSubtitle& s) { s.setIsInitializing(false); });
    return resultTypes::error;
}

resultTypes SCSubtitle::initializeFromTextSubURL(const QUrl& url, const QString& withEncoding) {
    imageLineObserver_.reset();
    onMainThread([](SCSubtitle& s) {
        s.setIsImageBased(false);
        s.setProgressLabel(kInitializingLabel);
    });
    loadState_.setFileURL(url);
    loadState_.setImportEncoding(withEncoding);
    loadState_.setValid(false);

    ParallelLineParse::prepareForFile(QFileInfo(url.toLocalFile()).size());
    bool noText = false;
    std::optional<QString> text = decodedFile(noText);
    if (!text) return resultTypes::error;
    onMainThread([](SCSubtitle& s) { s.setIsInitializing(true); });

    const DocumentFormat* format = DocumentFormat::forType(subtitleFileType_);
    DocumentFailure failure{
        DocumentFailure::Kind::notAText, url.toLocalFile(), withEncoding, 0, {}};
    if (!format) return failLoad(failure, true);
    DocumentContent content = format->read(std::move(*text), false);
    text.reset();
    // The program's end cut the parse short: none of it is kept.
    if (platform::OperationQueue::stopping()) return failLoad({}, true);
    if (std::size_t(content.lines.size()) >= ParallelLineParse::kMinimumForThreads)
        platform::releaseFreePages();  // the cues' lines, freed among the new lines
    takeLoadState(content);
    // A file without one readable cue or event is no subtitle in this
    // encoding (an empty file included), nor in any other when its bytes are
    // plainly no text; an ASS script whose events section is empty is an
    // empty document.
    failure.kind = noText ? DocumentFailure::Kind::noText : DocumentFailure::Kind::noReadableLine;
    failure.detail = content.refusal;
    if (!content.readable || (content.lines.isEmpty() && !content.keepsEmpty))
        return failLoad(failure, true);
    loadState_.setLastFailure({});
    publish(std::move(content.lines), std::move(content.styles), std::move(content.keptEvents));
    return resultTypes::ok;
}

void SCSubtitle::takeLoadState(const DocumentContent& content) {
    if (content.scriptInfo) loadState_.setScriptInfo(*content.scriptInfo);
    if (content.styleHeader) loadState_.setStyleHeader(*content.styleHeader);
    if (content.readable) {
        loadState_.setKeptSections(content.keptSections);
        loadState_.setStyleComments(content.styleComments);
    }
}

std::optional<QString> SCSubtitle::decodedFile(bool& noText) {
    DocumentFailure failure;
    auto text = SubtitleFileText::read(loadState_.fileURL().toLocalFile(),
                                       loadState_.importEncoding(), failure, &noText);
    if (!text) loadState_.setLastFailure(failure);
    return text;
}

void SCSubtitle::publish(SCSubtitleLineList lines, std::optional<SCStyleList> styles,
                         KeptEvents events) {
    onMainThread(
        [lines = std::move(lines), styles = std::move(styles),
         events = std::move(events)](SCSubtitle& s) mutable {
            s.keptEvents_ = std::move(events);
            s.loadState_.setKeptEventCount(qint64(s.keptEvents_.size()));
            s.setSubtitleStylesArray(styles ? *styles : SCStyleList{std::make_shared<SCStyle>()});
            s.setSubtitleLinesArray(lines);
            s.queueConflictSearch();
            s.setProgressLabel(QString());
            s.setIsInitializing(false);
            emit s.loadPublished();
        },
        true);
    loadState_.setValid(true);
}

void SCSubtitle::queueConflictSearch() {
    // The times are copied here, on the main thread; only the search itself
    // runs on the queue. The queue's threads hold neither the document nor
    // its lines, so neither can be released there (a document released on
    // its own queue would wait for itself); results come back to the lines
    // that still exist, on the main thread.
    auto snapshot = std::make_shared<const ConflictSnapshot>(subtitleLinesArray_);
    std::weak_ptr<SCSubtitle> weak = weak_from_this();
    openSubtitleQueue_->addOperation([weak, snapshot] {
        auto result =
            std::make_shared<TimeConflicts::Result>(TimeConflicts::search(snapshot->times()));
        platform::MainQueue::post([weak, snapshot, result] {
            if (auto self = weak.lock()) self->setTimeConflictsCount(snapshot->apply(*result));
        });
    });
}

// --- Time conflicts, shift and stretch -------------------------------------------

void SCSubtitle::findTimeConflicts() {
    if (!platform::MainQueue::isMainThread()) {
        onMainThread([](SCSubtitle& s) { s.findTimeConflicts(); }, true);
        return;
    }
    const ConflictSnapshot snapshot(subtitleLinesArray_);
    setTimeConflictsCount(snapshot.apply(TimeConflicts::search(snapshot.times())));
}

void SCSubtitle::fixTimeConflicts() {
    // The marks shown may be older than the times (a shift or a stretch does
    // not search): the repair works from a search of the times as they are.
    const TimeConflicts::Result found =
        TimeConflicts::search(ConflictSnapshot(subtitleLinesArray_).times());
    std::vector<TimeConflicts::RepairLine> repair;
    repair.reserve(std::size_t(subtitleLinesArray_.size()));
    for (qsizetype i = 0; i < subtitleLinesArray_.size(); ++i) {
        const auto& line = subtitleLinesArray_[i];
        const TimeConflicts::LineResult& result = found.lines[std::size_t(i)];
        repair.push_back({line->userStartTimeDouble(), line->userEndTimeDouble(), result.mark,
                          result.endOverlap});
    }
    TimeConflicts::repair(repair);
    for (qsizetype i = 0; i < subtitleLinesArray_.size(); ++i) {
        subtitleLinesArray_[i]->setUserStartTimeDouble(repair[std::size_t(i)].start);
        subtitleLinesArray_[i]->setUserEndTimeDouble(repair[std::size_t(i)].end);
    }
    findTimeConflicts();
}

TimeAdjustment::Result SCSubtitle::shiftTimesByDoubleTime(double amount,
                                                          const QString& inDirection) {
    const auto result = TimeAdjustment::shift(subtitleLinesArray_, amount, inDirection);
    keptEvents_.move(result);
    return result;
}

TimeAdjustment::Result SCSubtitle::stretchTimesByDoubleTime(double amount,
                                                            const QString& inDirection) {
    const auto result = TimeAdjustment::stretch(subtitleLinesArray_, amount, inDirection);
    keptEvents_.move(result);
    return result;
}

// --- Re-reading in another encoding ----------------------------------------------

resultTypes SCSubtitle::reinitializeForNewEncoding(const QString& encodingName) {
    onMainThread([](SCSubtitle& s) { s.setProgressLabel(kInitializingLabel); });
    loadState_.setImportEncoding(encodingName);
    loadState_.setValid(false);
    bool noText = false;
    std::optional<QString> text = decodedFile(noText);
    if (!text) return resultTypes::error;
    onMainThread([](SCSubtitle& s) { s.setIsInitializing(true); });

    const DocumentFormat* format = DocumentFormat::forType(subtitleFileType_);
    DocumentFailure failure{
        DocumentFailure::Kind::notAText, loadState_.fileURL().toLocalFile(), encodingName, 0, {}};
    if (!format) return failLoad(failure, true);
    DocumentContent content = format->read(std::move(*text), true);
    text.reset();
    // The program's end cut the parse short: none of it is kept.
    if (platform::OperationQueue::stopping()) return failLoad({}, true);
    // Every check comes before the document takes anything: a failed re-read
    // leaves the script information and the styles header as they were.
    failure.kind = noText ? DocumentFailure::Kind::noText : DocumentFailure::Kind::noReadableLine;
    failure.detail = content.refusal;
    if (!content.readable || (content.lines.isEmpty() && !content.keepsEmpty))
        return failLoad(failure, true);
    // Texts are paired with lines, and the times the user has given the
    // kept events with those events, by position. (Both lists of a text
    // document change in number only by a load, which runs on this queue.)
    if (auto changed = DocumentFailure::changedFile(
            {loadState_.lineCount(), loadState_.keptEventCount()},
            {content.lines.size(), qint64(content.keptEvents.size())})) {
        changed->path = failure.path;
        changed->encoding = encodingName;
        return failLoad(*changed, true);
    }
    takeLoadState(content);
    loadState_.setLastFailure({});
    onMainThread(
        [format, reread = std::move(content.lines), events = std::move(content.keptEvents)](
            SCSubtitle& s) mutable { s.handOverTexts(*format, reread, std::move(events)); },
        true);
    loadState_.setValid(true);
    return resultTypes::ok;
}

void SCSubtitle::handOverTexts(const DocumentFormat& format, const SCSubtitleLineList& reread,
                               KeptEvents events) {
    // The re-read has checked that the file holds as many lines as the
    // document; only a document without lines gets none.
    const qsizetype common = std::min(subtitleLinesArray_.size(), reread.size());
    for (qsizetype p = 0; p < common; ++p) format.takeText(*subtitleLinesArray_[p], *reread[p]);
    // The events come as the file now reads, at the times the user has
    // given them.
    keptEvents_.takeReread(std::move(events));
    loadState_.setKeptEventCount(qint64(keptEvents_.size()));
    setProgressLabel(QString());
    setIsInitializing(false);
}

// --- Picture-subtitle intake -------------------------------------------------------

namespace {

std::mutex& importerFactoryMutex() {
    static std::mutex m;
    return m;
}
ImageSubImporter::Factory& importerFactory() {
    static ImageSubImporter::Factory factory;
    return factory;
}

}  // namespace

void SCSubtitle::setImageSubImporterFactory(ImageSubImporter::Factory factory) {
    std::lock_guard lock(importerFactoryMutex());
    importerFactory() = std::move(factory);
}

std::shared_ptr<ImageSubImporter> SCSubtitle::imageSubImporter() const {
    std::lock_guard lock(importerMutex_);
    return imageSubImporter_;
}

void SCSubtitle::setImageSubImporter(std::shared_ptr<ImageSubImporter> importer) {
    std::lock_guard lock(importerMutex_);
    imageSubImporter_ = std::move(importer);
}

resultTypes SCSubtitle::initializeFromImageSubURL(const QUrl& url) {
    auto self = shared_from_this();
    onMainThread([](SCSubtitle& s) {
        s.setIsImageBased(true);
        s.setSubtitleStylesArray({std::make_shared<SCStyle>()});
        s.setIsInitializing(true);
        s.setProgressLabel(kInitializingLabel);
    });
    loadState_.setFileURL(url);
    loadState_.setValid(false);

    ImageSubImporter::Factory factory;
    {
        std::lock_guard lock(importerFactoryMutex());
        factory = importerFactory();
    }
    auto importer = factory ? factory() : nullptr;
    resultTypes result = resultTypes::error;
    DocumentFailure failure;
    loadState_.setUnreadLinesNote(QString());
    if (importer) {
        setImageSubImporter(importer);
        importer->setParentSubtitle(self);
        result = importer->importImageSubtitleURL(url);
        if (result == resultTypes::ok) loadState_.setUnreadLinesNote(importer->unreadLinesNote());
        if (result == resultTypes::error) failure.detail = importer->failureReason();
        if (!failure.detail.isEmpty()) {
            failure.kind = DocumentFailure::Kind::toolFailed;
            failure.path = url.toLocalFile();
        }
    } else {
        qpl(QStringLiteral("no importer for picture subtitles"));
    }
    loadState_.setLastFailure(failure);
    // Every line result was queued on the main queue before the import
    // returned, so this block runs after all of them.
    onMainThread([](SCSubtitle& s) { s.finishImageIntake(); }, true);
    return result;
}

void SCSubtitle::takeImageLine(const platform::Notification& notification) {
    if (notification.userInfo.value(QStringLiteral("theSubtitle")).value<QObject*>() != this)
        return;
    const auto line =
        notification.userInfo.value(QStringLiteral("theSubtitleLine")).value<SCSubtitleLinePtr>();
    if (!line) return;
    const bool dropped = line->masterText().originalText() == u"CROP ERROR";
    SCSubtitleLineList waiting = outOfOrderImageSubLines_;
    const SCSubtitleLineList ready = imageLineIntake_.take(line, dropped, waiting);
    outOfOrderImageSubLines_ = waiting;
    appendLines(ready);
}

void SCSubtitle::appendLines(const SCSubtitleLineList& lines) {
    // One announced change per line, as bindings expect.
    for (const auto& line : lines) {
        SCSubtitleLineList grown = subtitleLinesArray_;
        grown.append(line);
        setSubtitleLinesArray(grown);
    }
}

void SCSubtitle::finishImageIntake() {
    imageLineObserver_.reset();
    // Lines still waiting for a number that never came are shown all the same.
    SCSubtitleLineList waiting = outOfOrderImageSubLines_;
    appendLines(imageLineIntake_.finish(waiting));
    outOfOrderImageSubLines_ = waiting;
    findTimeConflicts();
    setImageSubImporter(nullptr);
    setIsInitializing(false);
    setProgressLabel(QString());
}

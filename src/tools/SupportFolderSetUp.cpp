#include "tools/SupportFolderSetUp.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "common/HelperFunctions.h"
#include "platform/AppPaths.h"
#include "platform/FileWrites.h"
#include "platform/OperationQueue.h"
#include "tools/ToolLocation.h"

namespace {

// A folder without a single language data file; a file in the folder's
// place is not one.
bool lacksLanguageData(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return false;
    return QDir(folder)
        .entryList({QStringLiteral("*.traineddata")}, QDir::Files | QDir::Hidden | QDir::System)
        .isEmpty();
}

}  // namespace

void SupportFolderSetUp::announce() {
    std::lock_guard lock(mutex_);
    ++announced_;
}

void SupportFolderSetUp::run(const Plan& plan) {
    start(plan, Mode::Always);
}

void SupportFolderSetUp::runUnlessFailed(const Plan& plan) {
    start(plan, Mode::UnlessFailed);
}

void SupportFolderSetUp::start(const Plan& plan, Mode mode) {
    std::vector<std::function<void()>> settled;
    {
        std::unique_lock lock(mutex_);
        if (announced_ > 0) --announced_;
        if (running_) {
            // The set-up under way stands for this one: a second unzip of the
            // same entries could only hang or fail as the first does.
            const platform::CancellationFlag& cancellation = plan.limits.cancellation;
            while (running_ && !(cancellation && cancellation->load()) &&
                   !platform::OperationQueue::stopping())
                changed_.wait_for(lock, std::chrono::milliseconds(100));
        } else if (mode == Mode::Always || state_ != State::Failed) {
            running_ = true;
            state_ = State::Running;
            lock.unlock();
            auto [folder, failure] = setUp(plan);
            if (failure) qpl(*failure);
            lock.lock();
            running_ = false;
            ocrSupportFolder_ = folder;
            failure_ = failure;
            state_ = failure ? State::Failed : State::Succeeded;
            endedOnce_ = true;
        }
        if (settledLocked()) settled.swap(whenSettled_);
    }
    changed_.notify_all();
    for (const auto& action : settled) action();
}

void SupportFolderSetUp::wait(const platform::CancellationFlag& cancellation) const {
    std::unique_lock lock(mutex_);
    // In slices: the flag and the end of the program are no notice.
    while (!settledLocked() && !(cancellation && cancellation->load()) &&
           !platform::OperationQueue::stopping())
        changed_.wait_for(lock, std::chrono::milliseconds(100));
}

bool SupportFolderSetUp::isSettingUp() const {
    std::lock_guard lock(mutex_);
    // A look again after the first set-up of the run has ended finds the
    // folder as that one left it.
    return !endedOnce_ && (running_ || announced_ > 0);
}

SupportFolderSetUp::State SupportFolderSetUp::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void SupportFolderSetUp::whenSettled(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        if (!settledLocked()) {
            whenSettled_.push_back(std::move(action));
            return;
        }
    }
    action();
}

QString SupportFolderSetUp::ocrSupportFolder() const {
    std::lock_guard lock(mutex_);
    return ocrSupportFolder_;
}

std::optional<QString> SupportFolderSetUp::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

QString SupportFolderSetUp::makerFolder() {
    const QString userData = platform::AppPaths::userDataFolder();
    return userData.isEmpty() ? platform::AppPaths::resourcesFolder()
                              : userData + QStringLiteral("/Borvane");
}

const QStringList& SupportFolderSetUp::requiredEntries() {
    static const QStringList entries = {
        QStringLiteral("/jpeg/"),     QStringLiteral("/leptonica/"), QStringLiteral("/lib/"),
        QStringLiteral("/libpng/"),   QStringLiteral("/libtiff/"),   QStringLiteral("/tessdata/"),
        QStringLiteral("/tesseract"),
    };
    return entries;
}

std::pair<QString, std::optional<QString>> SupportFolderSetUp::setUp(const Plan& plan) {
    const QString& name = plan.folderName;
    const QString resources = platform::AppPaths::resourcesFolder();
    const QString userData = platform::AppPaths::userDataFolder();

    QString maker;
    QString engine;
    const auto useResources = [&] {
        maker = resources;
        engine = resources + u'/' + name + u'/';
    };
    // The folder the user is told about, also when the resources stand in.
    QString told;
    std::optional<QString> failure;
    const auto fail = [&](const QString& what, const QString& reason) {
        failure = QStringLiteral("The OCR support folder \"") + told +
                  QStringLiteral("\" could not be ") + what + QStringLiteral(": ") + reason + u'.';
    };
    if (userData.isEmpty()) {
        qpl(QStringLiteral("NSApplicationSupportDirectory could not be found"));
        useResources();
        told = engine.chopped(1);
    } else {
        maker = userData + QStringLiteral("/Borvane");
        engine = userData + QStringLiteral("/Borvane/") + name + u'/';
        // Tested without the trailing "/", so that a plain file standing at the
        // engine folder's place counts as present (and then fails the listing).
        told = engine.chopped(1);
        if (!QFileInfo::exists(told)) {
            if (const auto reason = platform::FileWrites::makeFolder(told)) {
                fail(QStringLiteral("created"), *reason);
                useResources();
            }
        }
    }
    if (plan.placed) plan.placed(maker);

    const QFileInfo engineInfo(engine);
    if (!engineInfo.isDir() || !engineInfo.isReadable() || !engineInfo.isExecutable()) {
        qpl(QStringLiteral("couldn't get contents of tesseractSupportFolderURL"));
        // The resources standing in hold no engine folder: the failure to
        // make the user's is what the user needs to know.
        if (!failure && engine.chopped(1) == told) {
            const QFileInfo there(told);
            const int error = !there.exists() ? ENOENT : !there.isDir() ? ENOTDIR : EACCES;
            fail(QStringLiteral("read"), platform::FileWrites::reason(error));
        }
        return {told, failure};
    }
    const QStringList present = QDir(engine).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);

    QList<SupportFolderUnpacking::Entry> missing;
    for (const QString& entry : requiredEntries()) {
        const QString itemName = QString(entry).remove(u'/');
        if (!present.contains(itemName)) {
            missing.append({itemName, name + entry + u'*'});
        } else if (entry == u"/tessdata/" && lacksLanguageData(engine + itemName)) {
            // A language folder left without any language data gets the
            // bundled data again, as a missing one does; the rest of it stays
            // as the user has it.
            missing.append({itemName, name + entry + QStringLiteral("*.traineddata"), true});
        }
    }
    if (!missing.isEmpty()) {
        const std::optional<QUrl> archive = urlOfApp(name + QStringLiteral(".zip"));
        if (!archive) {
            // Nothing can be unpacked; the next call tries again.
            qpl(QStringLiteral("OCR support archive could not be found"));
        } else if (const auto reason = SupportFolderUnpacking(engine, name, archive->toLocalFile(),
                                                              plan.run, plan.limits)
                                           .unpack(missing)) {
            fail(QStringLiteral("completed"), *reason);
        }
    }
    return {told, failure};
}

/*
 * Test fixture for the application. SetUp builds a scratch tree for the bundle, resources, user
 * data and temporary folders, points the path overrides at it, and makes one AppDelegate whose
 * panels, desktop and support commands are recorders. Tests drive windows through open,
 * typeIntoDialogCell and the message-box helpers, which spin the event loop. TearDown and restart
 * close shown boxes, drop the delegate and run deferred deletes, so old windows' controllers are
 * gone before anything else is reset.
 */
#include "AppFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/SCMainWindowController.h"
#include "common/TimeTexts.h"
#include "document/SCSubtitle.h"
#include "editor/SCMainViewController.h"
#include "editor/SubtitleLinesTableModel.h"
#include "platform/AppPaths.h"
#include "platform/TemporaryFolder.h"
#include "preferences/SCPreferencesController.h"
#include "support/EventLoop.h"
#include "support/ScratchFiles.h"
#include "tools/InMemoryPreferenceStore.h"

// gtest finds this through argument lookup, so failing QString comparisons print the text in
// quotes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

bool RecordingWorkspace::openURL(const QUrl& url) {
    urls.append(url);
    // Each URL is recorded twice: in urls, and encoded as a call of kind "url", so that calls
    // keeps the order across all three kinds.
    calls.append({"url", QString::fromUtf8(url.toEncoded()), {}});
    return true;
}

bool RecordingWorkspace::openFileWithApplicationAt(const QString& file, const QString& location) {
    calls.append({"at", location, file});
    // The answer is whatever the test set in answerAt, false unless changed.
    return answerAt;
}

bool RecordingWorkspace::openFileWithApplicationNamed(const QString& file, const QString& name) {
    calls.append({"named", name, file});
    return answerNamed;
}

void RecordingPanels::beginOpenPanel(const OpenPanel& panel, OpenCompletion completion) {
    openPanels.append(panel);
    // The completion is held, not called, so the code under test sees the panel as still open
    // until answerOpenPanel.
    pendingOpen.push_back(std::move(completion));
}

std::optional<QString> RecordingPanels::runSavePanel(const SavePanel& panel) {
    savePanels.append(panel);
    // With forwarding set, the save goes to that provider and the queued answers are left
    // untouched.
    if (saveForwarding) return saveForwarding->runSavePanel(panel);
    // An empty queue answers none; otherwise answers go out oldest first.
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void RecordingPanels::answerOpenPanel(bool ok, const QString& path) {
    // With nothing pending this does nothing. The completion is taken off the queue before it
    // runs.
    if (pendingOpen.empty()) return;
    OpenCompletion completion = std::move(pendingOpen.front());
    pendingOpen.pop_front();
    completion(ok, path);
}

void AppFixture::SetUp() {
    // Every path below lies in the scratch folder; ASSERT ends SetUp early if it could not be
    // made.
    ASSERT_TRUE(scratch.isValid());
    makeFolder("app/bin");
    makeFolder("resources/fonts");
    makeFolder("data");
    makeFolder("tmp");
    // The bundle, resources and user data folders all point into the scratch tree for this test.
    appPaths.emplace(platform::AppPaths::Overrides{.bundleFolder = path("app/bin"),
                                                   .resourcesFolder = path("resources"),
                                                   .userDataFolder = path("data")});
    temporaryFolder.emplace(path("tmp"));
    // The font-cache test ends at once; ffplay is each test's own.
    writeScript("resources/ffmpeg/ffmpeg", "exit 0");
    writeFile("resources/fonts/fonts.conf", "<fontconfig/>");

    // The store outlives each delegate, so restart keeps the same settings for the new one.
    store = std::make_shared<InMemoryPreferenceStore>();
    makeDelegate();
}

void AppFixture::restart() {
    // Boxes are ended with result 0 before the delegate goes, which also ends any modal loop they
    // run.
    for (QMessageBox* box : shownBoxes()) box->done(0);
    delegate.reset();
    // collect runs the old windows' deferred deletes. The command log is cleared so the new
    // delegate's commands are counted alone.
    collect();
    supportCommands.clear();
    makeDelegate();
}

void AppFixture::makeDelegate() {
    // The recorders are moved into the options. The fixture keeps raw pointers, which stay valid
    // only while this delegate lives.
    auto workspaceOwned = std::make_unique<RecordingWorkspace>();
    auto panelsOwned = std::make_unique<RecordingPanels>();
    workspace = workspaceOwned.get();
    panels = panelsOwned.get();
    AppDelegate::Options options;
    options.preferenceStore = store;
    // Support commands never run. Each is logged as one line of command and arguments and reported
    // as exit status 0 with no output.
    options.supportCommandRunner = [this](const QString& command, const QStringList& arguments,
                                          const ToolRunLimits&) {
        supportCommands.append(command + " " + arguments.join(' '));
        return ToolRunResult::exited(0);
    };
    options.importerFactory = [] { return std::make_shared<FakeImporter>(); };
    options.panels = std::move(panelsOwned);
    options.workspace = std::move(workspaceOwned);
    // Subclasses change the options last, after the defaults above; for example, they can replace
    // the importer factory.
    adjustOptions(options);
    delegate = std::make_unique<AppDelegate>(std::move(options));
    // Set after construction so the delegate looks for its tools in the scratch resources folder,
    // where SetUp wrote the ffmpeg script.
    delegate->appPreferences()->setToolsLocationURL(QUrl::fromLocalFile(path("resources")));
}

void AppFixture::TearDown() {
    for (QMessageBox* box : shownBoxes()) box->done(0);
    delegate.reset();
    collect();
    appPaths.reset();
    temporaryFolder.reset();
}

QString AppFixture::path(const QString& relative) const {
    return scratch.filePath(relative);
}

QString AppFixture::makeFolder(const QString& relative) const {
    // mkpath also creates any missing parent folders.
    QDir().mkpath(path(relative));
    return path(relative);
}

QString AppFixture::writeFile(const QString& relative, const QByteArray& content) const {
    return testsupport::ScratchFiles(scratch.path()).write(relative, content);
}

QString AppFixture::writeScript(const QString& relative, const QByteArray& body) const {
    return testsupport::ScratchFiles(scratch.path()).writeScript(relative, body);
}

QByteArray AppFixture::readFile(const QString& file) const {
    QFile in(file);
    // A missing or unreadable file reads as empty bytes, the same as an empty file.
    if (!in.open(QIODevice::ReadOnly)) return {};
    return in.readAll();
}

void AppFixture::startDelegate() {
    // spinUntil processes events while it waits, so results posted back from the worker threads
    // can arrive. A timeout fails the expectation but does not stop the test.
    delegate->awakeFromNib();
    // The support folder and the installed languages, off the main thread.
    EXPECT_TRUE(testsupport::spinUntil(
        [this] { return !delegate->preferencesController()->isListingLanguages(); }));
}

SCMainWindowController* AppFixture::open(const QString& file) {
    EXPECT_TRUE(delegate->applicationOpenFile(file));
    // Gives the last controller in the open list, or null when none is open.
    return delegate->openWindowControllers().isEmpty() ? nullptr
                                                       : delegate->openWindowControllers().last();
}

bool AppFixture::waitForLines(SCMainWindowController* controller, int count) {
    // The count must match exactly. The lambda takes controller by reference, which holds because
    // spinUntil returns before this function does.
    return testsupport::spinUntil(
        [&] { return controller->windowSubtitle()->subtitleLinesArray().size() == count; });
}

void AppFixture::typeIntoDialogCell(SCMainWindowController* controller, int row,
                                    const QString& keys) {
    QTableView* table = controller->currentViewController()->subtitleTable();
    // The centre of the row's dialog cell: a click selects the row, and a double click opens its
    // editor.
    const QPoint centre =
        table->visualRect(table->model()->index(row, SubtitleLinesTableModel::dialogColumn))
            .center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    // findChild returns the first QPlainTextEdit under the viewport, which is the open cell
    // editor.
    auto* cell = table->viewport()->findChild<QPlainTextEdit*>();
    ASSERT_NE(cell, nullptr);
    // Ctrl+End puts the caret after all the text, so keys are appended to the last line. Tab then
    // commits the edit.
    QTest::keyClick(cell, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cell, keys);
    QTest::keyClick(cell, Qt::Key_Tab);
}

QList<QMessageBox*> AppFixture::shownBoxes() {
    QList<QMessageBox*> boxes;
    // Hidden boxes are skipped, so a box already answered but not yet deleted is not counted.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

namespace {

std::optional<AppFixture::Answered> clickIn(QMessageBox* box, const QString& button) {
    // The texts and every button title are recorded even when no button has the title asked for.
    // Then nothing is clicked and the box stays up.
    AppFixture::Answered answered{box->text(), box->informativeText(), {}, box->windowModality()};
    QAbstractButton* target = nullptr;
    for (QAbstractButton* candidate : box->buttons()) {
        answered.buttons.append(candidate->text());
        if (candidate->text() == button) target = candidate;
    }
    if (target) target->click();
    return answered;
}

}  // namespace

// Waits up to waitMs for any box, giving none on timeout. The newest box is taken from a fresh
// list after the wait.
std::optional<AppFixture::Answered> AppFixture::answerBox(const QString& button, int waitMs) {
    if (!testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }, waitMs))
        return std::nullopt;
    return clickIn(shownBoxes().last(), button);
}

std::optional<AppFixture::Answered> AppFixture::answerDuring(const QString& button,
                                                             const std::function<void()>& action) {
    std::optional<Answered> answered;
    QTimer timer;
    // The timer fires only while events are processed, that is, inside the modal loop the action
    // opens. It answers at most one box, because answered is set once.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered) return;
        answered = clickIn(box, button);
    });
    timer.start(20);
    // action runs synchronously. If it never opens a modal box, answered stays none. The timer is
    // destroyed on return, so later boxes go unanswered.
    action();
    return answered;
}

void AppFixture::drain(int ms) {
    testsupport::drainMainQueue(ms);
}

void AppFixture::collect() {
    // Repeated three times because a deletion can post further deferred deletes, which the next
    // round then sends.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QByteArray srtOfLines(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const double start = 10.0 * i + 1.0;
        text += QByteArray::number(i + 1) + "\n" + srtTimeStringFromDoubleTime(start).toUtf8() +
                " --> " + srtTimeStringFromDoubleTime(start + 2.0).toUtf8() + "\nLine " +
                QByteArray::number(i + 1) + "\n\n";
    }
    return text;
}

QByteArray assText() {
    // A missing fixture file gives empty bytes rather than a failure.
    QFile in(QStringLiteral(QUILLMAR_FIXTURES "/document/accents-utf8.ass"));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

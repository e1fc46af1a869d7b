// The application as quillmar runs it (runApplication, the function main
// calls), its folders in a scratch folder given as the first argument
// (app/bin, resources with the tools, data, tmp), with settings in memory.
// The second argument is what a user does in the first document window
// before the signal tests end the program:
//   none            nothing
//   export-menu     File › Export… in the window's menu bar: the save panel
//   export-button   the window's Export button: the save panel
//   file-menu       the File menu opened, left open
//   cancel          once the table shows a line, the window's Cancel button:
//                   the close question
//   close           the document window closed
//   close-all       the document window closed, then the start window: the
//                   end of the program
//   quit            File › Quit by its key, Ctrl+Q
//   note-stages     nothing; the file "stage-<name>" marks each stage of the
//                   load reached: "shown" (the window is active), "cycling"
//                   (the encoding shown has moved on from the first), "lines"
//                   (the table shows a line)
//   quit-at-<name>  File › Quit by its key, Ctrl+Q, once that stage is reached;
//                   the file "quit" says that the key has been handled
//   read-sheet      the first sheet's message and informative text, a line
//                   each, go to the file "sheet"; then its first button
//   preferences-ok  Quillmar › Preferences… by its key, then OK in the
//                   Preferences window
//   preferences-ok-quit  the same, then File › Quit by its key, Ctrl+Q, in
//                   the Preferences window once its OK has returned; the
//                   file "up" says first what was up then
// Once the panel, menu or question is up, the file "up" in the scratch
// folder names it; once the click that brought it up has returned, the file
// "returned" says whether the window it was made in was still there. The
// files to open follow.
//
// With QUILLMAR_TEST_SETTINGS_FILE set, the preferences are kept in that
// settings file, and a save waits for another Quillmar's for the number of
// milliseconds QUILLMAR_TEST_LOCK_WAIT_MS gives.
//
// With QUILLMAR_TEST_STUCK_WORKER set, a worker of an operation queue is
// held in an open of the named pipe "never-written" in the scratch folder,
// which nobody writes to, from before the application starts.
//
// With QUILLMAR_TEST_STUCK_IMPORT set, a picture import's read of its
// subtitle file is held the same way (the named pipe "import-never-written"),
// as a network file system that no longer answers holds it; the file
// "import-held" says that the read has begun, and the user acts only then.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <future>

#include "app/ApplicationRun.h"
#include "imagesubs/SCImageSubImporter.h"
#include "platform/AppPaths.h"
#include "platform/ChildProcess.h"
#include "platform/EndDeadline.h"
#include "platform/OperationQueue.h"
#include "platform/TemporaryFolder.h"
#include "tools/InMemoryPreferenceStore.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

QMainWindow* documentWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget);
            window && window->objectName() == QLatin1String("MainWindow") && window->isVisible())
            return window;
    return nullptr;
}

bool showsALine(QMainWindow* window) {
    for (QTableView* table : window->findChildren<QTableView*>(QStringLiteral("subtitleTable")))
        if (table->isVisible() && table->model() && table->model()->rowCount() > 0) return true;
    return false;
}

QWidget* preferencesWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("PreferencesPanelSwift") && widget->isVisible())
            return widget;
    return nullptr;
}

QString whatIsUp() {
    if (QWidget* preferences = preferencesWindow()) {
        auto* ok = preferences->findChild<QPushButton*>(QStringLiteral("okPreferencesButton"));
        if (ok && !ok->isEnabled()) return QStringLiteral("preferences saving");
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<QFileDialog*>(modal)) return QStringLiteral("save panel");
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return QStringLiteral("question: ") + box->text();
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return QStringLiteral("menu");
    return {};
}

// Acts as the user once the window is ready, then reports what came up.
class User : public QObject {
  public:
    User(QString action, QString scratch)
        : action_(std::move(action)), scratch_(std::move(scratch)) {
        connect(&poll_, &QTimer::timeout, this, [this] { step(); });
        poll_.start(20);
    }

  private:
    void step() {
        if (acted_) {
            const QString up = whatIsUp();
            if (up.isEmpty() || reported_) return;
            reported_ = true;
            report(QStringLiteral("up"), up);
            return;
        }
        QMainWindow* window = documentWindow();
        if (!window) return;
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            return;
        }
        if (action_ == QLatin1String("cancel") && !showsALine(window)) return;
        if (qEnvironmentVariableIsSet("QUILLMAR_TEST_STUCK_IMPORT") &&
            !QFileInfo::exists(scratch_ + QStringLiteral("/import-held")))
            return;
        acted_ = true;
        // The click may run a loop of its own until the program ends; the
        // poll goes on meanwhile.
        QTimer::singleShot(0, this, [this, window = QPointer<QMainWindow>(window)] {
            if (window) act(window);
        });
    }

    void report(const QString& name, const QString& text) const {
        // Whole or not at all: the test reads it as soon as it is there.
        QSaveFile file(scratch_ + u'/' + name);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(text.toUtf8());
        file.commit();
    }

    void act(QMainWindow* window) {
        const QPointer<QMainWindow> kept(window);
        click(window);
        // A window deleted under the handlers of its own menu or button
        // leaves them running on freed memory.
        report(QStringLiteral("returned"),
               kept ? QStringLiteral("window kept") : QStringLiteral("window gone"));
    }

    void click(QMainWindow* window) {
        if (action_ == QLatin1String("export-button")) {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("exportButton")),
                              Qt::LeftButton);
        } else if (action_ == QLatin1String("cancel")) {
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancelButton")),
                              Qt::LeftButton);
        } else if (action_ == QLatin1String("close")) {
            window->close();
        } else if (action_ == QLatin1String("close-all")) {
            window->close();
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("StartWindow") && widget->isVisible())
                    widget->close();
        } else if (action_ == QLatin1String("quit")) {
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        } else if (action_.startsWith(QLatin1String("preferences-ok"))) {
            QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
            QWidget* preferences = preferencesWindow();
            if (!preferences) return;
            QTest::mouseClick(
                preferences->findChild<QPushButton*>(QStringLiteral("okPreferencesButton")),
                Qt::LeftButton);
            if (action_ != QLatin1String("preferences-ok-quit")) return;
            reported_ = true;
            report(QStringLiteral("up"), whatIsUp());
            QTest::keyClick(preferences, Qt::Key_Q, Qt::ControlModifier);
        } else if (action_ == QLatin1String("export-menu") ||
                   action_ == QLatin1String("file-menu")) {
            QMenuBar* bar = window->menuBar();
            QAction* file = bar->actions().first();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
            if (action_ == QLatin1String("file-menu")) return;
            QMenu* menu = file->menu();
            for (QAction* item : menu->actions())
                if (item->text() == QStringLiteral("Export…"))
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(item).center());
        }
    }

    const QString action_;
    const QString scratch_;
    QTimer poll_;
    bool acted_ = false;
    bool reported_ = false;
};

// Reads the first sheet that comes up, wherever it is, and answers it.
class SheetReader : public QObject {
  public:
    explicit SheetReader(QString scratch) : scratch_(std::move(scratch)) {
        connect(&poll_, &QTimer::timeout, this, [this] { step(); });
        poll_.start(20);
    }

  private:
    void step() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) continue;
            poll_.stop();
            QSaveFile file(scratch_ + QStringLiteral("/sheet"));
            if (file.open(QIODevice::WriteOnly)) {
                file.write((box->text() + u'\n' + box->informativeText()).toUtf8());
                file.commit();
            }
            if (!box->buttons().isEmpty()) box->buttons().first()->click();
            return;
        }
    }

    const QString scratch_;
    QTimer poll_;
};

// Watches the first document window's load: notes its stages, or quits
// at one. A stage counts as reached once any later one is, so a stage that
// passes between two looks still ends the run.
class LoadWatcher : public QObject {
  public:
    LoadWatcher(QString scratch, QString quitAt)
        : scratch_(std::move(scratch)), quitAt_(std::move(quitAt)) {
        connect(&poll_, &QTimer::timeout, this, [this] { step(); });
        poll_.start(5);
    }

  private:
    void step() {
        QMainWindow* window = documentWindow();
        if (!window) return;
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            return;
        }
        reach(0);
        QComboBox* encoding = nullptr;
        for (QComboBox* popUp : window->findChildren<QComboBox*>(QStringLiteral("encodingPopUp")))
            if (popUp->isVisible()) encoding = popUp;
        if (encoding && firstEncoding_.isNull()) firstEncoding_ = encoding->currentText();
        if (encoding && encoding->currentText() != firstEncoding_) reach(1);
        if (showsALine(window)) reach(2);
    }

    void reach(int stage) {
        static const char* const names[] = {"shown", "cycling", "lines"};
        for (; reached_ <= stage; ++reached_) {
            const QString name = QString::fromLatin1(names[reached_]);
            QSaveFile file(scratch_ + QStringLiteral("/stage-") + name);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(name.toUtf8());
                file.commit();
            }
            if (name == quitAt_ && !quitting_) {
                quitting_ = true;
                QTest::keyClick(QApplication::activeWindow(), Qt::Key_Q, Qt::ControlModifier);
                QSaveFile quit(scratch_ + QStringLiteral("/quit"));
                if (quit.open(QIODevice::WriteOnly)) {
                    quit.write("quit");
                    quit.commit();
                }
            }
        }
    }

    const QString scratch_;
    const QString quitAt_;
    QString firstEncoding_;
    int reached_ = 0;
    bool quitting_ = false;
    QTimer poll_;
};

// An operation that never ends by itself, as a load's open of a named pipe
// did: once this returns, the operation is in the call.
void holdAWorkerInABlockingCall(const QString& scratch) {
    const QByteArray pipe = QFile::encodeName(scratch + QStringLiteral("/never-written"));
    ::mkfifo(pipe.constData(), 0600);
    // Never destroyed: its destructor would wait for the operation.
    auto* queue = new platform::OperationQueue(QStringLiteral("Stuck Queue"), 1);
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> inTheCall = started->get_future();
    queue->addOperation([pipe, started] {
        started->set_value();
        const int fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    });
    inTheCall.wait();
}

// The real picture importer, its read of the subtitle file held in an open
// of a named pipe that nobody writes to; "import-held" is written just before.
ImageSubImporter::Factory importerHeldInARead(const QString& scratch) {
    const QByteArray pipe = QFile::encodeName(scratch + QStringLiteral("/import-never-written"));
    ::mkfifo(pipe.constData(), 0600);
    return [scratch, pipe] {
        auto importer = SCImageSubImporter::create();
        importer->setFileReader([scratch, pipe](const QUrl&) -> std::optional<QByteArray> {
            QSaveFile held(scratch + QStringLiteral("/import-held"));
            if (held.open(QIODevice::WriteOnly)) {
                held.write("held");
                held.commit();
            }
            const int fd = ::open(pipe.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            return std::nullopt;
        });
        return std::static_pointer_cast<ImageSubImporter>(importer);
    };
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    platform::AppPaths::setOverrides({.bundleFolder = scratch + "/app/bin",
                                      .resourcesFolder = scratch + "/resources",
                                      .userDataFolder = scratch + "/data"});
    platform::TemporaryFolder::setOverride(scratch + "/tmp");

    AppDelegate::Options options;
    options.preferenceStore = std::make_shared<InMemoryPreferenceStore>();
    if (qEnvironmentVariableIsSet("QUILLMAR_TEST_SETTINGS_FILE")) {
        auto store = std::make_shared<SettingsPreferenceStore>(
            qEnvironmentVariable("QUILLMAR_TEST_SETTINGS_FILE"));
        store->setLockWaitLimit(
            std::chrono::milliseconds(qEnvironmentVariableIntValue("QUILLMAR_TEST_LOCK_WAIT_MS")));
        options.preferenceStore = store;
    }
    options.supportCommandRunner = [](const QString&, const QStringList&, const ToolRunLimits&) {
        return ToolRunResult::exited(0);
    };
    // A stop, and an end, that wait as long as a hang: the tests then choose
    // when they end, by a signal.
    if (qEnvironmentVariableIsSet("QUILLMAR_TEST_STOP_WAITS")) {
        platform::ChildProcess::setGracePeriod(std::chrono::milliseconds(600000));
        platform::EndDeadline::setBound(std::chrono::milliseconds(600000));
    }
    if (qEnvironmentVariableIsSet("QUILLMAR_TEST_STUCK_WORKER"))
        holdAWorkerInABlockingCall(scratch);
    if (qEnvironmentVariableIsSet("QUILLMAR_TEST_STUCK_IMPORT"))
        options.importerFactory = importerHeldInARead(scratch);
    std::optional<User> user;
    std::optional<LoadWatcher> watcher;
    std::optional<SheetReader> sheetReader;
    const QString action = QString::fromLocal8Bit(argv[2]);
    if (action == QLatin1String("read-sheet"))
        sheetReader.emplace(scratch);
    else if (action == QLatin1String("note-stages"))
        watcher.emplace(scratch, QString());
    else if (action.startsWith(QLatin1String("quit-at-")))
        watcher.emplace(scratch, action.mid(8));
    else if (action != QLatin1String("none"))
        user.emplace(action, scratch);
    return runApplication(QApplication::arguments().mid(3), std::move(options));
}

// A picture subtitle whose OCR cannot read its language data, or whose
// pictures ffmpeg cannot take, opened in a document window with the real
// tools and the support folder unpacked from the generated archive: the
// window says why, in the failing tool's own words, and where to act.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <functional>

#include "AppFixture.h"
#include "PgsFixture.h"
#include "app/DocumentWindow.h"
#include "app/SCMainWindowController.h"
#include "document/SCSubtitle.h"
#include "document/SCSubtitleLine.h"
#include "editor/SCMainViewController.h"
#include "editor/SubtitleLinesTableModel.h"
#include "imagesubs/SCImageSubImporter.h"
#include "support/FileListing.h"
#include "support/SmallFileSystem.h"

namespace {

const QByteArray kNoFfmpeg =
    "ffmpeg: error while loading shared libraries: libavdevice.so.59: cannot open shared "
    "object file: No such file or directory";

class OcrFailure : public AppFixture {
  protected:
    void adjustOptions(AppDelegate::Options& options) override {
        options.supportCommandRunner = {};  // the real unpacking
        options.importerFactory = SCImageSubImporter::factory();
    }
    void SetUp() override {
        AppFixture::SetUp();
        const QString resources = QStringLiteral(QUILLMAR_RESOURCES);
        appPaths->set({.bundleFolder = path("app/bin"),
                       .resourcesFolder = resources,
                       .userDataFolder = path("data")});
        delegate->appPreferences()->setToolsLocationURL(QUrl::fromLocalFile(resources));
        startDelegate();
    }
    struct Damage {
        const char* name;
        std::function<void()> damage;
    };
    QString languageData() const { return path("data/Borvane/tesseract304/tessdata"); }
    void damageEnglish() const {
        QFile file(languageData() + "/eng.traineddata");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(1000));
    }
    // The carried mkvmerge, and an ffmpeg that cannot run.
    void breakFfmpeg() const {
        const QString tools = makeFolder("tools");
        ASSERT_TRUE(
            QFile::link(QStringLiteral(QUILLMAR_RESOURCES) + "/mkvtoolnix", tools + "/mkvtoolnix"));
        writeScript("tools/ffmpeg/ffmpeg", "echo '" + kNoFfmpeg + "' >&2; exit 127");
        delegate->appPreferences()->setToolsLocationURL(QUrl::fromLocalFile(tools));
    }
    // The real engine behind a stand-in that spoils what it printed for the
    // lines whose text matches `lines`.
    void spoilEngine(const QByteArray& lines, const QByteArray& spoil) const {
        const QString folder = delegate->appPreferences()->ocrSupportFolder();
        const QString engine = folder + "/tesseract";
        ASSERT_TRUE(QFile::rename(engine, engine + ".real"));
        writeScript(QDir(path(".")).relativeFilePath(engine),
                    "text=\"$0.$$.text\"\n\"$0.real\" \"$@\" > \"$text\" || exit $?\n"
                    "if grep -Eq '" +
                        lines + "' \"$text\"; then\nrm -f \"$text\"\n" + spoil +
                        "\nfi\ncat \"$text\"\nrm -f \"$text\"\nexit 0");
    }
    // The engine says that its disk is full on two lines of three.
    void fillDiskOnTwoLines() const {
        spoilEngine("FOXTROT|Last", "echo 'write error: No space left on device' >&2; exit 1");
    }
    QString threeLineFilm() const {
        return writeFile("Three.sup", imagesubfixtures::makePgs({{"Hello World", 1.0, 3.0},
                                                                 {"FOXTROT LINE 114", 4.0, 5.0},
                                                                 {"Last line five", 6.0, 7.0}}));
    }
    QString twoLineFilm() const {
        return writeFile("Film.sup", imagesubfixtures::makePgs(
                                         {{"Hello World", 1.0, 3.0}, {"Again", 4.0, 5.0}}));
    }
};

TEST_F(OcrFailure, TheWindowSaysWhyNoLineCouldBeRead) {
    const QString english = languageData() + "/eng.traineddata";
    ASSERT_TRUE(QFileInfo::exists(english));
    const QString film = twoLineFilm();
    const Damage cases[] = {
        {"damaged", [this] { damageEnglish(); }},
        {"emptied",
         [this] {
             const QString data = languageData();
             for (const QString& name : QDir(data).entryList(QDir::Files))
                 ASSERT_TRUE(QFile::remove(data + "/" + name));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        open(film);
        const auto answered = answerBox("OK");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
        EXPECT_TRUE(answered->informativeText.startsWith(
            "The OCR engine could not read any line:\n\nError opening data file " + english))
            << answered->informativeText.toStdString();
        EXPECT_TRUE(answered->informativeText.contains("Failed loading language 'eng'"))
            << answered->informativeText.toStdString();
        // Not the engine's advice, which a desktop user cannot follow, but
        // where to act instead.
        EXPECT_FALSE(answered->informativeText.contains("TESSDATA_PREFIX"))
            << answered->informativeText.toStdString();
        EXPECT_TRUE(answered->informativeText.endsWith(
            "\n\nAdd or reinstall the language under Quillmar \u203A Preferences\u2026 "
            "(Language)."))
            << answered->informativeText.toStdString();
        ASSERT_TRUE(
            testsupport::spinUntil([&] { return delegate->openWindowControllers().isEmpty(); }));
        collect();
        EXPECT_EQ(testsupport::filesBelow(path("tmp"), "^(croppedPng|tempVideoForSubURL)\\."),
                  QStringList());
    }
}

// An engine that cannot run is named in the support folder where the user
// finds it, also when that folder could not be made and the resources stood
// in: not a path among the resources, and not the advice to reinstall a
// language, which cannot help.
TEST_F(OcrFailure, AMissingEngineNamesTheSupportFolder) {
    const QString engine = path("data/Borvane/tesseract304");
    const QString film = twoLineFilm();
    const struct {
        const char* name;
        std::function<void()> damage;
        QString words;
    } cases[] = {
        {"removed", [&] { ASSERT_TRUE(QFile::remove(engine + "/tesseract")); },
         "tesseract is missing from the OCR support folder \"" + engine + "\"."},
        {"emptied",
         [&] {
             QFile program(engine + "/tesseract");
             ASSERT_TRUE(program.open(QIODevice::WriteOnly));
             program.setPermissions(program.permissions() | QFile::ExeOwner);
         },
         "tesseract in the OCR support folder \"" + engine + "\" could not be started."},
        {"support folder not made",
         [&] {
             writeFile("blocked", "a file where the data folder should be");
             appPaths->set({.bundleFolder = path("app/bin"),
                            .resourcesFolder = QStringLiteral(QUILLMAR_RESOURCES),
                            .userDataFolder = path("blocked/data")});
             delegate->appPreferences()->initializeApplicationSupportFolder();
         },
         "The OCR support folder \"" + path("blocked/data/Borvane/tesseract304") +
             "\" could not be created: Not a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        open(film);
        const auto answered = answerBox("OK");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
        EXPECT_EQ(answered->informativeText,
                  "The OCR engine could not be started:\n\n" + c.words +
                      "\n\nQuillmar sets up this folder when it starts and puts back what is "
                      "missing from it: quit Quillmar and start it again (first remove a damaged "
                      "part from the folder).");
        EXPECT_FALSE(answered->informativeText.contains(QStringLiteral(QUILLMAR_RESOURCES)));
        ASSERT_TRUE(
            testsupport::spinUntil([&] { return delegate->openWindowControllers().isEmpty(); }));
        collect();
    }
}

// When ffmpeg took no picture, the window names it, in its own words.
TEST_F(OcrFailure, TheWindowSaysWhenNoPictureCouldBeTaken) {
    breakFfmpeg();
    open(twoLineFilm());
    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
    EXPECT_EQ(answered->informativeText,
              "ffmpeg could not take the picture of any line:\n\n" + kNoFfmpeg);
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return delegate->openWindowControllers().isEmpty(); }));
}

// Lines whose text the engine could not bring back whole, the temporary
// disk full: the window keeps the lines it read, says once which lines have
// no text and why, and marks them in the table.
TEST_F(OcrFailure, LinesThatCouldNotBeReadAreToldOnceAndMarked) {
    fillDiskOnTwoLines();
    SCMainWindowController* controller = open(threeLineFilm());
    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Quillmar Could Not Read Every Line");
    EXPECT_EQ(answered->informativeText,
              "OCR failed on 2 of 3 lines: lines 2 and 3, which have no text.\n\n"
              "The temporary folder \"" +
                  scratch.path() + "\" is full: tesseract's text could not be written in \"" +
                  path("tmp") +
                  "\".\n\n"
                  "Make room on that disk and open the file again.");
    ASSERT_TRUE(waitForLines(controller, 3));
    testsupport::drainMainQueue();
    EXPECT_EQ(shownBoxes(), QList<QMessageBox*>());
    ASSERT_EQ(delegate->openWindowControllers().size(), 1);

    QTableView* table = controller->currentViewController()->subtitleTable();
    const auto cell = [&](int row, int role) {
        return table->model()->index(row, SubtitleLinesTableModel::dialogColumn).data(role);
    };
    EXPECT_EQ(cell(0, Qt::DisplayRole).toString().simplified(), "Hello World");
    EXPECT_EQ(cell(0, Qt::ToolTipRole), QVariant());
    for (const int row : {1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(cell(row, Qt::DisplayRole), "Not read by the OCR");
        EXPECT_EQ(cell(row, Qt::EditRole), "");
        EXPECT_TRUE(cell(row, Qt::ToolTipRole).toString().contains(" is full: "));
    }
}

// An export of lines the OCR could not read first says how many go out
// without text, once for each press of Export: Cancel writes nothing, OK
// writes them as empty cues. A line given a text, or left out of the
// export, is no longer counted.
TEST_F(OcrFailure, AnExportOfLinesNotReadSaysHowManyHaveNoText) {
    fillDiskOnTwoLines();
    SCMainWindowController* controller = open(threeLineFilm());
    ASSERT_TRUE(answerBox("OK"));  // the import's own sheet
    ASSERT_TRUE(waitForLines(controller, 3));
    testsupport::drainMainQueue();
    auto* exportButton = controller->window()->findChild<QPushButton*>("exportButton");
    ASSERT_TRUE(exportButton);
    const QString target = path("Three.export.srt");
    const auto asked = [&](const QString& answer) {
        QTest::mouseClick(exportButton, Qt::LeftButton);
        return answerBox(answer);
    };

    const auto cancelled = asked("Cancel");
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->text, "Not Every Line Was Read by the OCR");
    EXPECT_EQ(cancelled->informativeText,
              "2 lines were not read by the OCR and will be exported without text. They are "
              "marked \"Not read by the OCR\" in the table.");
    EXPECT_EQ(cancelled->buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(cancelled->modality, Qt::WindowModal);
    drain();
    EXPECT_TRUE(panels->savePanels.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));

    panels->saveAnswers.push_back(target);
    ASSERT_TRUE(asked("OK"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return QFileInfo::exists(target); }));
    EXPECT_EQ(panels->savePanels.size(), 1);
    EXPECT_EQ(shownBoxes(), QList<QMessageBox*>());
    // Three cues, two of them without text.
    const QByteArray written = readFile(target);
    EXPECT_EQ(written.count(" --> "), 3);
    EXPECT_TRUE(written.contains("Hello World"));
    EXPECT_FALSE(written.contains("FOXTROT") || written.contains("Last")) << written.toStdString();

    typeIntoDialogCell(controller, 1, "Foxtrot");
    panels->saveAnswers.push_back(target);
    const auto one = asked("OK");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->informativeText,
              "1 line was not read by the OCR and will be exported without text. They are marked "
              "\"Not read by the OCR\" in the table.");
    ASSERT_TRUE(testsupport::spinUntil([&] { return panels->savePanels.size() == 2; }));
    EXPECT_TRUE(readFile(target).contains("Foxtrot"));

    // Left out of the export: nothing to say.
    controller->windowSubtitle()->subtitleLinesArray()[2]->setIsExcluded(true);
    panels->saveAnswers.push_back(target);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_EQ(panels->savePanels.size(), 3);
    EXPECT_EQ(shownBoxes(), QList<QMessageBox*>());
}

// A temporary disk without room for the import's first file, the Matroska
// file that mkvmerge writes: the sheet names the full disk, the folder the
// user set and the private folder inside it, not a file that is no
// subtitle. With room again, the file opens.
TEST_F(OcrFailure, ATemporaryDiskTooFullForTheFirstFileIsNamed) {
    const QString folder = makeFolder("small");
    testsupport::SmallFileSystem disk(folder, 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.error().toStdString();
    const QString privateFolder = makeFolder("small/quillmar");
    temporaryFolder->set(privateFolder);
    ASSERT_TRUE(disk.fill());
    const QString film = twoLineFilm();
    open(film);
    const auto answered = answerBox("OK");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text, "Quillmar Can Not Open This File");
    EXPECT_EQ(answered->informativeText,
              "The temporary folder \"" + folder +
                  "\" is full: mkvmerge's Matroska file could not be written in \"" +
                  privateFolder + "\".\n\nMake room on that disk and open the file again.");
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return delegate->openWindowControllers().isEmpty(); }));
    collect();

    ASSERT_TRUE(QFile::remove(folder + "/filler"));
    SCMainWindowController* controller = open(film);
    EXPECT_TRUE(waitForLines(controller, 2));
    testsupport::drainMainQueue();
    EXPECT_EQ(shownBoxes(), QList<QMessageBox*>());
}

// On demand only: QUILLMAR_SCREENSHOTS names a folder, and the run is meant
// for a real display with a window manager (scripts/with-display.sh,
// openbox, QT_QPA_PLATFORM=xcb). Saves the screen with each sheet on it.
TEST_F(OcrFailure, SheetPictures) {
    const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set QUILLMAR_SCREENSHOTS to a folder";
    QDir().mkpath(folder);
    const QString film = twoLineFilm();
    const Damage cases[] = {
        {"ocr-failure", [this] { damageEnglish(); }},
        {"grab-failure", [this] { breakFfmpeg(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        open(film);
        ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
        testsupport::drainMainQueue(500);
        EXPECT_TRUE(
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + c.name + ".png"));
        ASSERT_TRUE(answerBox("OK"));
        ASSERT_TRUE(
            testsupport::spinUntil([&] { return delegate->openWindowControllers().isEmpty(); }));
    }
    // Lines not read on a full disk, with a support folder set up afresh:
    // the sheet, then the window's table.
    appPaths->set({.bundleFolder = path("app/bin"),
                   .resourcesFolder = QStringLiteral(QUILLMAR_RESOURCES),
                   .userDataFolder = path("data2")});
    delegate->appPreferences()->initializeApplicationSupportFolder();
    delegate->appPreferences()->setToolsLocationURL(
        QUrl::fromLocalFile(QStringLiteral(QUILLMAR_RESOURCES)));
    fillDiskOnTwoLines();
    SCMainWindowController* controller = open(threeLineFilm());
    ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/unread-lines.png"));
    ASSERT_TRUE(answerBox("OK"));
    ASSERT_TRUE(waitForLines(controller, 3));
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/unread-lines-table.png"));
    // Export asks about the lines without text.
    QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                      Qt::LeftButton);
    ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/export-unread-lines.png"));
    ASSERT_TRUE(answerBox("Cancel"));
    // The close asks, as the OCR's text was never exported.
    answerDuring("OK", [&] { controller->documentWindow()->close(); });
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return delegate->openWindowControllers().isEmpty(); }));
    // A temporary disk too full for the Matroska file.
    testsupport::SmallFileSystem disk(makeFolder("small"), 256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.error().toStdString();
    temporaryFolder->set(makeFolder("small/quillmar"));
    ASSERT_TRUE(disk.fill());
    open(film);
    ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
    testsupport::drainMainQueue(500);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/full-disk.png"));
    ASSERT_TRUE(answerBox("OK"));
}

}  // namespace

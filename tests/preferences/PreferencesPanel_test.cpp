/*
 * Tests the preferences panel's controller and window, built by PreferencesFixture: named property
 * access through setValueForKey and valueForKey, saving back into the stored panel dictionary,
 * where the window is placed when opened, Escape and Cancel discarding edits, and OK applying and
 * saving. Most tests drive real widgets found by object name with QTest key and button clicks,
 * then wait for the save with saveEnded or spinUntil. Failed writes of the settings file or the
 * OCR exclusions file are produced by breaking the folder layout, by replacing the write and sync
 * calls through ScopedFileWrites, or by mounting a small tmpfs where that is allowed. Each failure
 * is then checked on a window-modal sheet while the new values stay in use.
 */
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <functional>

#include "PreferencesFixture.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "support/EventLoop.h"
#include "support/SmallFileSystem.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

class PreferencesPanel : public PreferencesFixture {
  protected:
    // Finds a child widget of the preferences window by object name. A missing name records a
    // failure that carries the name, but the test goes on and the call returns nullptr.
    template <typename T>
    T* control(const char* name) {
        T* found = controller->window()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads the saved panel dictionary straight from the preference store. An invalid QVariant
    // means nothing has been saved yet, which is how the Escape and Cancel tests prove that no
    // save took place.
    QVariant stored() const {
        return preferences->preferenceDefaults()->value("preferencePanelDictionary");
    }
};

TEST_F(PreferencesPanel, InitialValuesAndNamedAccess) {
    EXPECT_EQ(controller->userTesseractLanguage(), "");
    EXPECT_TRUE(controller->usereTesseractLanguageList().isEmpty());
    EXPECT_EQ(controller->importEncoding(), "UTF8");
    EXPECT_EQ(controller->exportEncoding(), "UTF8");
    EXPECT_TRUE(controller->showToolTipsFlag());
    EXPECT_FALSE(controller->isDownloadingLang());
    EXPECT_FALSE(controller->isDownloadingAvailableLang());
    EXPECT_EQ(controller->languagePopoverLabel(),
              "Select the language data to download from the Borvane website.");
    // The encoding list is fixed at 141 names, with "ANSEL" first.
    EXPECT_EQ(controller->encodingNamesList().size(), 141);
    EXPECT_EQ(controller->encodingNamesList().first(), "ANSEL");
    EXPECT_NE(controller->tesseractDownloader(), nullptr);

    // Rows for one key run in order, so a rejected set is checked against what the earlier
    // accepted row left. For example, harnwickPath set to 3 is refused and still reads "/opt/h". A
    // null QVariant is accepted and reads back as an empty string or an empty list, depending on
    // the property's type.
    const struct {
        const char* key;
        QVariant value;
        bool accepted;
        QVariant readBack;
    } cases[] = {
        {"harnwickPath", QVariant(), true, QString("")},
        {"harnwickPath", QString("/opt/h"), true, QString("/opt/h")},
        {"harnwickPath", 3, false, QString("/opt/h")},
        {"usereTesseractLanguageList", QVariant(), true, QStringList()},
        {"usereTesseractLanguageList", QVariantList{"a", "b"}, true, QStringList{"a", "b"}},
        {"usereTesseractLanguageList", QVariantList{"a", 1}, false, QStringList{"a", "b"}},
        {"showToolTipsFlag", false, true, false},
        {"showToolTipsFlag", QString("true"), false, false},
        {"tesseractLanguagesList", QVariant(), true, QVariant()},
        {"tesseractLanguagesList", QStringList{"eng"}, true, QStringList{"eng"}},
        {"tesseractLanguagesDictionaryArray", QVariantMap{{"eng", QStringList{"eng.x"}}}, true,
         QVariantMap{{"eng", QStringList{"eng.x"}}}},
        {"tesseractLanguagesDictionaryArray", QVariantMap{{"eng", 1}}, false,
         QVariantMap{{"eng", QStringList{"eng.x"}}}},
        {"encodingNamesList", QStringList{}, false, QVariant()},
        {"noSuchProperty", QString("x"), false, QVariant()},
        {"objectName", QString("x"), false, QVariant()},
        {"languageListPopover", QVariant::fromValue<QObject*>(nullptr), true,
         QVariant::fromValue<QObject*>(nullptr)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controller->setValueForKey(c.key, c.value), c.accepted) << c.key;
        // An invalid readBack means the value is not checked, as for a null
        // tesseractLanguagesList, a read-only list, an unknown key and objectName.
        if (c.readBack.isValid()) {
            EXPECT_EQ(controller->valueForKey(c.key), c.readBack) << c.key;
        }
    }
    // An unknown key reads back invalid, and the read-only encoding list can still be read in
    // full.
    EXPECT_FALSE(controller->valueForKey("noSuchProperty").isValid());
    EXPECT_EQ(controller->valueForKey("encodingNamesList").toStringList().size(), 141);
    // The popover property takes a null QObject* but refuses a string.
    EXPECT_FALSE(controller->setValueForKey("languageListPopover", QString("x")));
}

TEST_F(PreferencesPanel, SavingKeepsExactlyTheDictionarysKeys) {
    setPanelEntry("harnwickPath", QString("/opt/harnwick"));
    setPanelEntry("somebodyElses", 7);
    controller->loadPropertiesFromPreferences();
    EXPECT_EQ(controller->harnwickPath(), "/opt/harnwick");

    controller->setValueForKey("lodestraPath", QVariant());
    controller->setTessExclusionString("|");
    controller->savePropertiesToPreferences();

    const QVariantMap saved = stored().toMap();
    // QMap keeps its keys sorted, so these lists can be compared in order.
    EXPECT_EQ(saved.keys(), panel().keys());
    EXPECT_EQ(saved.keys(), (QStringList{"exportEncoding", "harnwickPath", "importEncoding",
                                         "lodestraPath", "pellimorPath", "showToolTipsFlag",
                                         "somebodyElses", "userTesseractLanguage"}));
    EXPECT_EQ(saved.value("somebodyElses"), 7);
    EXPECT_EQ(saved.value("lodestraPath"), QString(""));
    EXPECT_EQ(saved.value("harnwickPath"), "/opt/harnwick");
}

// This and the next run also where no window manager frames a window
// ("Unframed." in ctest): there the first placing is never done again.
TEST_F(PreferencesPanel, ReopenedWhereItWasLeft) {
    QWidget document;
    document.setGeometry(100, 80, 640, 480);
    document.show();
    QWidget* key = &document;
    // The lambda captures key by reference, so each later reassignment of key changes what the
    // controller sees as the key window.
    controller->setKeyWindowQuery([&] { return key; });

    // The first opening: over the document window, centred across it, its
    // top 25 below the document's top.
    openWindow();
    PreferencesWindow* panel = controller->window();
    // Placement can be finished by queued events, so they are drained before the frame is read.
    testsupport::drainMainQueue();
    const QRect first = panel->frameGeometry();
    EXPECT_EQ(first.top(), document.frameGeometry().top() + 25);
    EXPECT_EQ(first.center().x(), document.frameGeometry().center().x());

    // Again while it is the key window itself, then after Escape closed it:
    // it does not creep down the screen.
    key = panel;
    openWindow();
    EXPECT_EQ(panel->frameGeometry(), first);
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_FALSE(panel->isVisible());
    key = &document;
    openWindow();
    EXPECT_EQ(panel->frameGeometry(), first);

    // Moved by the user and closed: the next opening finds it there.
    panel->move(20, 30);
    const QRect moved = panel->frameGeometry();
    QTest::keyClick(panel, Qt::Key_Escape);
    openWindow();
    EXPECT_EQ(panel->frameGeometry(), moved);
}

// Each case makes a new controller, so each opening is a first opening. The expected top-left is
// computed from the frame's actual size, because the size depends on the style.
TEST_F(PreferencesPanel, FirstOpeningLiesInsideTheScreen) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget document;
    const struct {
        const char* name;
        QRect key;  // empty: no key window
        // Where the window's frame is, from its size.
        std::function<QPoint(QSize)> expected;
    } cases[] = {
        {"no key window", QRect(),
         [&](QSize size) {
             // With no key window, the frame is centred in the available area. For example,
             // 600x400 inside 1920x1050 gives an offset of (660, 325).
             return available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                                 (available.height() - size.height()) / 2);
         }},
        {"a key window low on the screen", QRect(60, available.bottom() - 100, 640, 480),
         [&](QSize size) {
             const QRect key = document.frameGeometry();
             // A QRect's bottom is top plus height minus 1. This value therefore puts the frame's
             // last row on the available area's last row, pulled up from the usual 25 below the
             // key window's top.
             return QPoint(key.x() + (key.width() - size.width()) / 2,
                           available.bottom() + 1 - size.height());
         }},
        {"a key window off the right edge", QRect(available.right() - 50, 40, 640, 480),
         [&](QSize size) {
             // The frame is pulled left until its right edge meets the available area's right
             // edge. It stays 25 below the key window's top.
             return QPoint(available.right() + 1 - size.width(),
                           document.frameGeometry().top() + 25);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeController();
        if (!c.key.isEmpty()) document.setGeometry(c.key);
        // The document's visibility doubles as the flag the key-window query reads.
        document.setVisible(!c.key.isEmpty());
        controller->setKeyWindowQuery(
            [&document] { return document.isVisible() ? &document : nullptr; });

        openWindow();
        testsupport::drainMainQueue();

        const QRect frame = controller->window()->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y();
        EXPECT_EQ(frame.topLeft(), c.expected(frame.size()));
    }

    // The first placing over a key window, a wider and a narrower one.
    EXPECT_EQ(PreferencesWindow::placement(QRect(0, 0, 101, 50), QRect(7, 7, 100, 50)),
              QPoint(0, 25));
    EXPECT_EQ(PreferencesWindow::placement(QRect(10, 0, 100, 50), QRect(7, 7, 103, 50)),
              QPoint(8, 25));
}

TEST_F(PreferencesPanel, EscapeIsCancel) {
    setPanelEntry("lodestraPath", QString("/opt/lodestra"));
    openWindow();
    QLineEdit* field = control<QLineEdit>("lodestraPathField");
    field->setFocus();
    QTest::keyClicks(field, "/more");
    // Typing changes the controller's property at once. The panel dictionary keeps the old value
    // until OK.
    ASSERT_EQ(controller->lodestraPath(), "/opt/lodestra/more");

    // Typed while the field is being edited, as a user does.
    QTest::keyClick(field, Qt::Key_Escape);

    // Escape closes the window, the panel keeps the old path, nothing is stored and no exclusions
    // file is written.
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(panel().value("lodestraPath"), "/opt/lodestra");
    EXPECT_FALSE(stored().isValid());
    EXPECT_EQ(exclusionsFile(), "<missing>");
}

TEST_F(PreferencesPanel, OpeningFillsTheControlsFromThePanel) {
    setPanelEntry("pellimorPath", QString("/opt/P\u00E9llimor one/app"));
    setPanelEntry("importEncoding", QString("WindowsLatin1"));
    setPanelEntry("exportEncoding", QString("Klingon"));
    setPanelEntry("showToolTipsFlag", false);
    writeTessdata("deu.traineddata");
    writeTessdata("eng.traineddata");
    writeTessdata("configs/exclusions", "tessedit_char_blacklist |");

    openWindow();

    EXPECT_EQ(control<QLineEdit>("pellimorPathField")->text(), "/opt/P\u00E9llimor one/app");
    EXPECT_EQ(control<QComboBox>("importEncodingPopUp")->currentText(), "WindowsLatin1");
    // An encoding missing from the list leaves the pop-up with nothing selected.
    EXPECT_EQ(control<QComboBox>("exportEncodingPopUp")->currentIndex(), -1);
    EXPECT_FALSE(control<QCheckBox>("toolTipsCheckBox")->isChecked());
    auto* languages = control<QComboBox>("tesseractLanguagePopUp");
    // The language pop-up lists one entry per .traineddata file, so two here.
    EXPECT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->currentText(), "eng");
    EXPECT_EQ(control<QLineEdit>("tessExclusionField")->text(), "|");

    // An unknown stored encoding goes back as it was.
    control<QPushButton>("okPreferencesButton")->click();
    ASSERT_TRUE(saveEnded());
    // OK without touching the export pop-up saves the unknown encoding unchanged.
    EXPECT_EQ(stored().toMap().value("exportEncoding"), "Klingon");

    // A choice in a pop-up sets the property.
    openWindow();
    auto* exports = control<QComboBox>("exportEncodingPopUp");
    // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so
    // the test emits it to act like a user's choice.
    exports->setCurrentIndex(exports->findText("UTF16LE"));
    emit exports->activated(exports->currentIndex());
    EXPECT_EQ(controller->exportEncoding(), "UTF16LE");
}

TEST_F(PreferencesPanel, OKWhileTypingWritesWhatWasTyped) {
    openWindow();
    QLineEdit* field = control<QLineEdit>("tessExclusionField");
    field->setFocus();
    // Text still in the field being edited when OK is pressed is what gets written.
    QTest::keyClicks(field, "|l\u00A9");
    QTest::keyClicks(control<QLineEdit>("harnwickPathField"), "/opt/h a");

    control<QPushButton>("okPreferencesButton")->click();
    ASSERT_TRUE(saveEnded());

    // The "©" appears as its UTF-8 bytes C2 A9.
    EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist |l\xC2\xA9");
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(stored().toMap().value("harnwickPath"), "/opt/h a");
    EXPECT_EQ(panel().value("harnwickPath"), "/opt/h a");
}

// An exclusions file that cannot be written keeps nothing else from being
// applied and saved: a sheet on the window names the file and the system's
// reason and says that the new list applies until Quillmar quits, the window
// closes once it is answered, the old file stays as it was, and the OCR is
// given the new list. Stand-ins for a folder that cannot be written (root
// writes past permission bits): the "configs" folder left out by a start on
// a full disk, a file in its place, and writes that fail as a disk filling
// or a read-only one does.
TEST_F(PreferencesPanel, ExclusionsThatCannotBeSavedStillApply) {
    const QString file = tessdata() + "/configs/exclusions";
    // 2500 copies of "©" take 5000 bytes in UTF-8, more than the 4096 passed to diskFullAfter, so
    // the write fails partway through.
    const QString longList = QString(2500, u'\u00A9');
    const struct {
        const char* name;
        std::function<void()> breakIt;
        platform::FileWrites::Overrides writes;
        QString typed;
        QString reason;
    } cases[] = {
        {"the configs folder missing",
         [&] { QDir(tessdata() + "/configs").removeRecursively(); },
         {},
         "|l",
         "No such file or directory"},
        {"a file in the folder's place",
         [&] {
             QDir(tessdata() + "/configs").removeRecursively();
             writeTessdata("configs", "in the way");
         },
         {},
         "|l",
         "Not a directory"},
        {"a disk that fills during the write", [] {}, testsupport::diskFullAfter(4096), longList,
         "No space left on device"},
        {"a read-only disk",
         [] {},
         {.write = [](int, const void*, size_t) -> ssize_t {
             errno = EROFS;
             return -1;
         }},
         "|l",
         "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean tessdata holding one language. It also clears any list
        // left unsaved by the previous case, then writes the old file before breaking anything.
        startOver({"eng.traineddata"});
        preferences->setUnsavedOcrExclusions(std::nullopt);
        writeTessdata("configs/exclusions", "tessedit_char_blacklist ~");
        c.breakIt();
        const QByteArray before = exclusionsFile();
        openWindow();
        auto* exports = control<QComboBox>("exportEncodingPopUp");
        exports->setCurrentIndex(exports->findText("WindowsLatin1"));
        emit exports->activated(exports->currentIndex());
        QLineEdit* field = control<QLineEdit>("tessExclusionField");
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        // The replaced writes hold only for the rest of this iteration, which covers the OK click
        // and its save.
        testsupport::ScopedFileWrites writes(c.writes);

        control<QPushButton>("okPreferencesButton")->click();
        ASSERT_TRUE(saveEnded());

        QMessageBox* sheet = shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(), "Quillmar Could Not Save the OCR Exclusions");
        EXPECT_EQ(sheet->informativeText(),
                  "\"" + file + "\" could not be written: " + c.reason +
                      ". The new list of excluded characters applies until Quillmar quits.");
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(controller->window()->isVisible());
        // The other values are in use and saved already.
        EXPECT_EQ(panel().value("exportEncoding"), "WindowsLatin1");
        EXPECT_EQ(stored().toMap().value("exportEncoding"), "WindowsLatin1");
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
        EXPECT_EQ(exclusionsFile(), before);
        EXPECT_EQ(preferences->unsavedOcrExclusions(), c.typed);
        // The window shows the list in use.
        openWindow();
        EXPECT_EQ(control<QLineEdit>("tessExclusionField")->text(), c.typed);
        control<QPushButton>("cancelPreferencesButton")->click();
    }

    // Once the file can be written, it holds the list, and the OCR reads it.
    QDir(tessdata() + "/configs").removeRecursively();
    QDir().mkpath(tessdata() + "/configs");
    // No text is typed here. OK writes the list still held as unsaved, "|l" from the last case,
    // and then clears it.
    openWindow();
    control<QPushButton>("okPreferencesButton")->click();
    ASSERT_TRUE(saveEnded());
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist |l");
    EXPECT_EQ(preferences->unsavedOcrExclusions(), std::nullopt);
}

// An exclusions file that is a link to a file yet to be made (kept with the
// user's other settings elsewhere) is written through: the file appears
// where the link leads, the link stays, and the folder that holds the new
// file reaches the disk after it.
TEST_F(PreferencesPanel, ExclusionsAreWrittenThroughALinkToAMissingFile) {
    startOver({"eng.traineddata"});
    QDir().mkpath(path("dotfiles"));
    const QString link = tessdata() + "/configs/exclusions";
    QFile::remove(link);
    // The link points into a folder where the target file does not exist yet.
    ASSERT_TRUE(QFile::link(path("dotfiles/exclusions"), link));
    openWindow();
    QLineEdit* field = control<QLineEdit>("tessExclusionField");
    field->selectAll();
    QTest::keyClicks(field, "|l");
    // What each folder synced held then.
    QStringList foldersSynced;
    {
        // For each descriptor that is fsynced, its path is found through /proc/self/fd. If it is a
        // folder, the files it holds at that moment are recorded, and then the real fsync runs.
        testsupport::ScopedFileWrites writes({.sync = [&](int fd) {
            const QFileInfo opened("/proc/self/fd/" + QString::number(fd));
            if (QFileInfo(opened.symLinkTarget()).isDir())
                foldersSynced.append(opened.symLinkTarget() + ": " +
                                     QDir(opened.symLinkTarget()).entryList(QDir::Files).join(','));
            return ::fsync(fd);
        }});
        control<QPushButton>("okPreferencesButton")->click();
        ASSERT_TRUE(saveEnded());
    }
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(controller->window()->findChild<QMessageBox*>(), nullptr);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist |l");
    // Only the link target's folder is synced, and it already lists the new file. So the folder
    // sync comes after the file is in place, and the folder that holds the link is not synced.
    EXPECT_EQ(foldersSynced, QStringList{path("dotfiles") + ": exclusions"});
    EXPECT_EQ(preferences->unsavedOcrExclusions(), std::nullopt);
}

// Preferences that cannot be written out: a sheet on the window names the
// file and the system's reason and says that the new values apply until
// Quillmar quits; the old file stays as it was, and the values are in use.
class PreferencesNotSaved : public PreferencesPanel {
  protected:
    // Replaces the preference store with one backed by the given settings file, and keeps the path
    // for the expected message and for byte checks.
    void useSettingsFile(const QString& file) {
        settingsFile = file;
        preferences->setPreferenceDefaults(std::make_shared<SettingsPreferenceStore>(file));
    }
    QByteArray settingsBytes() const {
        QFile in(settingsFile);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // Chooses the export encoding, types the exclusions if any, and
    // presses OK.
    void confirmExportEncoding(const QString& encoding, const QString& exclusions = {}) {
        openWindow();
        auto* exports = control<QComboBox>("exportEncodingPopUp");
        exports->setCurrentIndex(exports->findText(encoding));
        emit exports->activated(exports->currentIndex());
        // Typed exclusions are appended to the field's existing text, since nothing is selected
        // first.
        if (!exclusions.isEmpty())
            QTest::keyClicks(control<QLineEdit>("tessExclusionField"), exclusions);
        control<QPushButton>("okPreferencesButton")->click();
        ASSERT_TRUE(saveEnded());
    }
    // Takes the file's bytes first, so it can check that a failed save leaves them unchanged. It
    // answers the sheet with its first button, waits for the window to close, and then checks the
    // value is in use both in the panel and in the reopened pop-up.
    void expectTold(const QString& encoding, const QString& reason) {
        const QByteArray before = settingsBytes();
        confirmExportEncoding(encoding);
        QMessageBox* sheet = shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text(), "Quillmar Could Not Save Your Preferences");
        EXPECT_EQ(sheet->informativeText(), "\"" + settingsFile +
                                                "\" could not be written: " + reason +
                                                ". The new values apply until Quillmar quits.");
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(controller->window()->isVisible());
        sheet->buttons().first()->click();
        EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_EQ(panel().value("exportEncoding"), encoding);
        openWindow();
        EXPECT_EQ(control<QComboBox>("exportEncodingPopUp")->currentText(), encoding);
        control<QPushButton>("cancelPreferencesButton")->click();
    }
    QString settingsFile;
};

TEST_F(PreferencesNotSaved, WhereItsFolderCannotBeMade) {
    // A plain file at "config" makes the "Borvane" folder under it impossible to create, hence
    // "Not a directory".
    writeFile(path("config"), "a file where the settings folder should be");
    useSettingsFile(path("config/Borvane/Quillmar.conf"));
    expectTold("UTF16LE", "Not a directory");
}

TEST_F(PreferencesNotSaved, WhereAFolderStandsInTheFilesPlace) {
    // A folder at the settings file's path gives "Is a directory".
    QDir().mkpath(path("config/Quillmar.conf"));
    useSettingsFile(path("config/Quillmar.conf"));
    expectTold("UTF16LE", "Is a directory");
}

// A real full and a real read-only disk, where mounting one is allowed.
TEST_F(PreferencesNotSaved, OnAFullOrReadOnlyDisk) {
    // A 256 KiB tmpfs is mounted at "config". The test is skipped where mounting is not allowed.
    testsupport::SmallFileSystem disk(path("config"), 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();
    useSettingsFile(path("config/Quillmar.conf"));
    // A first save that succeeds shows the mounted disk works before it is filled.
    confirmExportEncoding("MacRoman");
    ASSERT_FALSE(controller->window()->isVisible());
    ASSERT_TRUE(settingsBytes().contains("preferencePanelDictionary"));

    ASSERT_TRUE(disk.fill());
    expectTold("UTF16LE", "No space left on device");
    // The disk is made read-only after being filled, so the second failure is reported as
    // read-only, not as full.
    ASSERT_TRUE(disk.makeReadOnly());
    expectTold("WindowsLatin1", "Read-only file system");
}

// Neither file can be written: one sheet tells both.
TEST_F(PreferencesNotSaved, TogetherWithTheExclusions) {
    writeFile(path("config"), "a file where the settings folder should be");
    useSettingsFile(path("config/Borvane/Quillmar.conf"));
    QDir(tessdata() + "/configs").removeRecursively();
    confirmExportEncoding("UTF16LE", "|l");
    QMessageBox* answered = shownSheet();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->text(), "Quillmar Could Not Save Your Preferences");
    // The settings failure comes first, and the exclusions failure is appended to the same text
    // instead of getting a second sheet.
    EXPECT_EQ(answered->informativeText(),
              "\"" + settingsFile +
                  "\" could not be written: Not a directory. The new values apply until "
                  "Quillmar quits. The OCR exclusions could not be saved either: \"" +
                  tessdata() +
                  "/configs/exclusions\" could not be written: No such file or directory. The "
                  "new list of excluded characters applies until Quillmar quits.");
    answered->buttons().first()->click();
    EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
    EXPECT_EQ(panel().value("exportEncoding"), "UTF16LE");
}

// A real full and a real read-only disk under the exclusions file, where
// mounting one is allowed.
TEST_F(PreferencesPanel, ExclusionsOnAFullOrReadOnlyDisk) {
    testsupport::SmallFileSystem disk(tessdata() + "/configs", 256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.error().toStdString();
    writeTessdata("configs/exclusions", "tessedit_char_blacklist ~");
    ASSERT_TRUE(disk.fill());
    // The same disk is first full, then also read-only. In both passes the old exclusions file
    // must survive the failed write of 3000 more characters.
    for (const bool readOnly : {false, true}) {
        if (readOnly) {
            ASSERT_TRUE(disk.makeReadOnly());
        }
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        openWindow();
        QTest::keyClicks(control<QLineEdit>("tessExclusionField"), QString(3000, u'x'));
        control<QPushButton>("okPreferencesButton")->click();
        ASSERT_TRUE(saveEnded());
        QMessageBox* sheet = shownSheet();
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->informativeText().contains(readOnly ? ": Read-only file system."
                                                               : ": No space left on device."))
            << sheet->informativeText().toStdString();
        sheet->buttons().first()->click();
        EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
        EXPECT_EQ(exclusionsFile(), "tessedit_char_blacklist ~");
    }
}

TEST_F(PreferencesPanel, CancelClosesThePopoverAndDiscardsTheEdits) {
    writeTessdata("eng.traineddata");
    setPanelEntry("lodestraPath", QString("/opt/lodestra"));
    openWindow();
    QTest::keyClicks(control<QLineEdit>("lodestraPathField"), "/more");
    EXPECT_EQ(controller->lodestraPath(), "/opt/lodestra/more");
    control<QPushButton>("removeLanguageButton")->click();
    // The popover is shown asynchronously, so the test waits for it before cancelling.
    ASSERT_TRUE(
        testsupport::spinUntil([this] { return controller->languageListPopover()->isShown(); }));

    control<QPushButton>("cancelPreferencesButton")->click();

    // Cancel hides the popover as well as the window, and discards the path edit without storing
    // anything.
    EXPECT_FALSE(controller->languageListPopover()->isShown());
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(panel().value("lodestraPath"), "/opt/lodestra");
    EXPECT_FALSE(stored().isValid());
    EXPECT_EQ(exclusionsFile(), "<missing>");

    openWindow();
    EXPECT_TRUE(controller->window()->isVisible());
    // Reopening fills the field from the panel, not from the discarded edit.
    EXPECT_EQ(control<QLineEdit>("lodestraPathField")->text(), "/opt/lodestra");
}

TEST_F(PreferencesPanel, ChoosingACompanionPath) {
    const QString chosen =
        writeFile(path("Apps and More/P\u00E9llimor.desktop"), "[Desktop Entry]");
    openWindow();
    const struct {
        const char* button;
        const char* title;
        bool accept;
        QString lodestra;
    } cases[] = {
        {"changeLodestraPathButton", "Find the Path to Lodestra:", true, chosen},
        {"changeLodestraPathButton", "Find the Path to Lodestra:", false, chosen},
        {"changeHarnwickPathButton", "Find the Path to Harnwick:", false, chosen},
    };
    for (const auto& c : cases) {
        control<QPushButton>(c.button)->click();
        auto* dialog = controller->window()->findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        // A non-native dialog is a real child widget, so it can be found and driven here.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        if (c.accept) {
            dialog->selectFile(chosen);
            // QFileDialog makes accept() protected, so it is called through the public QDialog
            // base. The virtual call still runs QFileDialog's own accept.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        testsupport::spinUntil(
            [&] { return controller->window()->findChild<QFileDialog*>() == nullptr; });
        EXPECT_EQ(controller->lodestraPath(), c.lodestra);
        EXPECT_EQ(controller->harnwickPath(), "");
        EXPECT_EQ(controller->pellimorPath(), "");
    }
    EXPECT_EQ(control<QLineEdit>("lodestraPathField")->text(), chosen);
}

}  // namespace

// A settings file that a newer Quillmar wrote, with a value of a type of its
// own in the panel dictionary (the save program plays that version, with a
// column layout as its type): what this version can read is used, what it
// cannot stays as stored, and OK says which settings were left as they are.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "SharedSettingsFixture.h"
#include "tools/SettingsFileText.h"
#include "tools/StoredDictionary.h"

namespace {

class NewerSettings : public SharedSettingsFixture {
  protected:
    // The newer version, with one of its actions on the settings file; its
    // output.
    QByteArray asNewer(const QString& action) {
        const auto newer = startOther({action, settingsFile});
        EXPECT_TRUE(endedWell(*newer));
        return newer->readAllStandardOutput();
    }

    // The panel dictionary's line in the settings file.
    QByteArray panelLine() const {
        QFile in(settingsFile);
        if (!in.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : in.readAll().split('\n'))
            if (line.startsWith("preferencePanelDictionary=")) return line;
        return {};
    }

    // Chooses the import encoding, presses OK; the sheet that follows, read
    // and answered.
    QString confirmImportEncoding(const QString& encoding) {
        choose("importEncodingPopUp", encoding);
        QTest::mouseClick(control<QPushButton>("okPreferencesButton"), Qt::LeftButton);
        EXPECT_TRUE(saveEnded());
        QMessageBox* sheet = shownSheet();
        if (!sheet) return "<no sheet>";
        const QString told = sheet->text() + "\n" + sheet->informativeText();
        QTest::keyClick(sheet, Qt::Key_Return);
        EXPECT_TRUE(testsupport::spinUntil([&] { return !controller->window()->isVisible(); }));
        return told;
    }

    QString cannotRead(const QString& names) const {
        return "Quillmar Could Not Read Some of Your Preferences\n\"" + settingsFile +
               "\" holds settings that this version of Quillmar cannot read; they are left as "
               "they are: " +
               names + ".";
    }
};

TEST_F(NewerSettings, AValueOfATypeThisVersionCannotReadStaysAsStored) {
    asNewer("--save-as-newer");
    start();
    openWindow();
    EXPECT_EQ(control<QLineEdit>("harnwickPathField")->text(), "/opt/Harnwick");
    EXPECT_EQ(control<QComboBox>("exportEncodingPopUp")->currentText(), "MacRoman");
    EXPECT_FALSE(control<QCheckBox>("toolTipsCheckBox")->isChecked());

    EXPECT_EQ(confirmImportEncoding("WindowsLatin1"), cannotRead("columnLayout"));
    EXPECT_EQ(panel().value("importEncoding"), "WindowsLatin1");
    // As the newer version reads the file: its own value as it was, the
    // change, the values this version added and the rest as they were.
    EXPECT_EQ(asNewer("--read-as-newer"),
              "columnLayout=3 wide\n"
              "exportEncoding=MacRoman\n"
              "harnwickPath=/opt/Harnwick\n"
              "importEncoding=WindowsLatin1\n"
              "lodestraPath=\n"
              "pellimorPath=\n"
              "showToolTipsFlag=false\n"
              "spellingLanguage=en_GB\n"
              "userTesseractLanguage=eng\n");

    // Another start reads what it can again.
    start();
    openWindow();
    EXPECT_EQ(control<QComboBox>("importEncodingPopUp")->currentText(), "WindowsLatin1");
    EXPECT_EQ(control<QLineEdit>("harnwickPathField")->text(), "/opt/Harnwick");
    control<QPushButton>("cancelPreferencesButton")->click();
}

// The whole dictionary of a type of the newer version's own: none of it can
// be read; it is not written over, and the new values apply until Quillmar
// quits. The other dictionary is saved.
TEST_F(NewerSettings, ADictionaryThisVersionCannotReadStaysAsStored) {
    asNewer("--save-as-newer-whole");
    const QByteArray before = panelLine();
    ASSERT_FALSE(before.isEmpty());
    start();
    openWindow();
    EXPECT_EQ(
        confirmImportEncoding("WindowsLatin1"),
        cannotRead("preferencePanelDictionary") + " The new values apply until Quillmar quits.");
    EXPECT_EQ(panelLine(), before);
    EXPECT_EQ(panel().value("importEncoding"), "WindowsLatin1");
    EXPECT_EQ(stored("guiSettingsDictionary").value("importEncoding"), "UTF8");
}

// A newer Quillmar's values wherever they stand: a value of a built-in type
// number this Qt does not know inside a dictionary that Qt still reads,
// values of its own types in a dictionary, in another group and in a list
// of a group of its own. Each stays as stored and the sheet names each by
// its key.
TEST_F(NewerSettings, ValuesThisVersionCannotReadAnywhereStayAndAreNamed) {
    QFile fixture(QUILLMAR_FIXTURES "/preferences/newer-values.conf");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray before = fixture.readAll();
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    QFile out(settingsFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(before);
    out.close();
    start();
    openWindow();
    EXPECT_EQ(control<QLineEdit>("harnwickPathField")->text(), "/opt/Harnwick");

    EXPECT_EQ(confirmImportEncoding("WindowsLatin1"),
              cannotRead("lensProfile, filmGrain, General2/columns, window/layout"));
    QFile in(settingsFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray after = in.readAll();
    // As stored: the lines of the dictionary with the built-in type, and of
    // the other groups.
    const QList<QByteArray> lines = after.split('\n');
    for (const QByteArray& line : before.split('\n')) {
        if (line.startsWith("preferencePanelDictionary=")) continue;
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
    const auto panelBytes = SettingsFileText::storedBytes(after, "preferencePanelDictionary");
    ASSERT_TRUE(panelBytes);
    const auto stored = StoredDictionary::read(*panelBytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->unreadable(), QStringList{"lensProfile"});
    EXPECT_EQ(stored->readable().value("importEncoding"), "WindowsLatin1");
    EXPECT_EQ(stored->readable().value("harnwickPath"), "/opt/Harnwick");
}

}  // namespace

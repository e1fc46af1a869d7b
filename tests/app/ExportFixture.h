#pragma once

// The fixture of the export tests: a document window opened on an SRT file
// of numbered lines, and the preferences panel values an export reads.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>

#include "AppFixture.h"
#include "app/AppActions.h"
#include "app/FileDialogPanels.h"
#include "app/SCMainWindowController.h"
#include "app/SystemWorkspace.h"
#include "document/SCSubtitle.h"
#include "document/SCSubtitleLine.h"
#include "editor/SCViewControllerASS.h"
#include "editor/SCViewControllerSRT.h"
#include "editor/SubtitleLinesTableModel.h"
#include "formatting/SCStyle.h"
#include "platform/TemporaryFolder.h"
#include "support/EventLoop.h"
#include "support/FileListing.h"
#include "support/SmallFileSystem.h"

// Tests of one suite in several files share this one fixture.
class Export : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        startDelegate();
    }
    SCMainWindowController* openLoaded(const QString& name, int lines) {
        auto* controller = open(writeFile(name, srtOfLines(lines)));
        EXPECT_TRUE(waitForLines(controller, lines));
        return controller;
    }
    // A window opened on a copy of a test fixture (its path below the
    // fixtures folder), its lines loaded.
    SCMainWindowController* openFixture(const QString& relative, int lines) {
        QFile fixture(QStringLiteral(QUILLMAR_FIXTURES "/") + relative);
        EXPECT_TRUE(fixture.open(QIODevice::ReadOnly)) << relative.toStdString();
        auto* controller = open(writeFile(QFileInfo(relative).fileName(), fixture.readAll()));
        EXPECT_TRUE(waitForLines(controller, lines));
        return controller;
    }
    static QList<int> selectedRows(SCMainViewController* view) {
        QList<int> rows;
        for (const QModelIndex& index : view->subtitleTable()->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }
    void setPanel(const QString& key, const QVariant& value) {
        delegate->appPreferences()->modifyPreferencePanelDictionary(
            [&](std::optional<QVariantMap>& panel) { panel->insert(key, value); });
    }

    // Pictures are taken on demand only: QUILLMAR_SCREENSHOTS names a
    // folder (made here), and the run is meant for a real display with a window
    // manager (scripts/with-display.sh, openbox, QT_QPA_PLATFORM=xcb). Empty
    // when it is not set.
    static QString pictureFolder() {
        const QString folder = qEnvironmentVariable("QUILLMAR_SCREENSHOTS");
        if (!folder.isEmpty()) QDir().mkpath(folder);
        return folder;
    }

    // Presses Export, waits for the sheet, saves the screen with it and
    // closes it with `button`.
    void exportAndPictureTheSheet(SCMainWindowController* controller, const QString& file,
                                  const QString& button = QStringLiteral("OK")) {
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        ASSERT_TRUE(testsupport::spinUntil([] { return !shownBoxes().isEmpty(); }));
        testsupport::drainMainQueue(500);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(file));
        ASSERT_TRUE(answerBox(button));
    }

    // Presses Export and answers its failure sheet, whose informative text
    // begins with `informative`.
    void exportAndAnswerTheFailureSheet(SCMainWindowController* controller,
                                        const QString& informative) {
        QTest::mouseClick(controller->window()->findChild<QPushButton*>("exportButton"),
                          Qt::LeftButton);
        const auto answered = answerBox("OK");
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->text, "Quillmar Could Not Export This File");
        EXPECT_TRUE(answered->informativeText.startsWith(informative))
            << answered->informativeText.toStdString();
    }
};

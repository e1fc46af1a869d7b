/*
 * Tests what an editor view does when its import encoding changes. On a valid document it asks a
 * sheet question before re-reading. On an unread document it re-reads at once. After a failed
 * re-read it shows a sheet saying why and puts both encoding names back. Each test opens a view
 * through OpeningTest, puts in a fresh CountingReads so only reads after opening are counted,
 * changes the name with setImportEncoding or the cycle button, answers each sheet and waits with
 * settle before checking names, texts and counts. Later tests cover the order of the cycle button
 * and closing the window while a read or a question is still open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "editor/OpeningFixture.h"
#include "editor/QtPrinters.h"
#include "encodings/myEncodings.h"

using editortest::OpeningTest;

namespace {

// The text of the question asked before a valid document is re-read; several tests compare the
// open sheet's text with it to tell it from a failure sheet.
const QString kQuestion = "All Edits for the Current Subtitle Will Be Lost!  Continue?";

// Adds two helpers to OpeningTest: one for a file the test may overwrite, and one for an opened
// SRT view whose read counter starts at zero.
class EncodingChange : public OpeningTest {
  protected:
    // A copy of the editor fixture `name` in `folder` that the test may
    // change, as another program would.
    static QString writableCopy(const QTemporaryDir& folder, const QString& name) {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(QFile::copy(editorFixture(name).toLocalFile(), path));
        // QFile::copy keeps the source's permissions, so a read-only fixture would give a
        // read-only copy; owner read and write let the test rewrite or append to it. A failed copy
        // is only an EXPECT, so the path is still returned.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The counter is replaced after openedView, so the reads made while opening are not counted
    // and total() starts at 0 for the change under test.
    std::unique_ptr<SCViewControllerSRT> validView() {
        auto view = openedView(editorFixture("sample.srt"), subtitleTypes::srt);
        reads = std::make_shared<editortest::CountingReads>();
        view->setSubtitleReads(reads);
        return view;
    }
};

// Each row pairs an answer with the re-reads it causes and the name shown afterwards: OK re-reads
// once and shows MacRoman, while Cancel and the timeout both read nothing and keep UTF8.
TEST_F(EncodingChange, AValidDocumentAsksFirst) {
    struct Case {
        const char* answer;  // "OK", "Cancel" or "" for the timeout
        int rereads;
        const char* shownAfter;
    };
    for (const Case& c :
         {Case{"OK", 1, "MacRoman"}, Case{"Cancel", 0, "UTF8"}, Case{"", 0, "UTF8"}}) {
        SCOPED_TRACE(c.answer);
        // Only the unanswered question may end by its timer before the test
        // answers it.
        SheetAlert::setQuestionTimeout(QString(c.answer).isEmpty() ? 0.2 : 30.0);
        auto view = validView();
        view->setImportEncoding("MacRoman");
        QMessageBox* box = sheet();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), kQuestion);
        EXPECT_EQ(box->informativeText(), "");
        ASSERT_EQ(box->buttons().size(), 2);
        EXPECT_EQ(box->defaultButton()->text(), "OK");
        // No read happens before the question is answered; the question always comes first.
        EXPECT_EQ(reads->total(), 0);
        // With no answer, the test spins until the sheet closes itself after 0.2 s, and the checks
        // below show that the timeout acts like Cancel.
        if (QString(c.answer).isEmpty())
            testsupport::spinUntil([&] { return sheet() == nullptr; });
        else
            answer(c.answer);
        settle(*view);
        EXPECT_EQ(reads->rereads, c.rereads);
        EXPECT_EQ(view->importEncoding(), c.shownAfter);
        // Whatever the answer, the silent flag ends off and no second sheet is left open.
        EXPECT_FALSE(view->updateImportEncodingSilently());
        EXPECT_EQ(sheet(), nullptr);
    }
}

// Setting the name already shown still asks. The first question has a 0.3 s timer but is answered
// at once; the second has a 30 s timer, so only a stale timer from the first could close it.
TEST_F(EncodingChange, TheSameNameAsksAgainAndAnEarlierAnswerKeepsTheTimerHarmless) {
    SheetAlert::setQuestionTimeout(0.3);
    auto view = validView();
    view->setImportEncoding("UTF8");
    answer("Cancel");  // the first question's timer runs from before here
    QElapsedTimer clock;
    clock.start();
    SheetAlert::setQuestionTimeout(30.0);  // this one ends only by its answer
    view->setImportEncoding("UTF8");
    ASSERT_NE(sheet(), nullptr);  // the first timer must not end this one
    testsupport::spinUntil([&] { return clock.elapsed() > 400; });  // its moment has passed
    // Runs any pending events, so a callback from the first timer, due at 300 ms, would already
    // have fired before the check.
    testsupport::drainMainQueue();
    EXPECT_NE(sheet(), nullptr);
    answer("OK");
    settle(*view);
    // OK re-reads once even though the name is unchanged.
    EXPECT_EQ(reads->rereads, 1);
}

// The view is never opened with openedView, so its subtitle is not valid; setting a name reads at
// once, with no question, and MacRoman is the only read.
TEST_F(EncodingChange, AnInvalidDocumentRereadsAtOnce) {
    auto view = makeView<SCViewControllerSRT>();
    view->setSubtitleReads(reads);
    host.show(view->view());
    view->viewSubtitle()->setSubtitleFileType(subtitleTypes::srt);
    view->viewSubtitle()->setSubtitleFileURL(editorFixture("sample.srt"));
    view->setImportEncoding("MacRoman");
    settle(*view);
    EXPECT_EQ(reads->names(), QStringList({"MacRoman"}));
}

TEST_F(EncodingChange, AFailedRereadShowsItsSheetPutsBothNamesBackAndTheNextChangeAsks) {
    auto view = validView();
    view->setImportEncoding("MacHebrew");  // no converter here: the re-read fails
    answer("OK");
    settle(*view);
    QMessageBox* box = sheet();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The File Can Not be Opened With the Selected Encoding");
    EXPECT_EQ(box->informativeText(), "The original encoding will be used.");
    // While the failure sheet is up, both the view and the subtitle still show the name that
    // failed; only answering the sheet puts UTF8 back.
    EXPECT_EQ(view->importEncoding(), "MacHebrew");
    EXPECT_EQ(view->viewSubtitle()->currentImportEncoding(), "MacHebrew");
    answer("OK");
    EXPECT_EQ(view->importEncoding(), "UTF8");
    EXPECT_EQ(view->viewSubtitle()->currentImportEncoding(), "UTF8");
    EXPECT_TRUE(view->viewSubtitle()->subtitleIsValid());
    // After a failure, the next change still asks, so the failed read leaves no state that skips
    // the question.
    view->setImportEncoding("MacRoman");
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->text(), kQuestion);
    answer("Cancel");
}

// The sheet after a failed re-read says why. A file that now holds another
// number of lines than the document has changed since it was opened; one
// that is gone or no longer a regular file says so with the system's
// reason. The document keeps every text, and the names go back.
TEST_F(EncodingChange, AFailedRereadOfAChangedOrVanishedFileSaysWhyAndChangesNothing) {
    // Three cues; a valid document opened from this has 3 lines, the count each message compares
    // against.
    const QByteArray three =
        "1\n00:00:01,000 --> 00:00:02,000\nAlpha\n\n2\n00:00:03,000 --> 00:00:04,000\nBravo\n\n"
        "3\n00:00:05,000 --> 00:00:06,000\nCharlie\n";
    const QByteArray bravoCharlie =
        "1\n00:00:03,000 --> 00:00:04,000\nBravo\n\n2\n00:00:05,000 --> 00:00:06,000\nCharlie\n";
    // The leading newline gives the blank line between cue 3 and cue 4, so the file holds 4 cues.
    const QByteArray four = three + "\n4\n00:00:07,000 --> 00:00:08,000\nDelta\n";
    const QString nothing = "Nothing was changed.";
    using Change = std::function<void(SCMainViewController&, const QString&)>;
    // Makes a Change that overwrites the file with the given bytes; each Change keeps its own copy
    // of the bytes.
    const auto writing = [](QByteArray bytes) -> Change {
        return [bytes](SCMainViewController&, const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    // Each change is made after opening and before the encoding change. The expected text says "1
    // line" for one and "lines" otherwise.
    const struct Case {
        const char* name;
        Change change;
        QString message;
        QString informative;
    } cases[] = {
        {"first cue removed by another program", writing(bravoCharlie),
         "The File Has Changed Since It Was Opened",
         "It now holds 2 lines where the document has 3. " + nothing},
        {"a cue added", writing(four), "The File Has Changed Since It Was Opened",
         "It now holds 4 lines where the document has 3. " + nothing},
        {"one cue left", writing("1\n00:00:01,000 --> 00:00:02,000\nAlpha\n"),
         "The File Has Changed Since It Was Opened",
         "It now holds 1 line where the document has 3. " + nothing},
        // The first line unticked, and the document exported over its file.
        {"exported over with a line left out",
         [](SCMainViewController& view, const QString& path) {
             // Unticks the first row and writes the document over its own file; the expected "2
             // lines" shows the unticked line is left out, while the document still has 3.
             auto* lines = view.subtitleTableController();
             ASSERT_TRUE(lines->setData(lines->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
             ASSERT_EQ(view.viewSubtitle()->writeSubToURL(QUrl::fromLocalFile(path), "UTF8"),
                       resultTypes::ok);
         },
         "The File Has Changed Since It Was Opened",
         "It now holds 2 lines where the document has 3. " + nothing},
        {"removed",
         [](SCMainViewController&, const QString& path) { ASSERT_TRUE(QFile::remove(path)); },
         "The File Is No Longer There", QString(std::strerror(ENOENT)) + ". " + nothing},
        {"a folder in its place",
         [](SCMainViewController&, const QString& path) {
             // The file is replaced by a folder of the same name, and the informative text names
             // the file and what now stands there.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkdir(path));
         },
         "The File Is No Longer a Regular File",
         "\"three.srt\" is a folder, not a regular file. " + nothing},
        {"a named pipe in its place",
         [](SCMainViewController&, const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             // A POSIX named pipe, owner read and write only, stands at the file's path.
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         "The File Is No Longer a Regular File",
         "\"three.srt\" is a named pipe, not a regular file. " + nothing},
    };
    // Each case gets its own temporary folder, so a removal, folder or pipe from one case never
    // meets the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("three.srt");
        {
            // The scope closes the file, so every byte is written before openedView reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(three);
        }
        auto view = openedView(QUrl::fromLocalFile(path), subtitleTypes::srt);
        const auto subtitle = view->viewSubtitle();
        ASSERT_EQ(subtitle->subtitleLinesArray().size(), 3);
        c.change(*view, path);
        // WindowsLatin1 differs from the UTF8 shown, so the change asks, and OK starts the re-read
        // that fails.
        view->setImportEncoding("WindowsLatin1");
        answer("OK");  // the question before the re-read
        settle(*view);
        QMessageBox* box = sheet();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), c.message);
        EXPECT_EQ(box->informativeText(), c.informative);
        // The failed re-read leaves every text as opened, even where the file's cues now differ.
        QStringList texts;
        for (const auto& line : subtitle->subtitleLinesArray())
            texts.append(line->unformattedTextSRT());
        EXPECT_EQ(texts, QStringList({"Alpha", "Bravo", "Charlie"}));
        // Dismissing the failure sheet puts UTF8 back on both the view and the subtitle, and the
        // document stays valid.
        answer("OK");
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(view->importEncoding(), "UTF8");
        EXPECT_EQ(subtitle->currentImportEncoding(), "UTF8");
        EXPECT_TRUE(subtitle->subtitleIsValid());
    }
}

// The same through an ASS view: one event of three left.
TEST_F(EncodingChange, AnAssFileThatLostEventsSaysItChanged) {
    QTemporaryDir folder;
    const QString path = writableCopy(folder, "sample.ass");
    auto view = openedView<SCViewControllerASS>(QUrl::fromLocalFile(path), subtitleTypes::ass);
    const auto subtitle = view->viewSubtitle();
    // More than one event is needed, so keeping just one is a change; for example, 3 events give
    // "1 line where the document has 3".
    const qsizetype count = subtitle->subtitleLinesArray().size();
    ASSERT_GT(count, 1);
    // The header is saved so the test can show that the renamed Title in the file never reaches
    // the document.
    const auto scriptInfo = subtitle->scriptInfoDictionary();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList kept;
        bool firstEvent = true;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            // std::exchange returns the flag's old value and sets it false, so only the first
            // Dialogue line is kept: for events A, B and C, A stays and B and C are dropped.
            if (line.startsWith("Dialogue:") && !std::exchange(firstEvent, false)) continue;
            kept.append(line.startsWith("Title:") ? "Title: renamed" : line);
        }
        file.close();
        // The file is reopened with Truncate, so the shorter text replaces the old text instead of
        // overwriting only its start.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kept.join('\n').toUtf8());
    }
    view->setImportEncoding("WindowsLatin1");
    answer("OK");
    settle(*view);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->text(), "The File Has Changed Since It Was Opened");
    EXPECT_EQ(
        sheet()->informativeText(),
        QString("It now holds 1 line where the document has %1. Nothing was changed.").arg(count));
    EXPECT_EQ(subtitle->scriptInfoDictionary(), scriptInfo);
    answer("OK");
    EXPECT_EQ(view->importEncoding(), "UTF8");
}

// A file whose lines are all there but whose comments or comment lines are
// more or fewer has changed as well: the sheet counts those.
TEST_F(EncodingChange, AnAssFileWhoseCommentsChangedSaysSo) {
    // Each row appends lines that are not dialogue: a Comment event, and then also a line starting
    // with ";". The expected text shows the sample has none at opening, so one addition gives "1
    // comment" and two give the plural.
    const struct Case {
        const char* name;
        QString added;
        QString informative;
    } cases[] = {
        {"a comment added", "Comment: 0,0:00:00.50,0:00:01.00,Default,,0,0,0,,a note\n",
         "It now holds 1 comment or other event beside its lines where the document has 0. "
         "Nothing was changed."},
        {"a comment and a comment line added",
         "Comment: 0,0:00:00.50,0:00:01.00,Default,,0,0,0,,a note\n"
         "; checked up to here\n",
         "It now holds 2 comments or other events beside its lines where the document has 0. "
         "Nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = writableCopy(folder, "sample.ass");
        auto view = openedView<SCViewControllerASS>(QUrl::fromLocalFile(path), subtitleTypes::ass);
        const auto subtitle = view->viewSubtitle();
        const QString before = subtitle->documentText();
        {
            QFile file(path);
            // Appending keeps every existing line, so only the count of comments and other events
            // differs.
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write(c.added.toUtf8());
        }
        view->setImportEncoding("WindowsLatin1");
        answer("OK");
        settle(*view);
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->text(), "The File Has Changed Since It Was Opened");
        EXPECT_EQ(sheet()->informativeText(), c.informative);
        EXPECT_EQ(subtitle->documentText(), before);
        answer("OK");
        EXPECT_EQ(view->importEncoding(), "UTF8");
    }
}

TEST_F(EncodingChange, ASecondChangeDuringARereadStillAsksAndBothFailuresGoBackToTheLastGoodName) {
    auto view = validView();
    // The first read counted from here, which is the first re-read, waits until release, so the
    // second change comes while it runs.
    reads->holdFrom = 1;
    view->setImportEncoding("MacHebrew");
    answer("OK");
    // Waits until the held re-read has started before making the second change.
    ASSERT_TRUE(testsupport::spinUntil([&] { return reads->rereads == 1; }));
    view->setImportEncoding("MacThai");  // while the first re-read runs
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->text(), kQuestion);
    answer("OK");
    // Lets the held read go on; the test expects both MacHebrew and MacThai to fail.
    reads->release();
    settle(*view);
    // Each failed read may show its own sheet, so at most two are answered; the loop stops as soon
    // as none is open.
    for (int i = 0; i < 2 && sheet(); ++i) {
        answer("OK");
        settle(*view);
    }
    EXPECT_EQ(view->importEncoding(), "UTF8");
    EXPECT_EQ(view->viewSubtitle()->currentImportEncoding(), "UTF8");
}

TEST_F(EncodingChange, TheCycleButtonAsksOnAValidDocumentOnly) {
    auto view = validView();
    view->cycleEncodingsButton();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->text(), kQuestion);
    answer("OK");
    settle(*view);
    EXPECT_GE(reads->rereads, 1);
    // The name after "UTF8": the detector's guess is for opening only.
    EXPECT_EQ(reads->names().first(), "Unicode");
    EXPECT_NE(view->importEncoding(), "UTF8");

    // This view is never read, so the cycle asks nothing; it starts from a name that is not in the
    // catalogue.
    auto fresh = makeView<SCViewControllerSRT>();
    auto freshReads = std::make_shared<editortest::CountingReads>();
    fresh->setSubtitleReads(freshReads);
    fresh->viewSubtitle()->setSubtitleFileType(subtitleTypes::srt);
    fresh->viewSubtitle()->setSubtitleFileURL(editorFixture("empty.srt"));
    fresh->setUpdateImportEncodingSilently(true);
    fresh->setImportEncoding("Klingon");  // no catalogue name: every name once
    fresh->cycleEncodingsButton();
    settle(*fresh);
    // With no catalogue name to start after, the cycle reads each name once and ends showing the
    // last name of allNames.
    EXPECT_EQ(freshReads->texts, 141);
    EXPECT_EQ(fresh->importEncoding(), myEncodings::allNames().last());
}

// Each press reads on from the name shown, in list order: the detector's
// guess, which opened the file, is not tried first again, so presses never
// swing back to it.
TEST_F(EncodingChange, EachPressOfTheCycleButtonMovesOnFromTheNameShown) {
    auto view = openedView(editorFixture("french-windows1252.srt"), subtitleTypes::srt);
    ASSERT_EQ(view->importEncoding(), "WindowsLatin1");
    // The button is found by object name and clicked with QTest, so each press goes through the
    // real button rather than a direct call.
    auto* button = view->view()->findChild<QPushButton*>("cycleEncodingsButton");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->text(), "Cycle Encodings");
    const QStringList names = myEncodings::allNames();
    QStringList shown{view->importEncoding()};
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        // A fresh counter on each press makes names().first() the first name that press tried.
        reads = std::make_shared<editortest::CountingReads>();
        view->setSubtitleReads(reads);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_NE(sheet(), nullptr);
        ASSERT_EQ(sheet()->text(), kQuestion);
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* b : sheet()->buttons())
            if (b->text() == "OK") ok = b;
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        settle(*view);
        ASSERT_FALSE(reads->names().isEmpty());
        // The first try is the name after the one shown, wrapping at the end: if the shown name is
        // at index i, the first try is at (i + 1) % size.
        EXPECT_EQ(reads->names().first(), names[(names.indexOf(shown.last()) + 1) % names.size()]);
        // Each press shows a name not shown before in this test, so the cycle never comes back to
        // the detected WindowsLatin1.
        EXPECT_FALSE(shown.contains(view->importEncoding()))
            << view->importEncoding().toStdString();
        EXPECT_EQ(view->viewSubtitle()->currentImportEncoding(), view->importEncoding());
        shown.append(view->importEncoding());
    }
}

// A file gone since it was opened fails alike in every encoding: the cycle
// stops after one read and ends, as a full cycle does, on the name it left.
TEST_F(EncodingChange, TheCycleStopsAtAFileThatIsGoneAndPutsTheNameBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath("gone.srt");
    ASSERT_TRUE(QFile::copy(editorFixture("sample.srt").toLocalFile(), path));
    auto view = openedView(QUrl::fromLocalFile(path), subtitleTypes::srt);
    ASSERT_EQ(view->importEncoding(), "UTF8");
    reads = std::make_shared<editortest::CountingReads>();
    view->setSubtitleReads(reads);
    // The file is removed after opening, so every read by the cycle finds it gone.
    ASSERT_TRUE(QFile::remove(path));
    view->cycleEncodingsButton();
    answer("OK");
    settle(*view);
    EXPECT_EQ(reads->total(), 1);
    EXPECT_EQ(view->importEncoding(), "UTF8");
    EXPECT_EQ(view->viewSubtitle()->currentImportEncoding(), "UTF8");
    // The cycle's flag is cleared once it stops, so a later change is not treated as part of it.
    EXPECT_FALSE(view->viewSubtitle()->isCyclingEncodings());
    // No encoding would help, and the sheet says why.
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->text(), "The File Is No Longer There");
    answer("OK");
}

// A file that changed fails alike in every encoding that reads it: the
// cycle stops there, puts the name back and shows the sheet that says so.
TEST_F(EncodingChange, TheCycleStopsAtAFileThatChangedAndSaysSo) {
    QTemporaryDir folder;
    const QString path = folder.filePath("changed.srt");
    ASSERT_TRUE(QFile::copy(editorFixture("sample.srt").toLocalFile(), path));
    // Owner read and write let the copy be overwritten below.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto view = openedView(QUrl::fromLocalFile(path), subtitleTypes::srt);
    // The line objects are kept so the test can check after the failure that the first one still
    // holds its opened text.
    const auto lines = view->viewSubtitle()->subtitleLinesArray();
    ASSERT_GT(lines.size(), 1);
    const QString firstText = lines[0]->unformattedTextSRT();
    reads = std::make_shared<editortest::CountingReads>();
    view->setSubtitleReads(reads);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One cue now stands where the document has several, so each encoding that reads the file
        // sees a changed file.
        file.write("1\n00:00:01,000 --> 00:00:02,000\nonly one\n");
    }
    view->cycleEncodingsButton();
    answer("OK");
    settle(*view);
    // Encodings that do not read the file at all are passed over; the first
    // that reads it ends the cycle.
    EXPECT_LT(reads->total(), myEncodings::allNames().size());
    EXPECT_EQ(view->importEncoding(), "UTF8");
    EXPECT_EQ(lines[0]->unformattedTextSRT(), firstText);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->text(), "The File Has Changed Since It Was Opened");
    EXPECT_EQ(sheet()->informativeText(),
              QString("It now holds 1 line where the document has %1. Nothing was changed.")
                  .arg(lines.size()));
    answer("OK");
}

TEST_F(EncodingChange, ClosingTheWindowDuringASlowCycleOrAQuestionNeverBlocks) {
    auto view = makeView<SCViewControllerSRT>();
    // Reads counted here include those made while opening, so the hold falls inside the first
    // open's cycle of encodings.
    reads->holdFrom = 3;  // the third read waits until the window is gone
    view->setSubtitleReads(reads);
    view->viewSubtitle()->setSubtitleFileType(subtitleTypes::srt);
    host.show(view->view());
    view->openSubtitleURL(editorFixture("empty.srt"));
    // Waits until the held third read has started before the view and the window are destroyed
    // under it.
    ASSERT_TRUE(testsupport::spinUntil([&] { return reads->total() >= 3; }));
    view.reset();
    delete host.window();
    // A close that waited for the held read would have waited until it gave up.
    EXPECT_FALSE(reads->gaveUp);
    const int readsAtClose = reads->total();
    reads->release();
    // After release, waits until every retired work queue has finished, which the held read can do
    // only once it is let go.
    EXPECT_TRUE(testsupport::spinUntil([&] { return RetiredQueues::count() == 0; }));
    EXPECT_LE(reads->total(), readsAtClose + 1);  // stops before its next candidate
}

// The question's 0.2 s timer is left running while the window is deleted under it.
TEST_F(EncodingChange, ClosingTheWindowWithAQuestionOpenLeavesItsTimerHarmless) {
    SheetAlert::setQuestionTimeout(0.2);
    auto view = validView();
    view->setImportEncoding("MacRoman");
    ASSERT_NE(sheet(), nullptr);
    delete host.window();
    // After the timer's moment has passed, the name set stays MacRoman with no read, so the closed
    // window's timer acted on nothing.
    testsupport::drainMainQueue(350);  // the timer's moment passes
    EXPECT_EQ(view->importEncoding(), "MacRoman");
    EXPECT_EQ(reads->total(), 0);
    // The view is destroyed after the window, and the queue is drained again so any late event
    // meets a destroyed view.
    view.reset();
    testsupport::drainMainQueue(50);
}

}  // namespace

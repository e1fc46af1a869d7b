#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "common/NotificationTypes.h"
#include "document/ImageSubImporter.h"
#include "editor/OpeningFixture.h"
#include "editor/QtPrinters.h"
#include "editor/SCViewControllerASS.h"
#include "encodings/myEncodings.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCodec.h"
#include "support/PlatformOverrides.h"
#include "support/ScratchFiles.h"

using editortest::OpeningTest;

namespace {

class Opening : public OpeningTest {};

TEST_F(Opening, AUtf8FileOpensWithoutCycleOrSheet) {
    auto view = openedView(editorFixture("sample.srt"), subtitleTypes::srt);
    EXPECT_EQ(reads->total(), 1);
    EXPECT_EQ(view->importEncoding(), "UTF8");
    EXPECT_EQ(view->viewSubtitle()->subtitleLinesArray().size(), 12);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_FALSE(reads->onMainThread);
}

struct LegacyFile {
    const char* file;
    const char* encoding;
    QString firstLine;
};

TEST_F(Opening, LegacyAndUnicodeFilesOpenInTheRightEncodingWithTheirTextIntact) {
    const LegacyFile files[] = {
        {"english-utf16le.srt", "Unicode", "Where were you last night?"},
        {"french-windows1252.srt", "WindowsLatin1",
         QString::fromUtf8("Le maître d'hôtel arrive à l'heure, comme d'habitude.")},
        {"russian-windows1251.srt", "WindowsCyrillic",
         QString::fromUtf8("Где вы были вчера вечером?")},
        {"czech-isolatin2.srt", "ISOLatin2",
         QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy.")},
        {"japanese-shiftjis.srt", "ShiftJIS", QString::fromUtf8("昨日の夜はどこにいましたか？")},
    };
    for (const LegacyFile& f : files) {
        SCOPED_TRACE(f.file);
        reads = std::make_shared<editortest::CountingReads>();
        auto view = openedView(editorFixture(f.file), subtitleTypes::srt);
        EXPECT_EQ(view->importEncoding(), f.encoding);
        EXPECT_EQ(view->viewSubtitle()->currentImportEncoding(), f.encoding);
        ASSERT_FALSE(view->viewSubtitle()->subtitleLinesArray().isEmpty());
        EXPECT_EQ(view->viewSubtitle()->subtitleLinesArray()[0]->unformattedTextSRT(), f.firstLine);
        EXPECT_EQ(reads->names().first(), "UTF8");
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_FALSE(view->viewSubtitle()->isCyclingEncodings());
        EXPECT_FALSE(view->viewSubtitle()->isInitializing());
    }
}

TEST_F(Opening, AFileNoEncodingReadsEndsInTheSheetAndTheNotification) {
    QList<platform::Notification> posted;
    platform::NotificationObserver observer(
        notificationTypes(notificationTypes::subInitializationError).rawValue(),
        [&](const platform::Notification& n) { posted.append(n); });
    auto view = openedView(editorFixture("empty.srt"), subtitleTypes::srt);
    EXPECT_EQ(reads->texts, 142);
    EXPECT_EQ(reads->names().first(), "UTF8");
    EXPECT_EQ(reads->names().last(), "UTF8");
    EXPECT_EQ(view->importEncoding(), "UTF8");
    QMessageBox* box = sheet();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Quillmar Can Not Open This File");
    EXPECT_EQ(box->informativeText(), "Check to see if this is a valid subtitle file.");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(posted.isEmpty());
    answer("OK");
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].object, view.get());
    EXPECT_EQ(posted[0].userInfo.value("theWindow").value<QObject*>(), host.window());
    EXPECT_FALSE(reads->onMainThread);
}

// The log tells of an open that failed as a whole, once, with its reason;
// the encodings tried on the way to an open that succeeds leave nothing.
TEST_F(Opening, OnlyAnOpenThatFailsAsAWholeIsLogged) {
    const QString empty = editorFixture("empty.srt").toLocalFile();
    const QString missing = editorFixture("no-such-file.srt").toLocalFile();
    const struct {
        QString file;
        QStringList logged;
    } cases[] = {
        {empty, {"!!!! load failed: no readable line: " + empty + " (encoding UTF8)"}},
        {missing, {"!!!! load failed: missing file: " + missing + ": " + std::strerror(ENOENT)}},
        {editorFixture("japanese-shiftjis.srt").toLocalFile(), {}},
        {editorFixture("french-windows1252.srt").toLocalFile(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        testsupport::ScopedLogCapture log;
        reads = std::make_shared<editortest::CountingReads>();
        auto view = openedView(QUrl::fromLocalFile(c.file), subtitleTypes::srt);
        EXPECT_GT(reads->texts, c.logged.isEmpty() ? 1 : 0);  // a success after a failed read
        EXPECT_EQ(log.entries(), c.logged);
        if (sheet()) answer("OK");
    }
}

// A file that is not there, or a folder, fails alike in every encoding: one
// read, then the sheet, with no cycle through the catalogue.
TEST_F(Opening, AMissingFileOrAFolderIsReadOnceBeforeTheSheet) {
    const QUrl urls[] = {editorFixture("no-such-file.srt"),
                         QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/editor"))};
    for (const QUrl& url : urls) {
        SCOPED_TRACE(url.toLocalFile().toStdString());
        reads = std::make_shared<editortest::CountingReads>();
        auto view = openedView(url, subtitleTypes::srt);
        EXPECT_EQ(reads->texts, 1);
        EXPECT_EQ(view->importEncoding(), "UTF8");
        QMessageBox* box = sheet();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Quillmar Can Not Open This File");
        answer("OK");
        EXPECT_FALSE(view->viewSubtitle()->isCyclingEncodings());
    }
}

// A named pipe given to the view as its file (the window refuses one; this
// one came after its look) is neither waited on for a writer nor cycled
// through the catalogue: one read, and the sheet says what it is.
TEST_F(Opening, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    QTemporaryDir scratch;
    const QString pipe = testsupport::ScratchFiles(scratch.path()).makePipe("pipe.srt");
    auto view = makeView<SCViewControllerSRT>();
    view->setSubtitleReads(reads);
    view->viewSubtitle()->setSubtitleFileType(subtitleTypes::srt);
    host.show(view->view());
    view->openSubtitleURL(QUrl::fromLocalFile(pipe));
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return view->viewControllerQueue().operationCount() == 0; }));
    testsupport::ScratchFiles::releaseWaitingReader(pipe);
    settle(*view);
    EXPECT_EQ(reads->texts, 1);
    QMessageBox* box = sheet();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Quillmar Can Not Open This File");
    EXPECT_EQ(box->informativeText(), "\"pipe.srt\" is a named pipe, not a regular file.");
    answer("OK");
}

// Bytes that no encoding reads as text (NUL bytes that no Unicode form of
// 16- or 32-bit units reads) are refused after their first reading, with
// the sheet of a file no encoding reads: random bytes or a video given a
// subtitle's name were tried in all 141 encodings, for minutes on a large
// file. Text with NUL bytes that such a form reads, or with a closing run of
// them, is still read in its encoding.
TEST_F(Opening, AFileThatIsPlainlyNoTextIsRefusedAfterItsFirstReading) {
    QTemporaryDir scratch;
    const testsupport::ScratchFiles files(scratch.path());
    QByteArray random(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(46);
    for (char& byte : random) byte = char(generator.bounded(256));
    QFile clip(QStringLiteral(QUILLMAR_FIXTURES "/editor/clip.mkv"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QByteArray video = clip.readAll();
    const struct {
        QString file;
        QByteArray bytes;
        subtitleTypes type;
    } refused[] = {
        {"random.srt", random, subtitleTypes::srt},
        {"random.ass", random, subtitleTypes::ass},
        {"clip.srt", video, subtitleTypes::srt},
        {"zeros.srt", QByteArray(4096, '\0'), subtitleTypes::srt},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file.toStdString());
        reads = std::make_shared<editortest::CountingReads>();
        const QString file = files.write(r.file, r.bytes);
        auto view = r.type == subtitleTypes::ass
                        ? std::unique_ptr<SCMainViewController>(
                              openedView<SCViewControllerASS>(QUrl::fromLocalFile(file), r.type))
                        : std::unique_ptr<SCMainViewController>(
                              openedView(QUrl::fromLocalFile(file), r.type));
        EXPECT_EQ(reads->texts, 1) << reads->names().join(", ").toStdString();
        QMessageBox* box = sheet();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Quillmar Can Not Open This File");
        EXPECT_EQ(box->informativeText(), "Check to see if this is a valid subtitle file.");
        EXPECT_EQ(view->viewSubtitle()->lastFailure().kind, DocumentFailure::Kind::noText);
        answer("OK");
    }

    const QString cue = "1\n00:00:01,000 --> 00:00:02,000\nLà-bas, où l'on dîne.\n\n";
    const auto oddLength = [](QByteArray bytes) { return bytes.size() % 2 ? bytes : bytes + '\n'; };
    const auto inForm = [&cue](const char* name) {
        return platform::TextCodec::encode(cue, myEncodings::encodingForName(name)).value();
    };
    const struct {
        QString file;
        QByteArray bytes;
    } read[] = {
        {"utf16le.srt", inForm("UTF16LE")},
        {"utf32be.srt", inForm("UTF32BE")},
        {"latin1-padded.srt", inForm("WindowsLatin1") + QByteArray(4096, '\0')},
        // A NUL byte astray, at an odd length: no wide form reads it, and
        // the reading in its own encoding still does.
        {"latin1-nul.srt", oddLength(inForm("WindowsLatin1").insert(cue.size() - 2, '\0'))},
    };
    for (const auto& r : read) {
        SCOPED_TRACE(r.file.toStdString());
        reads = std::make_shared<editortest::CountingReads>();
        auto view =
            openedView(QUrl::fromLocalFile(files.write(r.file, r.bytes)), subtitleTypes::srt);
        EXPECT_EQ(sheet(), nullptr);
        ASSERT_EQ(view->viewSubtitle()->subtitleLinesArray().size(), 1);
        EXPECT_TRUE(view->viewSubtitle()->subtitleLinesArray()[0]->unformattedTextSRT().startsWith(
            QString::fromUtf8("Là-bas, où l'on dîne.")));
    }
}

// Files that a crash, a download cut short or a careless writer left with
// NUL bytes open without a chosen encoding, every cue whole: a zeroed block
// between cues, padding at the end (which is no part of the last cue, nor
// of either export), a NUL byte astray, and a UTF-16LE file with its mark
// and one NUL character, in Latin and in Cyrillic script.
TEST_F(Opening, FilesWithNulBytesOpenWithEveryCue) {
    const QString latinLast = QString::fromUtf8("Où est passé le garçon ?\n— réplique 40");
    const struct {
        const char* file;
        const char* encoding;
        int cueWithNul;  // from 1; 0 for none
        QString lastText;
    } files[] = {
        {"zeroed-block-windows1252.srt", "WindowsLatin1", 0, latinLast},
        {"padded-windows1252.srt", "WindowsLatin1", 0, latinLast},
        {"stray-nul-windows1252.srt", "WindowsLatin1", 25, latinLast},
        {"bom-nul-utf16le.srt", "Unicode", 18, latinLast},
        {"bom-nul-cyrillic-utf16le.srt", "Unicode", 18,
         QString::fromUtf8("Где вы были вчера вечером?")},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        reads = std::make_shared<editortest::CountingReads>();
        auto view =
            openedView(QUrl::fromLocalFile(QStringLiteral(QUILLMAR_FIXTURES "/nulbytes/") + f.file),
                       subtitleTypes::srt);
        if (QMessageBox* box = sheet()) {
            ADD_FAILURE() << box->text().toStdString();
            answer("OK");
            continue;
        }
        const auto subtitle = view->viewSubtitle();
        EXPECT_EQ(subtitle->currentImportEncoding().toStdString(), f.encoding);
        const auto lines = subtitle->subtitleLinesArray();
        ASSERT_EQ(lines.size(), 40);
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i]->unformattedTextSRT().contains(QChar(0)), i + 1 == f.cueWithNul)
                << "cue " << i + 1;
        EXPECT_EQ(lines.back()->unformattedTextSRT(), f.lastText);
        // Neither export writes the padding, nor any NUL the file did not
        // hold in a cue.
        for (const subtitleTypes type : {subtitleTypes::srt, subtitleTypes::ass}) {
            subtitle->setCurrentExportFileType(type);
            EXPECT_EQ(subtitle->documentText().count(QChar(0)), f.cueWithNul ? 1 : 0)
                << type.rawValue().toStdString();
        }
    }
}

TEST_F(Opening, ADocumentOfTypeNoneReadsNothing) {
    auto view = openedView(editorFixture("sample.srt"), subtitleTypes::none);
    EXPECT_EQ(reads->total(), 0);
    EXPECT_EQ(sheet(), nullptr);
}

// Delivers its lines on the main thread, or fails.
class FakeImporter : public ImageSubImporter {
  public:
    explicit FakeImporter(bool succeed) : succeed_(succeed) {}
    void setParentSubtitle(const std::weak_ptr<SCSubtitle>& subtitle) override {
        parent_ = subtitle;
    }
    void cancelImport() override {}
    resultTypes importImageSubtitleURL(const QUrl&) override {
        if (!succeed_) return resultTypes::error;
        for (int number = 0; number < 2; ++number) {
            auto parent = parent_;
            platform::MainQueue::post([parent, number] {
                auto subtitle = parent.lock();
                if (!subtitle) return;
                QImage picture(60 + number * 20, 20, QImage::Format_RGB32);
                picture.fill(Qt::white);
                documenttest::announceImportedLine(*subtitle, number, number * 2.0,
                                                   number * 2.0 + 1.0, "picture line", picture);
            });
        }
        return resultTypes::ok;
    }

  private:
    bool succeed_;
    std::weak_ptr<SCSubtitle> parent_;
};

TEST_F(Opening, APictureImportShowsThePopoverAndClosesItBeforeTheFailureSheet) {
    testsupport::ScopedOverride<ImageSubImporter::Factory> factory(
        &SCSubtitle::setImageSubImporterFactory,
        [] { return std::make_shared<FakeImporter>(false); });
    auto view = makeView<SCViewControllerSRT>();
    view->setSubtitleReads(reads);
    view->viewSubtitle()->setSubtitleFileType(subtitleTypes::vobsub);
    host.show(view->view());
    // Notes, as they happen, whether the popover showed before any sheet.
    struct Watcher : QObject {
        std::function<bool()> noSheet;
        bool shownBeforeSheet = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && noSheet()) shownBeforeSheet = true;
            return false;
        }
    } watcher;
    watcher.noSheet = [&] { return sheet() == nullptr; };
    view->imageSubPopover()->installEventFilter(&watcher);
    view->openSubtitleURL(editorFixture("sample.idx"));
    testsupport::spinUntil([&] { return sheet() != nullptr; });
    const bool shownBeforeSheet = watcher.shownBeforeSheet;
    EXPECT_TRUE(shownBeforeSheet);
    EXPECT_FALSE(view->imageSubPopover()->isShown());
    EXPECT_EQ(sheet()->text(), "Quillmar Can Not Open This File");
    EXPECT_EQ(reads->pictures, 1);
}

TEST_F(Opening, APictureImportShowsTheSelectedLinesPicture) {
    testsupport::ScopedOverride<ImageSubImporter::Factory> factory(
        &SCSubtitle::setImageSubImporterFactory,
        [] { return std::make_shared<FakeImporter>(true); });
    auto view = openedView(editorFixture("sample.idx"), subtitleTypes::vobsub);
    ASSERT_EQ(view->viewSubtitle()->subtitleLinesArray().size(), 2);
    EXPECT_TRUE(view->imageSubPopover()->isShown());
    EXPECT_EQ(sheet(), nullptr);
    selectRows(*view, {1});
    EXPECT_EQ(view->imageSubPopover()->picture().width(), 80);
    EXPECT_FALSE(view->viewSubtitle()->subtitleIsValid());
}

}  // namespace

// The export type (which also chooses the editing view and its tab) and the
// export itself: to a file the user names, or to a temporary file handed to
// one of the maker's companion applications.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cerrno>

#include "app/DocumentWindow.h"
#include "app/ExportLocation.h"
#include "app/PanelProvider.h"
#include "app/SCMainWindowController.h"
#include "app/Sheets.h"
#include "app/Workspace.h"
#include "common/HelperFunctions.h"
#include "document/DocumentFormat.h"
#include "document/SCSubtitle.h"
#include "document/SCSubtitleLine.h"
#include "editor/SCViewControllerASS.h"
#include "editor/SCViewControllerSRT.h"
#include "platform/FileWrites.h"
#include "tools/SCPreferences.h"
#include "ui_MainWindow.h"

namespace {

// What the user can do about a write the system refused, by its reason: a
// refused permission, a full disk (or quota) and a read-only file system
// each need another step. The reason is the system's own text, also inside
// Qt's wording of it.
QString writeAdvice(const QString& reason) {
    const auto said = [&reason](std::initializer_list<int> errors) {
        for (const int error : errors)
            if (reason.contains(platform::FileWrites::reason(error))) return true;
        return false;
    };
    if (said({ENOSPC, EDQUOT}))
        return QStringLiteral("Make room on the disk, or export to another disk.");
    if (said({EROFS}))
        return QStringLiteral("This disk cannot be written to: export to another place.");
    if (said({EACCES, EPERM})) return QStringLiteral("Check the folder and its permissions.");
    return QStringLiteral("Check the folder.");
}

// What a line among the events that the table does not show is: a comment
// line (";" first, no keyword), a dialogue line kept as read because it is
// short of a field (the only dialogue line the table does not show), or an
// event named by its keyword.
QString eventKind(const QString& keyword) {
    if (keyword.isEmpty()) return QStringLiteral("the comment line ");
    if (keyword == u"Dialogue") return QStringLiteral("the Dialogue line short of a field ");
    return "the " + keyword + " event ";
}

// A line that no window shows, named by its place: a comment line of the
// script information by its text, one among the styles by the style it
// follows, a comment line or a kept event among the events ("the Comment
// event", by its keyword) by the line it follows.
QString commentLineName(const DocumentFailure::CommentLine& comment) {
    using Section = DocumentFailure::CommentLine::Section;
    if (comment.section == Section::scriptInfo) {
        const qsizetype most = 80;
        const QString text =
            comment.text.size() > most ? comment.text.left(most - 1) + QChar(0x2026) : comment.text;
        return "the comment line \"" + text + "\" of the script information";
    }
    QString name;
    if (comment.section == Section::styles)
        name = comment.afterStyle
                   ? "the comment line after the style \"" + *comment.afterStyle + "\""
                   : QStringLiteral("the comment line before the first style");
    else
        name = eventKind(comment.keyword) +
               (comment.afterLine > 0 ? "after line " + QString::number(comment.afterLine)
                                      : QStringLiteral("before line 1"));
    if (comment.inPlace > 1)
        name += QStringLiteral(" (%1 %2 of %3 there)")
                    .arg(comment.section == Section::styles ? QStringLiteral("comment")
                                                            : QStringLiteral("event"),
                         QString::number(comment.number), QString::number(comment.inPlace));
    return name;
}

// Every line no window shows that the export encoding cannot hold, named;
// the sheet lists the first few, its details all of them. Comment lines
// alone are called so; kept events among them make them "lines".
struct CommentFailureText {
    QString informative;
    QString detailed;
};

CommentFailureText commentFailureText(const DocumentFailure& failure, bool canLeaveOut) {
    const qsizetype shown = 8;
    const auto& comments = failure.commentLines;
    const bool one = comments.size() == 1;
    const bool onlyCommentLines =
        std::all_of(comments.cbegin(), comments.cend(),
                    [](const auto& comment) { return comment.keyword.isEmpty(); });
    const QString encoding = " cannot be written in the encoding \"" + failure.encoding + "\"";
    CommentFailureText text;
    if (one) {
        const QString name = commentLineName(comments.front());
        text.informative = name.left(1).toUpper() + name.mid(1) + encoding + ".";
    } else {
        text.informative = (onlyCommentLines ? QStringLiteral("These comment lines")
                                             : QStringLiteral("These lines")) +
                           encoding + ":";
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const QString line = QStringLiteral("\n\u2022 ") + commentLineName(comments[i]);
            if (i < shown) text.informative += line;
            text.detailed += (i == 0 ? line.mid(1) : line);
        }
        if (comments.size() > shown)
            text.informative += QStringLiteral("\n\u2026 and %1 more (see the details)")
                                    .arg(comments.size() - shown);
        else
            text.detailed.clear();
    }
    // After a list, on a line of its own.
    text.informative += one ? u' ' : u'\n';
    const QString pronoun = one ? QStringLiteral("it") : QStringLiteral("them");
    if (!canLeaveOut)
        text.informative += QStringLiteral("Choose another export encoding in the preferences.");
    else
        text.informative +=
            QStringLiteral(
                "No window shows %1: export without %2, or choose another export "
                "encoding in the preferences.")
                .arg(onlyCommentLines ? QStringLiteral("comment lines") : pronoun, pronoun);
    return text;
}

// The informative text of the export failure sheet: the reason the document
// gives for its last failed write, in the user's terms.
QString exportFailureText(const DocumentFailure& failure) {
    // Lines no window shows (kept events among them) are named by their place.
    if (!failure.commentLines.isEmpty() && !failure.encoding.isEmpty())
        return commentFailureText(failure, false).informative;
    using Kind = DocumentFailure::Kind;
    if (failure.kind == Kind::unencodable && !failure.encoding.isEmpty()) {
        // The line as the lines table numbers it.
        const QString what = failure.documentLine > 0
                                 ? "Line " + QString::number(failure.documentLine)
                                 : QStringLiteral("The export");
        return what + " cannot be written in the encoding \"" + failure.encoding +
               "\". Choose another export encoding in the preferences, or change the text.";
    }
    if (failure.kind == Kind::unwritable && !failure.path.isEmpty()) {
        QString text = "\"" + failure.path + "\" could not be written";
        if (!failure.detail.isEmpty()) text += ": " + failure.detail;
        return text + ". " + writeAdvice(failure.detail);
    }
    return QStringLiteral("Check the folder's permissions and the export encoding.");
}

}  // namespace

void SCMainWindowController::setExportType(const QString& value) {
    exportType_ = value;
    emit exportTypeChanged();
    exportTypeDidChange();
}

void SCMainWindowController::exportTypeDidChange() {
    // Nothing to switch before the window and its views have loaded.
    if (!ui_ || !currentViewController_ || !currentViewController_->subtitleTable()) return;
    int row = currentViewController_->selectedRow();
    if (row < 0) row = 0;
    windowSubtitle_->setCurrentExportFileType(subtitleTypes::enumForExtension(exportType_));
    if (exportType_ == QLatin1String("SRT")) {
        currentViewController_ = srtViewController_.get();
        ui_->mainTabView->setCurrentWidget(ui_->srtTabViewItem);
    } else {
        srtViewController_->closeImageSubPopover();
        currentViewController_ = assViewController_.get();
        ui_->mainTabView->setCurrentWidget(ui_->assTabViewItem);
    }
    currentViewController_->setUpdateImportEncodingSilently(true);
    currentViewController_->setImportEncoding(windowSubtitle_->currentImportEncoding());
    currentViewController_->reloadData();
    selectRowWithoutExtending(row == 0 ? 1 : row - 1);
    selectRowWithoutExtending(row);
    QTableView* table = currentViewController_->subtitleTable();
    if (row < table->model()->rowCount()) table->scrollTo(table->model()->index(row, 0));
}

void SCMainWindowController::selectRowWithoutExtending(int row) {
    QTableView* table = currentViewController_->subtitleTable();
    QAbstractItemModel* model = table->model();
    if (row < 0 || row >= model->rowCount()) return;
    table->selectionModel()->setCurrentIndex(
        model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- Export ------------------------------------------------------------------------

QString SCMainWindowController::exportEncoding() const {
    const auto panel = appPreferences()->preferencePanelDictionary();
    const QVariant name = panel ? panel->value(QStringLiteral("exportEncoding")) : QVariant();
    return name.typeId() == QMetaType::QString ? name.toString() : QStringLiteral("UTF8");
}

void SCMainWindowController::commitPendingEdits() {
    if (!window_) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && window_->isAncestorOf(focus)) focus->clearFocus();
    window_->setFocus();
}

void SCMainWindowController::exportButton(QObject*) {
    commitPendingEdits();
    const qsizetype unread = unreadLinesToExport();
    if (unread == 0 || !window_) {
        exportDocument();
        return;
    }
    // Lines the OCR could not read go out as empty cues: said once for this
    // export, which goes on when the user agrees. The sheet already up
    // stands for a second press.
    if (unreadLinesSheet_ && unreadLinesSheet_->isVisible()) return;
    const QString informative =
        (unread == 1 ? QStringLiteral("1 line was not read by the OCR and will be exported")
                     : QStringLiteral("%1 lines were not read by the OCR and will be exported")
                           .arg(unread)) +
        QStringLiteral(" without text. They are marked \"Not read by the OCR\" in the table.");
    unreadLinesSheet_ =
        Sheets::askOnWindow(window_.get(), QStringLiteral("Not Every Line Was Read by the OCR"),
                            informative, [this](bool ok) {
                                // Once the sheet has gone: the save panel runs
                                // a loop of its own.
                                if (ok)
                                    QMetaObject::invokeMethod(
                                        this, [this] { exportDocument(); }, Qt::QueuedConnection);
                            });
}

qsizetype SCMainWindowController::unreadLinesToExport() const {
    const SCSubtitleLineList lines = windowSubtitle_->subtitleLinesArray();
    return std::count_if(lines.cbegin(), lines.cend(), [](const auto& line) {
        return !line->isExcluded() && line->isUnreadByOcr();
    });
}

void SCMainWindowController::exportDocument() {
    const QString encoding = exportEncoding();
    if (exportDestination_ == QLatin1String("Disk"))
        exportToDisk(encoding);
    else
        exportToApplication(encoding);
}

void SCMainWindowController::exportToDisk(const QString& encoding) {
    if (!services_.panels) return;
    // The panel opens beside the document, not where the program started.
    const QUrl document = windowSubtitle_->subtitleFileURL();
    const QString folder =
        document.isLocalFile() ? QFileInfo(document.toLocalFile()).absolutePath() : QString();
    const auto chosen = services_.panels->runSavePanel(
        {QStringLiteral("Save As"),
         exportNameThatFits(windowSubtitle_->subtitleExportName(), folder), folder});
    if (!chosen) return;
    const QString path = exportPathForChoice(*chosen, windowSubtitle_->currentExportFileType());
    // The panel asked about the name the user typed; a name grown by the
    // extension may be another file, which must not be replaced unasked.
    if (path != *chosen && QFileInfo::exists(path) &&
        !Sheets::askApplicationModal(
            "\"" + QFileInfo(path).fileName() + "\" already exists. Do you want to replace it?",
            QStringLiteral("The export type's extension was added to the name you chose. "
                           "Replacing the file overwrites what it holds.")))
        return;
    exportToPath(path, encoding, {});
}

void SCMainWindowController::exportToPath(const QString& path, const QString& encoding,
                                          const QStringList& commentLinesLeftOut) {
    if (windowSubtitle_->writeSubToURL(QUrl::fromLocalFile(path), encoding, commentLinesLeftOut) !=
        resultTypes::ok)
        showExportFailure([this, path, encoding](const QStringList& leftOut) {
            exportToPath(path, encoding, leftOut);
        });
    else
        markDocumentExported();
}

void SCMainWindowController::showExportFailure(
    std::function<void(const QStringList& commentLinesLeftOut)> again) {
    if (!window_) return;
    const QString message = QStringLiteral("Quillmar Could Not Export This File");
    const DocumentFailure failure = windowSubtitle_->lastFailure();
    if (!again || failure.commentLines.isEmpty() || failure.encoding.isEmpty()) {
        Sheets::showWarning(window_.get(), message, exportFailureText(failure));
        return;
    }
    // Lines that the user can neither see nor change: the same export
    // without them, at the user's word, or another encoding.
    QStringList leftOut;
    for (const auto& comment : failure.commentLines) leftOut.append(comment.text);
    const CommentFailureText text = commentFailureText(failure, true);
    Sheets::askOnWindow(
        window_.get(), message, text.informative,
        [this, again = std::move(again), leftOut](bool ok) {
            // Once the sheet has gone: a failure of this export shows one of
            // its own.
            if (ok)
                QMetaObject::invokeMethod(
                    this, [again, leftOut] { again(leftOut); }, Qt::QueuedConnection);
        },
        leftOut.size() == 1 ? QStringLiteral("Export Without It")
                            : QStringLiteral("Export Without Them"),
        text.detailed);
}

void SCMainWindowController::exportToApplication(const QString& encoding,
                                                 const QStringList& commentLinesLeftOut) {
    const QString destination = exportDestination_;
    const auto panel = appPreferences()->preferencePanelDictionary();
    const QString key = destination.left(1).toLower() + destination.mid(1) + "Path";
    const QVariant stored = panel ? panel->value(key) : QVariant();
    const QString location = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    const auto temporary =
        windowSubtitle_->exportTempSubtitleWithEncoding(encoding, commentLinesLeftOut);
    if (!temporary) {
        showExportFailure([this, encoding](const QStringList& leftOut) {
            exportToApplication(encoding, leftOut);
        });
        return;
    }
    const QString file = temporary->toLocalFile();
    bool launched = false;
    if (services_.workspace) {
        if (!location.isEmpty())
            launched = services_.workspace->openFileWithApplicationAt(file, location);
        if (!launched)
            launched = services_.workspace->openFileWithApplicationNamed(file, destination);
    }
    const bool pathSet = !location.isEmpty();
    if (!launched)
        doOnMainThread([this, destination, pathSet] { showLaunchFailure(destination, pathSet); });
}

void SCMainWindowController::showLaunchFailure(const QString& destination, bool pathSet) {
    if (!window_) return;
    // The preferences show "Not set" for a missing path: an invalid one is
    // not what the user would look for there.
    const QString informative =
        pathSet ? "The path to " + destination + " in the preferences appears to be invalid."
                : "No path to " + destination + " is set, and no application named " + destination +
                      " was found. Set the path under Companion Applications in the "
                      "preferences (Quillmar › Preferences…).";
    QPointer<QMessageBox> box =
        Sheets::showWarning(window_.get(), destination + " Could Not Be Launched", informative);
    // Ends this alert only, and only while it is still up.
    delay(10.0, [box] {
        if (box) box->done(0);
    });
}

// --- Changes since the load or the last export --------------------------------------

namespace {

// The document as both of its forms write it: every line's times, text and
// inclusion, and the styles and script information of the ASS form.
QByteArray fingerprint(const SCSubtitle& subtitle) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    DocumentFormat::WriteNotes notes;  // nothing is written: nothing to log
    for (const subtitleTypes type : {subtitleTypes::srt, subtitleTypes::ass})
        if (const DocumentFormat* format = DocumentFormat::forType(type))
            format->writeText(
                subtitle,
                [&hash](const QString& piece) {
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(piece.utf16()),
                                                piece.size() * qsizetype(sizeof(char16_t))));
                    return true;
                },
                notes);
    return hash.result();
}

}  // namespace

void SCMainWindowController::documentLoadPublished() {
    // Taken once, from the first load published: a read that failed before
    // it, in another encoding, showed nothing, and a re-read in another
    // encoding later is a change like any other. A picture document's text
    // is the OCR's, held nowhere else: it counts as changed until it has been
    // exported.
    if (!exportedFingerprint_ && !windowSubtitle_->subtitleFileType().isImageBased())
        markDocumentExported();
}

void SCMainWindowController::markDocumentExported() {
    exportedFingerprint_ = fingerprint(*windowSubtitle_);
}

bool SCMainWindowController::hasUnexportedChanges() const {
    if (!exportedFingerprint_) return !windowSubtitle_->subtitleLinesArray().isEmpty();
    return fingerprint(*windowSubtitle_) != *exportedFingerprint_;
}

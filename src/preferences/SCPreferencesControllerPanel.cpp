// The window's own actions: opening, OK and Cancel, the companion path
// choosers and the tool-tip switch.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include "common/HelperFunctions.h"
#include "preferences/ExclusionsFile.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/SCPreferencesController.h"
#include "preferences/SCToolTips.h"
#include "tools/SCPreferences.h"

namespace {

// Ends any editing in the window (a field being typed in has already passed
// its text on) and gives the focus to the window itself, so that no control
// holds it, also once the window manager has activated the window.
void clearFocus(QWidget* window) {
    if (QWidget* focused = window->focusWidget()) focused->clearFocus();
    window->setFocus(Qt::OtherFocusReason);
}

// What could not be kept for the next run, told on one sheet on the window,
// answered with its one button; the window closes after it. Each failure
// names its file and the system's reason.
struct Unsaved {
    std::optional<PreferenceStore::WriteFailure> preferences;
    std::optional<PreferenceStore::WriteFailure> exclusions;
};

QString notWritten(const PreferenceStore::WriteFailure& failure) {
    QString text = "\"" + failure.file + "\" could not be written";
    if (!failure.reason.isEmpty()) text += ": " + failure.reason;
    return text + u'.';
}

void tellSaveFailure(QWidget* window, const Unsaved& unsaved) {
    QString message;
    QStringList informative;
    if (unsaved.preferences) {
        message = QStringLiteral("Quillmar Could Not Save Your Preferences");
        informative << notWritten(*unsaved.preferences)
                    << QStringLiteral("The new values apply until Quillmar quits.");
    }
    if (unsaved.exclusions) {
        if (message.isEmpty())
            message = QStringLiteral("Quillmar Could Not Save the OCR Exclusions");
        else
            informative << QStringLiteral("The OCR exclusions could not be saved either:");
        informative << notWritten(*unsaved.exclusions)
                    << QStringLiteral(
                           "The new list of excluded characters applies until "
                           "Quillmar quits.");
    }
    qpl(QStringLiteral("error writing preferences: ") + informative.join(u' '));
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quillmar"), message,
                                QMessageBox::NoButton, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(informative.join(u' '));
    box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    box->setWindowModality(Qt::WindowModal);
    const QPointer<QWidget> panel(window);
    QObject::connect(box, &QMessageBox::finished, box, [panel](int) {
        if (panel) panel->close();
    });
    box->open();
}

}  // namespace

void SCPreferencesController::openPreferencesPanel() {
    // Read before the window shows, which makes it the active window.
    QWidget* keyWindow = keyWindowQuery_ ? keyWindowQuery_() : nullptr;
    PreferencesWindow* panel = window();
    panel->showPlaced(keyWindow);

    // What another Quillmar saved since this one last read the store.
    appPreferences()->refreshPreferencesFromDefaults();
    loadPropertiesFromPreferences();
    updateTesseractLanguageList();
    const auto dictionary = appPreferences()->preferencePanelDictionary();
    const QVariant language =
        dictionary ? dictionary->value(QStringLiteral("userTesseractLanguage")) : QVariant();
    if (language.metaType().id() == QMetaType::QString)
        setUserTesseractLanguage(language.toString());
    // The list in use: the file's, or the one it could not take.
    if (const auto unsaved = appPreferences()->unsavedOcrExclusions())
        setTessExclusionString(*unsaved);
    else
        setTessExclusionString(ExclusionsFile::read(ExclusionsFile::location(*appPreferences())));
    shownExclusions_ = tessExclusionString_;
    clearFocus(panel);
}

void SCPreferencesController::okPreferencesButton(QObject*) {
    PreferencesWindow* panel = window();
    clearFocus(panel);
    const auto preferences = appPreferences();
    Unsaved unsaved;
    if (preferences->isSettingUpSupportFolder()) {
        // Their folder may not be there yet.
        unsaved.exclusions = keepExclusionsUntilSetUp(tessExclusionString_);
    } else if (tessExclusionString_ != shownExclusions_ ||
               preferences->pendingOcrExclusions() != tessExclusionString_) {
        // A list kept for a set-up to come, left as it was shown, waits for it.
        unsaved.exclusions = saveExclusions();
    }
    // Saved while the window is up, so that a failure to keep the values can
    // be told on it; they are in use either way.
    unsaved.preferences = savePropertiesToPreferences();
    if (unsaved.preferences || unsaved.exclusions)
        tellSaveFailure(panel, unsaved);
    else
        panel->close();
}

std::optional<PreferenceStore::WriteFailure> SCPreferencesController::saveExclusions() {
    const auto preferences = appPreferences();
    const QString file = ExclusionsFile::location(*preferences);
    // The list as the user confirmed it, or one in use that the file does
    // not hold yet; a list left as the file held it is written as the file
    // holds it now, which another Quillmar may have saved since.
    const bool own =
        tessExclusionString_ != shownExclusions_ || preferences->unsavedOcrExclusions();
    QString inUse = tessExclusionString_;
    const auto reason = ExclusionsFile::update(file, [&] {
        if (!own) inUse = ExclusionsFile::read(file);
        return inUse;
    });
    // The confirmed list replaces one kept for a later start either way.
    preferences->dropPendingOcrExclusions();
    if (!reason) {
        preferences->setUnsavedOcrExclusions(std::nullopt);
        return std::nullopt;
    }
    // A list the file cannot take still applies: the OCR is given it
    // instead, until the file takes one or Quillmar quits.
    preferences->setUnsavedOcrExclusions(inUse);
    return PreferenceStore::WriteFailure{file, *reason};
}

void SCPreferencesController::cancelPreferencesButton(QObject*) {
    closePopoverIfShown();
    PreferencesWindow* panel = window();
    clearFocus(panel);
    panel->close();
}

void SCPreferencesController::changeHarnwickPathButton(QObject*) {
    choosePath(QStringLiteral("Find the Path to Harnwick:"),
               &SCPreferencesController::setHarnwickPath);
}

void SCPreferencesController::changeLodestraPathButton(QObject*) {
    choosePath(QStringLiteral("Find the Path to Lodestra:"),
               &SCPreferencesController::setLodestraPath);
}

void SCPreferencesController::changePellimorPathButton(QObject*) {
    choosePath(QStringLiteral("Find the Path to Pellimor:"),
               &SCPreferencesController::setPellimorPath);
}

void SCPreferencesController::choosePath(const QString& title,
                                         void (SCPreferencesController::*setter)(const QString&)) {
    PreferencesWindow* panel = window();
    // Qt's own dialog: it runs as a sheet of the window, the same everywhere.
    auto* dialog = new QFileDialog(panel, title);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::finished, this, [this, dialog, panel, setter](int result) {
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            (this->*setter)(QFileInfo(chosen.first()).absoluteFilePath());
        panel->raise();
        panel->activateWindow();
    });
    dialog->open();
}

void SCPreferencesController::tooltipsCheckboxClicked(QObject*) {
    const bool flag = showToolTipsFlag_;
    const auto preferences = appPreferences();
    preferences->modifyPreferencePanelDictionary([flag](std::optional<QVariantMap>& dictionary) {
        if (dictionary) dictionary->insert(QStringLiteral("showToolTipsFlag"), flag);
    });
    preferences->setToolTipsMenuItemTitle(showToolTipsFlag_ ? QStringLiteral("Hide Tool Tips")
                                                            : QStringLiteral("Show Tool Tips"));
    if (SCToolTips* tips = toolTips()) tips->modifyToolTips();
}

void SCPreferencesController::closePopoverIfShown() {
    if (languageListPopover_ && languageListPopover_->isShown()) languageListPopover_->close();
}

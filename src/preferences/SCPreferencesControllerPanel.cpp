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

QString notWritten(const PreferenceStore::WriteFailure& failure) {
    QString text = "\"" + failure.file + "\" could not be written";
    if (!failure.reason.isEmpty()) text += ": " + failure.reason;
    return text + u'.';
}

}  // namespace

// What one OK could not keep for the next run, and what of the stored
// settings it could not read and left as they were.
struct SCPreferencesController::SaveOutcome {
    std::optional<PreferenceStore::WriteFailure> preferences;
    std::optional<PreferenceStore::WriteFailure> exclusions;
    PreferenceStore::Unreadable unreadable;
    // The exclusions went into the settings, to wait for a set-up.
    bool keptForSetUp = false;
    // The program is ending: nothing is told.
    bool stopped = false;
};

namespace {

// Told on one sheet on the window, answered with its one button; the window
// closes after it. Each failure names its file and the system's reason.
void tellSaveOutcome(QWidget* window, const PreferenceStore::WriteFailure* preferences,
                     const PreferenceStore::WriteFailure* exclusions,
                     const PreferenceStore::Unreadable& unreadable) {
    QString message;
    QStringList informative;
    if (preferences) {
        message = QStringLiteral("Quillmar Could Not Save Your Preferences");
        informative << notWritten(*preferences)
                    << QStringLiteral("The new values apply until Quillmar quits.");
    }
    if (exclusions) {
        if (message.isEmpty())
            message = QStringLiteral("Quillmar Could Not Save the OCR Exclusions");
        else
            informative << QStringLiteral("The OCR exclusions could not be saved either:");
        informative << notWritten(*exclusions)
                    << QStringLiteral(
                           "The new list of excluded characters applies until "
                           "Quillmar quits.");
    }
    if (unreadable.any()) {
        if (message.isEmpty())
            message = QStringLiteral("Quillmar Could Not Read Some of Your Preferences");
        informative << "\"" + unreadable.file +
                           QStringLiteral(
                               "\" holds settings that this version of Quillmar "
                               "cannot read; they are left as they are: ") +
                           unreadable.entries.join(QStringLiteral(", ")) + u'.';
        // None of a dictionary read: the values it would hold are not kept.
        if (unreadable.whole && !preferences)
            informative << QStringLiteral("The new values apply until Quillmar quits.");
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

// Writes the exclusions confirmed in the window under the lock every
// Quillmar takes for their file, off the main thread; why not, when they
// could not be.
std::optional<PreferenceStore::WriteFailure> saveExclusions(
    const std::shared_ptr<SCPreferences>& preferences, const QString& characters,
    platform::SaveWait& wait) {
    const QString file = ExclusionsFile::location(*preferences);
    const auto reason = ExclusionsFile::update(
        file, [&] { return characters; }, wait);
    // The confirmed list replaces one kept for a later start either way.
    preferences->dropPendingOcrExclusions(wait);
    if (!reason) {
        preferences->setUnsavedOcrExclusions(std::nullopt);
        return std::nullopt;
    }
    // A list the file cannot take still applies: the OCR is given it
    // instead, until the file takes one or Quillmar quits.
    preferences->setUnsavedOcrExclusions(characters);
    return PreferenceStore::WriteFailure{file, *reason};
}

}  // namespace

void SCPreferencesController::openPreferencesPanel() {
    // Read before the window shows, which makes it the active window.
    QWidget* keyWindow = keyWindowQuery_ ? keyWindowQuery_() : nullptr;
    PreferencesWindow* panel = window();
    panel->showPlaced(keyWindow);
    // The values being saved stay as they are until the save has ended.
    if (isSaving_) return;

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
    if (isSaving_) return;
    PreferencesWindow* panel = window();
    clearFocus(panel);
    const auto preferences = appPreferences();
    // The exclusions are written when the user changed them, or when a list
    // in use waits for its file (one kept for a set-up, one the file could
    // not take); else another Quillmar's list stays. While the support
    // folder is set up, their folder may not be there yet: they wait in the
    // settings.
    const QString exclusions = tessExclusionString_;
    const bool writeExclusions =
        exclusions != shownExclusions_ || preferences->unsavedOcrExclusions().has_value();
    const bool keepForSetUp = writeExclusions && preferences->isSettingUpSupportFolder();
    // In use at once, whatever the save makes of them.
    applyEditedValues();
    if (keepForSetUp) preferences->setUnsavedOcrExclusions(exclusions);
    // The files are written off the main thread: a save may wait for another
    // Quillmar's, which Quit and the end signals cut short. The window stays
    // up until then, so that a failure to keep the values can be told on it.
    setIsSaving(true);
    const std::chrono::milliseconds bound = preferences->preferenceDefaults()->lockWaitLimit();
    saveWork_->run([this, preferences, exclusions, writeExclusions, keepForSetUp,
                    bound](const platform::CancellationFlag& stop) -> std::function<void()> {
        platform::SaveWait wait(bound, stop);
        SaveOutcome outcome;
        if (keepForSetUp)
            outcome.exclusions = preferences->keepOcrExclusionsPending(exclusions, wait);
        else if (writeExclusions)
            outcome.exclusions = saveExclusions(preferences, exclusions, wait);
        outcome.keptForSetUp = keepForSetUp;
        outcome.preferences = preferences->savePreferencesToDefaults(wait);
        outcome.unreadable = preferences->unreadableSettings();
        outcome.stopped = wait.stopped();
        return [this, outcome] { finishSave(outcome); };
    });
}

void SCPreferencesController::finishSave(const SaveOutcome& outcome) {
    setIsSaving(false);
    if (outcome.stopped) return;
    if (outcome.keptForSetUp) writeExclusionsOnceSettled();
    PreferencesWindow* panel = window();
    if (outcome.preferences || outcome.exclusions || outcome.unreadable.any())
        tellSaveOutcome(panel, outcome.preferences ? &*outcome.preferences : nullptr,
                        outcome.exclusions ? &*outcome.exclusions : nullptr, outcome.unreadable);
    else
        panel->close();
}

void SCPreferencesController::setIsSaving(bool value) {
    isSaving_ = value;
    emit isSavingChanged(value);
}

void SCPreferencesController::cancelPreferencesButton(QObject*) {
    if (isSaving_) return;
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

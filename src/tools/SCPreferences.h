#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "tools/PreferenceStore.h"
#include "tools/SupportFolderSetUp.h"
#include "tools/SupportFolderUnpacking.h"

// The application's one preferences object: the two stored dictionaries with
// their defaults, where the carried tools lie and the OCR support folder.
// Every value is guarded and handed out as a copy, since the import's worker
// threads read the locations and the OCR language while the main thread may
// change the panel dictionary.
class SCPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString toolTipsMenuItemTitle READ toolTipsMenuItemTitle WRITE
                   setToolTipsMenuItemTitle NOTIFY toolTipsMenuItemTitleChanged)

  public:
    // Runs a system command by name and hands back its result; replaceable
    // for the support folder set-up.
    using CommandRunner = SupportFolderUnpacking::Runner;

    // Without a store the user's settings file is used.
    explicit SCPreferences(std::shared_ptr<PreferenceStore> store = nullptr);

    std::shared_ptr<PreferenceStore> preferenceDefaults() const;
    void setPreferenceDefaults(std::shared_ptr<PreferenceStore> store);

    QUrl toolsLocationURL() const;
    void setToolsLocationURL(const QUrl& url);

    std::optional<QUrl> borvaneSupportFolderURL() const;
    void setBorvaneSupportFolderURL(const std::optional<QUrl>& url);

    QString tesseractDataFolderName() const;
    void setTesseractDataFolderName(const QString& name);

    // The OCR exclusions the user confirmed while their file could not hold
    // them: the OCR is given these instead of the file's until the file has
    // been written or Quillmar quits. None while the file holds the list.
    std::optional<QString> unsavedOcrExclusions() const;
    void setUnsavedOcrExclusions(const std::optional<QString>& characters);

    // The OCR exclusions confirmed while the support folder was being set
    // up, kept in the store ("pendingOcrExclusions") until a set-up lets
    // their file take them, at this start or a later one. Loading takes
    // them in, as the unsaved exclusions too. None when none are kept.
    std::optional<QString> pendingOcrExclusions() const;
    // Keeps the list for a later start, and in use now as the unsaved one;
    // where and why it could not be kept. Off the main thread: the store's
    // update may wait for another Quillmar's, as `wait` allows.
    std::optional<PreferenceStore::WriteFailure> keepOcrExclusionsPending(const QString& characters,
                                                                          platform::SaveWait& wait);
    std::optional<PreferenceStore::WriteFailure> keepOcrExclusionsPending(
        const QString& characters);
    // The list kept is in its file now, or the user has confirmed another:
    // it is kept no longer, here or in the store (unless another Quillmar
    // has kept a list of its own there since).
    void dropPendingOcrExclusions(platform::SaveWait& wait);
    void dropPendingOcrExclusions();

    QString toolTipsMenuItemTitle() const;
    void setToolTipsMenuItemTitle(const QString& title);

    std::optional<QVariantMap> guiSettingsDictionary() const;
    void setGuiSettingsDictionary(const std::optional<QVariantMap>& dictionary);
    QVariantMap guiSettingsDefaultsDictionary() const;

    std::optional<QVariantMap> preferencePanelDictionary() const;
    void setPreferencePanelDictionary(const std::optional<QVariantMap>& dictionary);
    // Changes the panel dictionary in place, under the guard.
    void modifyPreferencePanelDictionary(
        const std::function<void(std::optional<QVariantMap>&)>& change);
    QVariantMap preferencePanelDefaultsDictionary() const;

    // Loads, then sets up the OCR support folder, in one call that waits for
    // its tools. The application shell loads at launch and has the folder
    // set up off the main thread, with the first look at the languages.
    void initializePreferences();
    void loadPreferencesFromDefaults();
    // Another Quillmar may have saved since this one last read or wrote the
    // store: every value this process has not changed since then takes what
    // the store holds now; its own changes stay. A dictionary not loaded yet
    // is loaded.
    void refreshPreferencesFromDefaults();
    // Writes both dictionaries, each as the store holds it now with this
    // process's own changes since it last read or wrote the store put over
    // it, so that what another Quillmar saved meanwhile stays; that is then
    // the process's copy too. The read, the merge and the write of both are
    // one update of the store (one write of its file), which no other
    // Quillmar's save comes between. Entries this version does not know, and
    // values of a kind it does not take, stay as stored unless changed here
    // (a newer Quillmar's); the copy holds only the known ones. An absent
    // dictionary removes its entry. Where and why they could not be kept for
    // the next run; the changes stay in use either way, and count as
    // unsaved. The update waits for other Quillmars' as `wait` allows; off
    // the main thread. A dictionary of which nothing can be read is not
    // written (unreadableSettings() says so).
    std::optional<PreferenceStore::WriteFailure> savePreferencesToDefaults(
        platform::SaveWait& wait);
    std::optional<PreferenceStore::WriteFailure> savePreferencesToDefaults();

    // What the store held that this version cannot read (a newer one's), as
    // the last load, refresh or save found it: left as it is stored. The
    // names of such entries in both dictionaries; a dictionary's own key,
    // and `whole`, when none of it can be read; then the key of every other
    // entry, in any group, that holds such a value.
    PreferenceStore::Unreadable unreadableSettings() const;

    // Finds or makes the maker's support folder and unpacks every missing
    // entry of the OCR engine folder from the application's archive, and the
    // archive's language data into a language folder that holds none. An
    // entry stands under its name only once it is complete. Each run of
    // unzip has the support tools' time limit and stops when the flag is
    // set. While a set-up runs, a call waits for it and takes its outcome.
    // Runs on any thread; the interface calls it off the main thread.
    void initializeApplicationSupportFolder(const platform::CancellationFlag& cancellation = {});
    // The same for what only needs the folder (the window's listing): after a
    // set-up of this run failed or passed its time limit, it returns at once,
    // and the next start tries again.
    void prepareSupportFolder(const platform::CancellationFlag& cancellation = {});

    // Called on the main thread when a set-up is queued, before it runs: the
    // folder it will use is known from then on (what the Preferences window
    // reads is never a path without its folder), and the OCR waits for it.
    // Each announcement is taken by the next set-up call.
    void announceSupportFolderSetUp();

    // Returns once no set-up of the support folder is queued or running
    // (what the OCR needs may be on its way in), or when the flag is set or
    // the program ends. Off the main thread.
    void waitForSupportFolder(const platform::CancellationFlag& cancellation) const;

    // True from the first set-up of this run being queued until it has
    // ended: what the folder will hold may still be missing.
    bool isSettingUpSupportFolder() const;
    // Runs the action once no set-up is queued or running: at once, or on
    // the thread of the set-up that ends last.
    void whenSupportFolderSettled(std::function<void()> action);

    // How long one run of a support tool (unzip) may take; two minutes
    // unless replaced.
    std::chrono::milliseconds supportToolTimeLimit() const;
    void setSupportToolTimeLimit(std::chrono::milliseconds limit);

    // The OCR engine folder as the user knows it: in the user's data folder,
    // also when it could not be made there and the resources stand in.
    // Empty before the first set-up.
    QString ocrSupportFolder() const;
    // What kept the last set-up from making or completing that folder, with
    // the folder and the system's reason, as a sentence; none when it is in
    // place (a missing archive is only logged).
    std::optional<QString> supportFolderFailure() const;

    // The runner that unpacks the archive; runUnixCommand unless replaced.
    void setCommandRunner(CommandRunner runner);

    // The engine folder's required entries, in the order they are checked.
    static const QStringList& requiredSupportEntries();

  signals:
    void toolTipsMenuItemTitleChanged(const QString& title);

  private:
    CommandRunner commandRunner() const;
    SupportFolderSetUp::Plan setUpPlan(const platform::CancellationFlag& cancellation);

    // One stored dictionary: the process's copy, and the store's as it was
    // last read or written, which tells the process's own changes.
    struct Stored {
        QString key;
        QVariantMap defaults;
        std::optional<QVariantMap> SCPreferences::*copy;
        std::optional<QVariantMap> SCPreferences::*lastStored;
    };
    Stored guiSettings() const;
    Stored preferencePanel() const;
    // Reads the store's dictionary and puts the process's own changes over
    // it; an absent copy takes it whole when `loadAbsent`, else stays absent.
    std::optional<QVariantMap> mergeWithStore(const Stored& stored, bool loadAbsent);
    // The change that saves the dictionary: the store's with the process's
    // own changes put over it, noted in `written`.
    PreferenceStore::Change saving(const Stored& stored, std::optional<QVariantMap>& written);
    // A wait of the store's own bound, for a call that is given none.
    platform::SaveWait storeWait() const;

    mutable std::mutex mutex_;
    SupportFolderSetUp setUp_;
    std::chrono::milliseconds supportToolTimeLimit_{std::chrono::minutes(2)};
    std::shared_ptr<PreferenceStore> preferenceDefaults_;
    QUrl toolsLocationURL_;
    std::optional<QUrl> borvaneSupportFolderURL_;
    QString tesseractDataFolderName_ = QStringLiteral("tesseract304");
    QString toolTipsMenuItemTitle_;
    std::optional<QString> unsavedOcrExclusions_;
    std::optional<QString> pendingOcrExclusions_;
    std::optional<QVariantMap> guiSettingsDictionary_;
    std::optional<QVariantMap> preferencePanelDictionary_;
    std::optional<QVariantMap> lastStoredGuiSettings_;
    std::optional<QVariantMap> lastStoredPreferencePanel_;
    CommandRunner commandRunner_;
};

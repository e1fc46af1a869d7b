/*
 * Keeps the application's preferences under one mutex: two stored dictionaries, the tool and
 * support-folder locations, the OCR exclusion lists and the command runner. Each dictionary is
 * named by a Stored record that points at two members: the process's copy and the store's value as
 * last read or written. Comparing those two tells which keys this process changed itself. Load
 * sets both members, refresh merges the store's current value under the own changes, and save does
 * the same merge inside a single store update. Store reads and updates are made without holding
 * the mutex, and support-folder calls are forwarded to SupportFolderSetUp with a plan built from
 * the current settings.
 */
#include "tools/SCPreferences.h"

#include <iterator>
#include <vector>

#include "platform/AppPaths.h"
#include "tools/CommandRunner.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

const QString kGuiSettingsKey = QStringLiteral("guiSettingsDictionary");
const QString kPreferencePanelKey = QStringLiteral("preferencePanelDictionary");
const QString kPendingExclusionsKey = QStringLiteral("pendingOcrExclusions");

// The defaults overlaid with the stored values of the default keys. A stored
// value of another type than its default keeps the default: every reader
// takes these values as text or as a flag.
QVariantMap mergedWithStored(const QVariantMap& defaults, const QVariant& stored) {
    QVariantMap merged = defaults;
    if (stored.metaType().id() != QMetaType::QVariantMap) return merged;
    const QVariantMap storedMap = stored.toMap();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        const auto found = storedMap.constFind(it.key());
        if (found == storedMap.cend()) continue;
        if (found->metaType() == it.value().metaType()) merged.insert(it.key(), *found);
    }
    return merged;
}

// The store's values with the process's own changes put over them: each key
// whose value, or whose presence, differs from what the store last held.
QVariantMap withOwnChanges(const QVariantMap& fromStore, const QVariantMap& lastStored,
                           const QVariantMap& copy) {
    QVariantMap merged = fromStore;
    QStringList keys = lastStored.keys() + copy.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        const auto own = copy.constFind(key);
        const auto before = lastStored.constFind(key);
        const bool owned = own != copy.cend();
        // A key is skipped when it is absent from both maps, or present in both with equal values.
        // A key held in lastStored but missing from the copy counts as removed here, so it is
        // taken out of the result.
        if (owned == (before != lastStored.cend()) && (!owned || *own == *before)) continue;
        if (owned)
            merged.insert(key, *own);
        else
            merged.remove(key);
    }
    return merged;
}

}  // namespace

// A null store falls back to the user's settings file, so preferenceDefaults_ is non-null after
// construction.
SCPreferences::SCPreferences(std::shared_ptr<PreferenceStore> store)
    : preferenceDefaults_(store ? std::move(store) : std::make_shared<SettingsPreferenceStore>()),
      toolsLocationURL_(QUrl::fromLocalFile(platform::AppPaths::resourcesFolder())) {}

std::shared_ptr<PreferenceStore> SCPreferences::preferenceDefaults() const {
    std::lock_guard lock(mutex_);
    return preferenceDefaults_;
}

void SCPreferences::setPreferenceDefaults(std::shared_ptr<PreferenceStore> store) {
    std::lock_guard lock(mutex_);
    preferenceDefaults_ = std::move(store);
}

QUrl SCPreferences::toolsLocationURL() const {
    std::lock_guard lock(mutex_);
    return toolsLocationURL_;
}

void SCPreferences::setToolsLocationURL(const QUrl& url) {
    std::lock_guard lock(mutex_);
    toolsLocationURL_ = url;
}

std::optional<QUrl> SCPreferences::borvaneSupportFolderURL() const {
    std::lock_guard lock(mutex_);
    return borvaneSupportFolderURL_;
}

void SCPreferences::setBorvaneSupportFolderURL(const std::optional<QUrl>& url) {
    std::lock_guard lock(mutex_);
    borvaneSupportFolderURL_ = url;
}

QString SCPreferences::tesseractDataFolderName() const {
    std::lock_guard lock(mutex_);
    return tesseractDataFolderName_;
}

void SCPreferences::setTesseractDataFolderName(const QString& name) {
    std::lock_guard lock(mutex_);
    tesseractDataFolderName_ = name;
}

std::optional<QString> SCPreferences::unsavedOcrExclusions() const {
    std::lock_guard lock(mutex_);
    return unsavedOcrExclusions_;
}

void SCPreferences::setUnsavedOcrExclusions(const std::optional<QString>& characters) {
    std::lock_guard lock(mutex_);
    unsavedOcrExclusions_ = characters;
}

std::optional<QString> SCPreferences::pendingOcrExclusions() const {
    std::lock_guard lock(mutex_);
    return pendingOcrExclusions_;
}

// Fetches the store through the locked getter and then asks it for its bound, so the mutex is not
// held while the store is queried.
platform::SaveWait SCPreferences::storeWait() const {
    return platform::SaveWait(preferenceDefaults()->lockWaitLimit());
}

std::optional<PreferenceStore::WriteFailure> SCPreferences::keepOcrExclusionsPending(
    const QString& characters) {
    platform::SaveWait wait = storeWait();
    return keepOcrExclusionsPending(characters, wait);
}

std::optional<PreferenceStore::WriteFailure> SCPreferences::keepOcrExclusionsPending(
    const QString& characters, platform::SaveWait& wait) {
    // The list is put in use before the write, so the OCR gets it even when the store cannot keep
    // it.
    setUnsavedOcrExclusions(characters);
    const auto failure = preferenceDefaults()->update(
        kPendingExclusionsKey, [&](const QVariant&) { return QVariant(characters); }, wait);
    std::lock_guard lock(mutex_);
    // Pending is recorded only on success, so a later drop never clears a store entry that this
    // process failed to write.
    if (failure)
        pendingOcrExclusions_.reset();
    else
        pendingOcrExclusions_ = characters;
    return failure;
}

void SCPreferences::dropPendingOcrExclusions() {
    platform::SaveWait wait = storeWait();
    dropPendingOcrExclusions(wait);
}

void SCPreferences::dropPendingOcrExclusions(platform::SaveWait& wait) {
    const std::optional<QString> kept = pendingOcrExclusions();
    // Nothing was kept by this process, so the store is left untouched.
    if (!kept) return;
    const QVariant own(*kept);
    // Not told: what is in use is in its file already, or told by itself.
    preferenceDefaults()->update(
        kPendingExclusionsKey,
        [&](const QVariant& held) { return held == own ? QVariant() : held; }, wait);
    std::lock_guard lock(mutex_);
    pendingOcrExclusions_.reset();
}

QString SCPreferences::toolTipsMenuItemTitle() const {
    std::lock_guard lock(mutex_);
    return toolTipsMenuItemTitle_;
}

void SCPreferences::setToolTipsMenuItemTitle(const QString& title) {
    {
        std::lock_guard lock(mutex_);
        // An unchanged title emits nothing.
        if (toolTipsMenuItemTitle_ == title) return;
        toolTipsMenuItemTitle_ = title;
    }
    // Emitted after the guard is released, because std::mutex is not recursive and a connected
    // slot that calls the getter would otherwise deadlock.
    emit toolTipsMenuItemTitleChanged(title);
}

std::optional<QVariantMap> SCPreferences::guiSettingsDictionary() const {
    std::lock_guard lock(mutex_);
    return guiSettingsDictionary_;
}

void SCPreferences::setGuiSettingsDictionary(const std::optional<QVariantMap>& dictionary) {
    std::lock_guard lock(mutex_);
    guiSettingsDictionary_ = dictionary;
}

QVariantMap SCPreferences::guiSettingsDefaultsDictionary() const {
    return {{QStringLiteral("importEncoding"), QStringLiteral("UTF8")}};
}

std::optional<QVariantMap> SCPreferences::preferencePanelDictionary() const {
    std::lock_guard lock(mutex_);
    return preferencePanelDictionary_;
}

void SCPreferences::setPreferencePanelDictionary(const std::optional<QVariantMap>& dictionary) {
    std::lock_guard lock(mutex_);
    preferencePanelDictionary_ = dictionary;
}

void SCPreferences::modifyPreferencePanelDictionary(
    const std::function<void(std::optional<QVariantMap>&)>& change) {
    // The callback runs while the mutex is held, so it must not call any other method of this
    // object that locks it.
    std::lock_guard lock(mutex_);
    change(preferencePanelDictionary_);
}

QVariantMap SCPreferences::preferencePanelDefaultsDictionary() const {
    return {
        {QStringLiteral("harnwickPath"), QString()},
        {QStringLiteral("lodestraPath"), QString()},
        {QStringLiteral("pellimorPath"), QString()},
        {QStringLiteral("exportEncoding"), QStringLiteral("UTF8")},
        {QStringLiteral("importEncoding"), QStringLiteral("UTF8")},
        {QStringLiteral("showToolTipsFlag"), true},
        {QStringLiteral("userTesseractLanguage"), QStringLiteral("eng")},
    };
}

void SCPreferences::initializePreferences() {
    // Loading comes first because the set-up plan reads the settings. With the default flag, the
    // set-up runs on this thread and blocks until it is done.
    loadPreferencesFromDefaults();
    initializeApplicationSupportFolder();
}

void SCPreferences::loadPreferencesFromDefaults() {
    // Each pass reads the store without the guard and locks only to assign the result.
    for (const Stored& stored : {guiSettings(), preferencePanel()}) {
        const QVariantMap loaded =
            mergedWithStored(stored.defaults, preferenceDefaults()->value(stored.key));
        std::lock_guard lock(mutex_);
        // Copy and lastStored get the same map, so right after a load nothing counts as an own
        // change; any earlier changes in the copy are dropped.
        this->*stored.copy = loaded;
        this->*stored.lastStored = loaded;
    }
    const QVariant pending = preferenceDefaults()->value(kPendingExclusionsKey);
    std::lock_guard lock(mutex_);
    // A value that is not a string leaves both exclusion members as they were.
    if (pending.metaType().id() != QMetaType::QString) return;
    pendingOcrExclusions_ = pending.toString();
    unsavedOcrExclusions_ = pendingOcrExclusions_;
}

void SCPreferences::refreshPreferencesFromDefaults() {
    // Passing loadAbsent as true means a dictionary that was never loaded takes the store's value
    // whole.
    for (const Stored& stored : {guiSettings(), preferencePanel()}) mergeWithStore(stored, true);
}

std::optional<PreferenceStore::WriteFailure> SCPreferences::savePreferencesToDefaults() {
    platform::SaveWait wait = storeWait();
    return savePreferencesToDefaults(wait);
}

std::optional<PreferenceStore::WriteFailure> SCPreferences::savePreferencesToDefaults(
    platform::SaveWait& wait) {
    // Both in one update of the store: one write of the file.
    const Stored dictionaries[] = {preferencePanel(), guiSettings()};
    // written[i] belongs to dictionaries[i] and stays empty when that dictionary's change is
    // skipped. It is captured by reference, so it must outlive the update call below.
    std::optional<QVariantMap> written[std::size(dictionaries)];
    std::vector<PreferenceStore::KeyChange> changes;
    for (size_t i = 0; i < std::size(dictionaries); ++i)
        changes.push_back({dictionaries[i].key, saving(dictionaries[i], written[i])});
    // The store runs each change with the value it holds; the changes set copy and lastStored
    // themselves.
    const auto failure = preferenceDefaults()->update(changes, wait);
    // Kept for the next run: no longer a change of this process's own, as a
    // read of the store would give it. What could not be written stays one,
    // to go over the store at the next save.
    if (!failure) {
        std::lock_guard lock(mutex_);
        // Only dictionaries that were actually written get a new lastStored, set to the merged
        // form so it matches what a later load would read.
        for (size_t i = 0; i < std::size(dictionaries); ++i)
            if (written[i])
                this->*dictionaries[i].lastStored =
                    mergedWithStored(dictionaries[i].defaults, *written[i]);
    }
    return failure;
}

PreferenceStore::Unreadable SCPreferences::unreadableSettings() const {
    const auto store = preferenceDefaults();
    PreferenceStore::Unreadable all;
    // When more than one key is unreadable, file ends up as the last one's.
    for (const QString& key : {kPreferencePanelKey, kGuiSettingsKey}) {
        const PreferenceStore::Unreadable found = store->unreadable(key);
        if (!found.any()) continue;
        all.file = found.file;
        all.whole = all.whole || found.whole;
        // A dictionary with nothing readable is listed by its own key rather than by its entries.
        all.entries += found.whole ? QStringList{key} : found.entries;
    }
    // Any other entry, in any group, named by its key: kept as stored too.
    const PreferenceStore::Unreadable others = store->unreadableKeys();
    for (const QString& key : others.entries) {
        // The two dictionary keys were reported above, so they are skipped here to avoid listing
        // them twice.
        if (key == kPreferencePanelKey || key == kGuiSettingsKey) continue;
        all.entries.append(key);
        all.file = others.file;
    }
    return all;
}

SCPreferences::Stored SCPreferences::guiSettings() const {
    // Member pointers let load, refresh and save work on either dictionary pair with the same
    // code.
    return {kGuiSettingsKey, guiSettingsDefaultsDictionary(),
            &SCPreferences::guiSettingsDictionary_, &SCPreferences::lastStoredGuiSettings_};
}

SCPreferences::Stored SCPreferences::preferencePanel() const {
    return {kPreferencePanelKey, preferencePanelDefaultsDictionary(),
            &SCPreferences::preferencePanelDictionary_, &SCPreferences::lastStoredPreferencePanel_};
}

std::optional<QVariantMap> SCPreferences::mergeWithStore(const Stored& stored, bool loadAbsent) {
    // Read outside the guard: the workers' reads never wait on the file.
    const QVariantMap fromStore =
        mergedWithStored(stored.defaults, preferenceDefaults()->value(stored.key));
    std::lock_guard lock(mutex_);
    std::optional<QVariantMap>& copy = this->*stored.copy;
    std::optional<QVariantMap>& lastStored = this->*stored.lastStored;
    // With no copy and no loadAbsent, the copy stays absent, but lastStored is still updated to
    // the store's value.
    if (copy)
        copy = withOwnChanges(fromStore, lastStored.value_or(QVariantMap()), *copy);
    else if (loadAbsent)
        copy = fromStore;
    lastStored = fromStore;
    return copy;
}

PreferenceStore::Change SCPreferences::saving(const Stored& stored,
                                              std::optional<QVariantMap>& written) {
    // What the store holds is read, merged and written with no other save
    // in between, by this process or another Quillmar.
    return [this, stored, &written](const QVariant& held) -> QVariant {
        std::lock_guard lock(mutex_);
        std::optional<QVariantMap>& copy = this->*stored.copy;
        std::optional<QVariantMap>& lastStored = this->*stored.lastStored;
        // An absent copy gives an empty QVariant, which removes the entry; written stays empty, so
        // the save leaves lastStored alone.
        if (!copy) return QVariant();
        // Every entry as stored, the keys this version does not know and
        // the values it does not take included (a newer Quillmar's), with
        // this process's own changes over them.
        const QVariantMap all =
            held.metaType().id() == QMetaType::QVariantMap ? held.toMap() : QVariantMap();
        const QVariantMap known = mergedWithStored(stored.defaults, held);
        const QVariantMap before = lastStored.value_or(QVariantMap());
        written = withOwnChanges(all, before, *copy);
        // A key not stored yet is written as this process holds it.
        for (auto it = copy->cbegin(); it != copy->cend(); ++it)
            if (!written->contains(it.key())) written->insert(it.key(), it.value());
        // In use from now on: what another Quillmar saved, and the own
        // changes, which stay own changes until they are written out.
        copy = withOwnChanges(known, before, *copy);
        lastStored = known;
        return *written;
    };
}

const QStringList& SCPreferences::requiredSupportEntries() {
    return SupportFolderSetUp::requiredEntries();
}

void SCPreferences::setCommandRunner(CommandRunner runner) {
    std::lock_guard lock(mutex_);
    commandRunner_ = std::move(runner);
}

SCPreferences::CommandRunner SCPreferences::commandRunner() const {
    std::lock_guard lock(mutex_);
    // The set runner is returned as a copy taken under the guard; when none is set, runUnixCommand
    // is used.
    if (commandRunner_) return commandRunner_;
    return [](const QString& command, const QStringList& options, const ToolRunLimits& limits) {
        return runUnixCommand(command, options, limits);
    };
}

std::chrono::milliseconds SCPreferences::supportToolTimeLimit() const {
    std::lock_guard lock(mutex_);
    return supportToolTimeLimit_;
}

void SCPreferences::setSupportToolTimeLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    supportToolTimeLimit_ = limit;
}

void SCPreferences::waitForSupportFolder(const platform::CancellationFlag& cancellation) const {
    setUp_.wait(cancellation);
}

bool SCPreferences::isSettingUpSupportFolder() const {
    return setUp_.isSettingUp();
}

void SCPreferences::whenSupportFolderSettled(std::function<void()> action) {
    setUp_.whenSettled(std::move(action));
}

QString SCPreferences::ocrSupportFolder() const {
    return setUp_.ocrSupportFolder();
}

std::optional<QString> SCPreferences::supportFolderFailure() const {
    return setUp_.failure();
}

void SCPreferences::announceSupportFolderSetUp() {
    // The maker folder is looked up before the guard is taken.
    const QString maker = SupportFolderSetUp::makerFolder();
    {
        std::lock_guard lock(mutex_);
        // A URL that is already set, whether by a setter or by an earlier set-up, is left as it
        // is.
        if (!borvaneSupportFolderURL_) borvaneSupportFolderURL_ = QUrl::fromLocalFile(maker);
    }
    setUp_.announce();
}

SupportFolderSetUp::Plan SCPreferences::setUpPlan(const platform::CancellationFlag& cancellation) {
    // The folder name, runner and time limit are read through the locked getters when the plan is
    // built, so later changes do not affect a set-up already planned. The callback captures this,
    // so the object must outlive the set-up.
    return {
        tesseractDataFolderName(),
        commandRunner(),
        {supportToolTimeLimit(), cancellation},
        [this](const QString& maker) { setBorvaneSupportFolderURL(QUrl::fromLocalFile(maker)); }};
}

void SCPreferences::initializeApplicationSupportFolder(
    const platform::CancellationFlag& cancellation) {
    setUp_.run(setUpPlan(cancellation));
}

void SCPreferences::prepareSupportFolder(const platform::CancellationFlag& cancellation) {
    // Unlike run, this returns at once after a failed set-up of this run.
    setUp_.runUnlessFailed(setUpPlan(cancellation));
}

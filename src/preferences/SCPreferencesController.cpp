/*
 * Implements the preferences controller behind the preferences window. It holds observable values
 * whose setters always emit, and exposes them by name through valueForKey and setValueForKey,
 * which check each value's kind before writing. loadPropertiesFromPreferences fills the values
 * from the stored panel dictionary and records what it showed in shownValues_. applyEditedValues
 * later compares against that record and writes back only the keys that changed. The window and
 * the language popover are made on first request; the popover's list follows
 * tesseractLanguagesList_ through its change signal.
 */
#include "preferences/SCPreferencesController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMetaProperty>

#include "common/HelperFunctions.h"
#include "common/NotificationTypes.h"
#include "encodings/myEncodings.h"
#include "preferences/LanguageListController.h"
#include "preferences/LanguagePopover.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/SCToolTips.h"
#include "tools/ApplicationContext.h"
#include "tools/SCDownloader.h"
#include "tools/SCPreferences.h"

namespace {

// Names of the four by-name entries that are handled outside the property system, in both
// valueForKey and setValueForKey.
const QString kPopoverKey = QStringLiteral("languageListPopover");
const QString kMainButtonKey = QStringLiteral("languagePopoverDownloadRemoveButton");
const QString kListControllerKey = QStringLiteral("languageListController");
const QString kDownloaderKey = QStringLiteral("tesseractDownloader");

// Counts both a default QVariant and one holding a null value as null, so a null QString and a
// missing value are treated alike.
bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// A list of texts in either of its by-name forms.
std::optional<QStringList> textListOf(const QVariant& value) {
    // Any item that is not a QString rejects the whole list: ["eng", 3] gives nullopt, while an
    // empty QVariantList gives an empty list.
    if (value.metaType().id() == QMetaType::QStringList) return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList) return std::nullopt;
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        if (item.metaType().id() != QMetaType::QString) return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

// One bad entry rejects the whole map, so a map is never applied in part: {"eng":
// ["eng.traineddata"], "deu": 5} gives nullopt.
std::optional<SCPreferencesController::LanguageMap> languageMapOf(const QVariant& value) {
    if (value.metaType().id() != QMetaType::QVariantMap) return std::nullopt;
    SCPreferencesController::LanguageMap map;
    const QVariantMap entries = value.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const auto files = textListOf(it.value());
        if (!files) return std::nullopt;
        map.insert(it.key(), *files);
    }
    return map;
}

}  // namespace

SCPreferencesController::SCPreferencesController(ToolTipsProvider toolTips,
                                                 DownloaderFactory downloaders, QObject* parent)
    : QObject(parent),
      encodingNamesList_(myEncodings::allNames()),
      toolTips_(std::move(toolTips)),
      downloaders_(std::move(downloaders)),
      keyWindowQuery_([] { return QApplication::activeWindow(); }),
      toolWork_(std::make_unique<ToolWork>(QStringLiteral("Language List Queue"))),
      saveWork_(std::make_unique<ToolWork>(QStringLiteral("Preferences Save Queue"))) {
    // Made before the observer exists, so the first downloader never misses being set up because a
    // notice handler ran early.
    tesseractDownloader_ = makeDownloader();
    // Every downloader's notice, not only the current one's.
    downloadObserver_ = platform::NotificationObserver(
        notificationTypes(notificationTypes::fileDownloadComplete).rawValue(),
        [this](const platform::Notification& notification) { notificationHub(notification); });
}

SCPreferencesController::~SCPreferencesController() {
    // First, so that no notice handler runs while the rest goes away.
    downloadObserver_.reset();
    // Its tools stop, a save's wait ends, and nothing of them comes back.
    toolWork_.reset();
    // Reset after toolWork_, in the order the existing notes require.
    saveWork_.reset();
    // window_ is made by window() and deleted only here.
    delete window_;
}

std::shared_ptr<SCDownloader> SCPreferencesController::makeDownloader() const {
    if (downloaders_) return downloaders_();
    return std::make_shared<SCDownloader>();
}

std::shared_ptr<SCPreferences> SCPreferencesController::appPreferences() const {
    return ApplicationContext::appPreferences();
}

SCToolTips* SCPreferencesController::toolTips() const {
    // The provider is called on every use, so it reaches the tool-tip holder even though that
    // holder is made after the controller; without a provider this is null.
    return toolTips_ ? toolTips_() : nullptr;
}

// Every assignment is announced, also one that keeps the value: bound
// controls and observers follow each step.
#define QUILLMAR_SETTER(Setter, member, signal)                  \
    void SCPreferencesController::Setter(const QString& value) { \
        member = value.isNull() ? QStringLiteral("") : value;    \
        emit signal(member);                                     \
    }
// A null QString is stored as an empty one, so these properties never read back null:
// setHarnwickPath(QString()) stores and emits "".
QUILLMAR_SETTER(setTessExclusionString, tessExclusionString_, tessExclusionStringChanged)
QUILLMAR_SETTER(setHarnwickPath, harnwickPath_, harnwickPathChanged)
QUILLMAR_SETTER(setLodestraPath, lodestraPath_, lodestraPathChanged)
QUILLMAR_SETTER(setPellimorPath, pellimorPath_, pellimorPathChanged)
QUILLMAR_SETTER(setExportEncoding, exportEncoding_, exportEncodingChanged)
QUILLMAR_SETTER(setImportEncoding, importEncoding_, importEncodingChanged)
QUILLMAR_SETTER(setUserTesseractLanguage, userTesseractLanguage_, userTesseractLanguageChanged)
QUILLMAR_SETTER(setLanguagePopoverLabel, languagePopoverLabel_, languagePopoverLabelChanged)
#undef QUILLMAR_SETTER

void SCPreferencesController::setShowToolTipsFlag(bool value) {
    showToolTipsFlag_ = value;
    emit showToolTipsFlagChanged(value);
}

void SCPreferencesController::setUsereTesseractLanguageList(const QStringList& value) {
    usereTesseractLanguageList_ = value;
    emit usereTesseractLanguageListChanged(value);
}

// These two setters emit signals without an argument, so listeners read the optional back; nullopt
// means there is no list at all, unlike an empty list.
void SCPreferencesController::setTesseractLanguagesList(const std::optional<QStringList>& value) {
    tesseractLanguagesList_ = value;
    emit tesseractLanguagesListChanged();
}

void SCPreferencesController::setTesseractLanguagesDictionaryArray(
    const std::optional<LanguageMap>& value) {
    tesseractLanguagesDictionaryArray_ = value;
    emit tesseractLanguagesDictionaryArrayChanged();
}

void SCPreferencesController::setIsDownloadingLang(bool value) {
    isDownloadingLang_ = value;
    emit isDownloadingLangChanged(value);
}

void SCPreferencesController::setIsDownloadingAvailableLang(bool value) {
    isDownloadingAvailableLang_ = value;
    emit isDownloadingAvailableLangChanged(value);
}

void SCPreferencesController::setIsListingLanguages(bool value) {
    isListingLanguages_ = value;
    emit isListingLanguagesChanged(value);
}

void SCPreferencesController::setLanguageListFailure(const QString& value) {
    languageListFailure_ = value;
    emit languageListFailureChanged(value);
}

LanguagePopover* SCPreferencesController::languageListPopover() const {
    return languageListPopover_;
}

void SCPreferencesController::setLanguageListPopover(LanguagePopover* popover) {
    languageListPopover_ = popover;
}

QAbstractButton* SCPreferencesController::languagePopoverDownloadRemoveButton() const {
    return languagePopoverDownloadRemoveButton_;
}

void SCPreferencesController::setLanguagePopoverDownloadRemoveButton(QAbstractButton* button) {
    languagePopoverDownloadRemoveButton_ = button;
}

LanguageListController* SCPreferencesController::languageListController() const {
    return languageListController_;
}

void SCPreferencesController::setLanguageListController(LanguageListController* controller) {
    languageListController_ = controller;
}

void SCPreferencesController::setTesseractDownloader(std::shared_ptr<SCDownloader> downloader) {
    tesseractDownloader_ = std::move(downloader);
}

// nullopt becomes an invalid QVariant, so by-name readers see null; an empty list stays a valid,
// empty QStringList.
QVariant SCPreferencesController::tesseractLanguagesListValue() const {
    return tesseractLanguagesList_ ? QVariant(*tesseractLanguagesList_) : QVariant();
}

// Goes through setValueForKey so property writes get the same kind checks; a refused value is
// dropped, because the returned bool is discarded.
void SCPreferencesController::setTesseractLanguagesListValue(const QVariant& value) {
    setValueForKey(QStringLiteral("tesseractLanguagesList"), value);
}

// Converts to a QVariantMap whose values are QStringLists, the form languageMapOf accepts, so
// reading a value and writing it back gives the same map.
QVariant SCPreferencesController::tesseractLanguagesDictionaryArrayValue() const {
    if (!tesseractLanguagesDictionaryArray_) return {};
    QVariantMap map;
    for (auto it = tesseractLanguagesDictionaryArray_->cbegin();
         it != tesseractLanguagesDictionaryArray_->cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void SCPreferencesController::setTesseractLanguagesDictionaryArrayValue(const QVariant& value) {
    setValueForKey(QStringLiteral("tesseractLanguagesDictionaryArray"), value);
}

// The special names are checked first; only after them is the name looked up among the declared
// properties.
QVariant SCPreferencesController::valueForKey(const QString& key) const {
    if (key == kPopoverKey) return QVariant::fromValue<QObject*>(languageListPopover_.data());
    if (key == kMainButtonKey)
        return QVariant::fromValue<QObject*>(languagePopoverDownloadRemoveButton_.data());
    if (key == kListControllerKey)
        return QVariant::fromValue<QObject*>(languageListController_.data());
    if (key == kDownloaderKey) return QVariant::fromValue(tesseractDownloader_);
    if (key == QStringLiteral("appPreferences")) return QVariant::fromValue(appPreferences());
    if (key == QStringLiteral("toolTips")) return QVariant::fromValue<QObject*>(toolTips());
    const QMetaObject* meta = metaObject();
    // An unknown name gives -1, and any index below QObject's own property count, such as
    // objectName, is also refused, so only this class's properties are reachable.
    const int index = meta->indexOfProperty(key.toLatin1().constData());
    if (index < QObject::staticMetaObject.propertyCount()) return {};
    return meta->property(index).read(this);
}

// For the outlet names, null clears the pointer; a non-object value or an object of the wrong
// class is refused, and the pointer keeps its current value.
bool SCPreferencesController::setValueForKey(const QString& key, const QVariant& value) {
    if (key == kPopoverKey || key == kMainButtonKey || key == kListControllerKey) {
        QObject* object = isNull(value) ? nullptr : value.value<QObject*>();
        if (!isNull(value) && object == nullptr) return false;
        if (key == kPopoverKey) {
            auto* popover = qobject_cast<LanguagePopover*>(object);
            if (object != nullptr && popover == nullptr) return false;
            languageListPopover_ = popover;
        } else if (key == kMainButtonKey) {
            auto* button = qobject_cast<QAbstractButton*>(object);
            if (object != nullptr && button == nullptr) return false;
            languagePopoverDownloadRemoveButton_ = button;
        } else {
            auto* controller = qobject_cast<LanguageListController*>(object);
            if (object != nullptr && controller == nullptr) return false;
            languageListController_ = controller;
        }
        return true;
    }
    if (key == kDownloaderKey) {
        // Only an exact shared_ptr<SCDownloader> is accepted; an invalid or null QVariant has
        // another type and is refused, so the downloader cannot be cleared by name.
        if (value.metaType() != QMetaType::fromType<std::shared_ptr<SCDownloader>>()) return false;
        setTesseractDownloader(value.value<std::shared_ptr<SCDownloader>>());
        return true;
    }
    if (key == QStringLiteral("tesseractLanguagesList")) {
        // Null clears the list and succeeds; a malformed value keeps the current list and returns
        // false.
        if (isNull(value)) return setTesseractLanguagesList(std::nullopt), true;
        const auto list = textListOf(value);
        if (list) setTesseractLanguagesList(*list);
        return list.has_value();
    }
    if (key == QStringLiteral("tesseractLanguagesDictionaryArray")) {
        if (isNull(value)) return setTesseractLanguagesDictionaryArray(std::nullopt), true;
        const auto map = languageMapOf(value);
        if (map) setTesseractLanguagesDictionaryArray(*map);
        return map.has_value();
    }
    // Every other name must be a writable property of kind QString, QStringList or bool. A
    // property without a WRITE, such as encodingNamesList or isSaving, is refused.
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfProperty(key.toLatin1().constData());
    if (index < QObject::staticMetaObject.propertyCount()) return false;
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable()) return false;
    switch (property.metaType().id()) {
        case QMetaType::QString:
            // Null writes "" here and an empty list in the next case, matching the setters' rule
            // that nothing reads back null.
            if (isNull(value)) return property.write(this, QStringLiteral(""));
            return value.metaType().id() == QMetaType::QString && property.write(this, value);
        case QMetaType::QStringList: {
            if (isNull(value)) return property.write(this, QStringList());
            const auto list = textListOf(value);
            return list && property.write(this, *list);
        }
        case QMetaType::Bool:
            // Only an exact bool is written; an int 1 or the text "true" is refused rather than
            // converted.
            return value.metaType().id() == QMetaType::Bool && property.write(this, value);
        default:
            return false;
    }
}

// With no panel dictionary, both the values and the shown record keep what they held.
void SCPreferencesController::loadPropertiesFromPreferences() {
    const auto dictionary = appPreferences()->preferencePanelDictionary();
    if (!dictionary) return;
    // A key that names no property, or a value of the wrong kind, is skipped.
    shownValues_.clear();
    // Every key is recorded, including refused ones. A refused key records the property's current
    // value and an unknown key records an invalid one, so neither counts as edited later.
    for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) {
        setValueForKey(it.key(), it.value());
        // As the property holds it, so that only an edit tells from it.
        shownValues_.insert(it.key(), valueForKey(it.key()));
    }
}

std::optional<PreferenceStore::WriteFailure>
SCPreferencesController::savePropertiesToPreferences() {
    // The edits go into the dictionary first, so the write that follows carries them.
    applyEditedValues();
    return appPreferences()->savePreferencesToDefaults();
}

void SCPreferencesController::applyEditedValues() {
    const auto preferences = appPreferences();
    const auto dictionary = preferences->preferencePanelDictionary();
    if (!dictionary) return;
    // Only the values edited since the window was filled: the others keep
    // what the dictionary holds, which another Quillmar may have saved over
    // since. A key that names no property keeps what it held.
    QVariantMap edited;
    for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) {
        const QVariant value = valueForKey(it.key());
        const auto shown = shownValues_.constFind(it.key());
        // A key counts as edited when its current value is valid and was never shown or differs
        // from what was shown. If harnwickPath was shown as "/a" and is now "/b", it is written;
        // if it is still "/a", the stored value is left alone.
        if (value.isValid() && (shown == shownValues_.cend() || *shown != value))
            edited.insert(it.key(), value);
    }
    // The edits are gathered before this call and applied inside it only to keys the panel still
    // holds, so no key is ever added; without a panel nothing is written.
    preferences->modifyPreferencePanelDictionary([&](std::optional<QVariantMap>& panel) {
        if (!panel) return;
        for (auto it = edited.cbegin(); it != edited.cend(); ++it)
            if (panel->contains(it.key())) panel->insert(it.key(), it.value());
    });
}

void SCPreferencesController::intializeAfterPreferencesLoaded() {
    const auto dictionary = appPreferences()->preferencePanelDictionary();
    const QVariant language =
        dictionary ? dictionary->value(QStringLiteral("userTesseractLanguage")) : QVariant();
    // A missing or non-text stored language becomes a null QString, which the setter stores as "".
    setUserTesseractLanguage(language.metaType().id() == QMetaType::QString ? language.toString()
                                                                            : QString());
    updateTesseractLanguageList();
    // Exclusions kept at an earlier start, while its set-up did not end well:
    // written once this start's set-up has put the folder in place.
    if (appPreferences()->pendingOcrExclusions()) writeExclusionsOnceSettled();
}

void SCPreferencesController::setKeyWindowQuery(KeyWindowQuery query) {
    keyWindowQuery_ = std::move(query);
}

void SCPreferencesController::setLanguageDataSource(const LanguageDataSource& source) {
    languageDataSource_ = source;
}

void SCPreferencesController::setIndexFetchLimits(const BoundedTextFetch::Limits& limits) {
    indexFetchLimits_ = limits;
}

void SCPreferencesController::setLanguageListTimeLimit(std::chrono::milliseconds limit) {
    languageListTimeLimit_ = limit;
}

QString SCPreferencesController::tessdataFolderPath() const {
    return tessdataFolderOf(*appPreferences());
}

QString SCPreferencesController::tessdataFolderOf(const SCPreferences& preferences) {
    // With no support URL the local path is empty: an engine folder "T" then gives "/T/tessdata",
    // while a support folder "/S" gives "/S/T/tessdata".
    const QString support = preferences.borvaneSupportFolderURL().value_or(QUrl()).toLocalFile();
    return support + u'/' + preferences.tesseractDataFolderName() + QStringLiteral("/tessdata");
}

PreferencesWindow* SCPreferencesController::window() {
    // Made once, with the controller passed in, and kept until the destructor deletes it.
    if (window_ == nullptr) window_ = new PreferencesWindow(this);
    return window_;
}

LanguagePopover* SCPreferencesController::popover() {
    // The first call builds the popover together with its own list controller and points all three
    // outlets at them.
    if (popover_ == nullptr) {
        ownListController_ = new LanguageListController(this);
        popover_ = new LanguagePopover(this, ownListController_, window());
        setLanguageListPopover(popover_);
        setLanguagePopoverDownloadRemoveButton(popover_->mainButton());
        setLanguageListController(ownListController_);
        // The connection has ownListController_ as its context, so Qt drops it when that object is
        // destroyed; a nullopt list shows as empty.
        connect(this, &SCPreferencesController::tesseractLanguagesListChanged, ownListController_,
                [this] {
                    ownListController_->setContent(tesseractLanguagesList_.value_or(QStringList()));
                });
        // Filled once now, because any change signal before this point had no listener.
        ownListController_->setContent(tesseractLanguagesList_.value_or(QStringList()));
    }
    return popover_;
}

/*
 * Tests SCPreferences against in-memory and settings-file preference stores, seeding the store
 * directly under the same keys the class uses. Loading is expected to keep only keys that the
 * panel defaults hold, and only with matching value types. Saving is expected to write the panel
 * before the GUI dictionary, keep keys and values it did not change, and take in what another
 * instance saved. Further tests cover pending OCR exclusions, the title notification and reads
 * from worker threads while the main thread writes.
 */
#include "tools/SCPreferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "tools/InMemoryPreferenceStore.h"
#include "tools/SettingsPreferenceStore.h"

namespace {

// Store keys for the two dictionaries; tests write them directly to stand for what an earlier run
// saved.
const QString kPanel = QStringLiteral("preferencePanelDictionary");
const QString kGui = QStringLiteral("guiSettingsDictionary");

// Remembers the order in which keys were written.
class RecordingStore : public InMemoryPreferenceStore {
  public:
    // Logs the key before storing, so a test can check the order of every write made through this
    // store.
    void setValue(const QString& key, const QVariant& value) override {
        writes.append(key);
        InMemoryPreferenceStore::setValue(key, value);
    }
    QStringList writes;
};

// Expected panels come from the defaults the class itself reports, so no case hard-codes the
// default key set.
QVariantMap panelDefaults() {
    return SCPreferences().preferencePanelDefaultsDictionary();
}

// For example, ("exportEncoding", "MacRoman") gives the full defaults with only that value
// replaced.
QVariantMap panelDefaultsWith(const QString& key, const QVariant& value) {
    QVariantMap expected = panelDefaults();
    expected.insert(key, value);
    return expected;
}

struct LoadCase {
    const char* name;
    // Storing an invalid QVariant is how the NothingStored case leaves the panel entry empty.
    QVariant storedPanel;  // invalid: nothing stored
    QVariantMap expectedPanel;
};

// GoogleTest prints a parameter in failure messages through this overload; printing just the name
// avoids dumping the stored QVariants.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class PreferenceLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PreferenceLoading, HoldsExactlyTheDefaultKeys) {
    const LoadCase& c = GetParam();
    auto store = std::make_shared<InMemoryPreferenceStore>();
    store->setValue(kPanel, c.storedPanel);
    SCPreferences preferences(store);
    // Before loading, the panel is an empty optional, whatever the store holds.
    EXPECT_FALSE(preferences.preferencePanelDictionary().has_value());

    preferences.loadPreferencesFromDefaults();
    ASSERT_TRUE(preferences.preferencePanelDictionary().has_value());
    EXPECT_EQ(*preferences.preferencePanelDictionary(), c.expectedPanel);
    // Nothing is stored for the GUI dictionary in any case, so it always loads as its single
    // default.
    EXPECT_EQ(*preferences.guiSettingsDictionary(),
              (QVariantMap{{"importEncoding", QStringLiteral("UTF8")}}));
}

// A stored value survives only if its key is a default key and its type matches the default's.
// "ExtraKeyDropped" keeps the valid language but loses "somethingElse". An int for the text
// "importEncoding" falls back to the defaults, as do a text for the flag and a list for a path.
// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferenceLoading,
    ::testing::Values(
        LoadCase{"NothingStored", QVariant(), panelDefaults()},
        LoadCase{"OneStoredKey", QVariantMap{{"exportEncoding", QStringLiteral("MacRoman")}},
                 panelDefaultsWith("exportEncoding", QStringLiteral("MacRoman"))},
        LoadCase{"StoredFlag", QVariantMap{{"showToolTipsFlag", false}},
                 panelDefaultsWith("showToolTipsFlag", false)},
        LoadCase{
            "ExtraKeyDropped",
            QVariantMap{{"userTesseractLanguage", QStringLiteral("deu")}, {"somethingElse", 3}},
            panelDefaultsWith("userTesseractLanguage", QStringLiteral("deu"))},
        LoadCase{"NotADictionary", QStringLiteral("a text"), panelDefaults()},
        LoadCase{"NumberForAText", QVariantMap{{"importEncoding", 7}}, panelDefaults()},
        LoadCase{"TextForTheFlag", QVariantMap{{"showToolTipsFlag", QStringLiteral("no")}},
                 panelDefaults()},
        LoadCase{"ListForAPath", QVariantMap{{"harnwickPath", QStringList{"/a"}}},
                 panelDefaults()}),
    [](const auto& info) { return std::string(info.param.name); });

// What this version does not know is a newer one's: a save keeps it, as it
// keeps the values it did not change; loading leaves it out.
TEST(PreferenceSaving, WritesThePanelFirstAndKeepsUnknownKeys) {
    auto store = std::make_shared<RecordingStore>();
    store->setValue(
        kPanel,
        QVariantMap{{"lodestraPath", QStringLiteral("/L")}, {"newer", 1}, {"importEncoding", 7}});
    store->setValue(kGui, QVariantMap{{"newerToo", QStringLiteral("x")}});
    // Cleared after seeding, so only the writes made by the save are compared.
    store->writes.clear();
    SCPreferences preferences(store);
    preferences.loadPreferencesFromDefaults();
    EXPECT_FALSE(preferences.preferencePanelDictionary()->contains("newer"));
    preferences.savePreferencesToDefaults();

    EXPECT_EQ(store->writes, (QStringList{kPanel, kGui}));
    QVariantMap expected = panelDefaultsWith("lodestraPath", QStringLiteral("/L"));
    expected.insert("newer", 1);
    // "importEncoding" 7 was rejected on load, yet the save writes 7 back: a key left unchanged in
    // memory keeps the value the store held.
    expected.insert("importEncoding", 7);
    EXPECT_EQ(store->value(kPanel).toMap(), expected);
    EXPECT_EQ(store->value(kGui).toMap(),
              (QVariantMap{{"importEncoding", QStringLiteral("UTF8")}, {"newerToo", "x"}}));
}

// Without a load, both dictionaries are absent, so the save removes both stored entries rather
// than writing empty maps.
TEST(PreferenceSaving, AbsentDictionariesRemoveTheStoredEntries) {
    auto store = std::make_shared<InMemoryPreferenceStore>();
    store->setValue(kPanel, QVariantMap{{"exportEncoding", QStringLiteral("UTF8")}});
    store->setValue(kGui, QVariantMap{});
    SCPreferences preferences(store);
    preferences.savePreferencesToDefaults();
    EXPECT_FALSE(store->value(kPanel).isValid());
    EXPECT_FALSE(store->value(kGui).isValid());
}

TEST(PreferenceSaving, ChangesInMemoryReachTheStoreOnlyWhenSaved) {
    auto store = std::make_shared<InMemoryPreferenceStore>();
    {
        SCPreferences first(store);
        first.loadPreferencesFromDefaults();
        first.modifyPreferencePanelDictionary(
            [](std::optional<QVariantMap>& panel) { panel->insert("showToolTipsFlag", false); });
        first.savePreferencesToDefaults();
        // This change is never saved before the object goes away, so the second instance reads
        // false.
        first.modifyPreferencePanelDictionary(
            [](std::optional<QVariantMap>& panel) { panel->insert("showToolTipsFlag", true); });
    }
    SCPreferences second(store);
    second.loadPreferencesFromDefaults();
    EXPECT_EQ(second.preferencePanelDictionary()->value("showToolTipsFlag"), QVariant(false));
}

TEST(PreferenceSaving, TheSettingsFileKeepsTextsAndFlags) {
    QTemporaryDir scratch;
    // The config subfolder is not created here; the store is expected to handle a path whose
    // folder does not yet exist.
    const QString file = scratch.filePath("config/Quillmar.conf");
    {
        SCPreferences preferences(std::make_shared<SettingsPreferenceStore>(file));
        preferences.loadPreferencesFromDefaults();
        preferences.modifyPreferencePanelDictionary([](std::optional<QVariantMap>& panel) {
            panel->insert("showToolTipsFlag", false);
            panel->insert("pellimorPath", QStringLiteral("/Apps/Pellimor café"));
        });
        preferences.savePreferencesToDefaults();
    }
    SCPreferences reloaded(std::make_shared<SettingsPreferenceStore>(file));
    reloaded.loadPreferencesFromDefaults();
    // The flag must come back as a bool and the path as text; a changed type would be rejected on
    // reload, as the NothingStored-style cases show.
    QVariantMap expected = panelDefaultsWith("showToolTipsFlag", false);
    expected.insert("pellimorPath", QStringLiteral("/Apps/Pellimor café"));
    EXPECT_EQ(*reloaded.preferencePanelDictionary(), expected);
}

// Two Quillmars on one settings file: each one's save puts only its own
// changes over what the file holds, and a refresh takes what the other saved
// while keeping its own changes not yet saved.
TEST(PreferenceSaving, AnotherQuillmarsSavedValuesStay) {
    QTemporaryDir scratch;
    const QString file = scratch.filePath("config/Quillmar.conf");
    SCPreferences first(std::make_shared<SettingsPreferenceStore>(file));
    SCPreferences second(std::make_shared<SettingsPreferenceStore>(file));
    first.loadPreferencesFromDefaults();
    second.loadPreferencesFromDefaults();
    const auto set = [](SCPreferences& preferences, const QString& key, const QVariant& value) {
        preferences.modifyPreferencePanelDictionary(
            [&](std::optional<QVariantMap>& panel) { panel->insert(key, value); });
    };
    // Reads the file through a fresh store each time, so it shows what is on disk rather than
    // either instance's memory.
    const auto stored = [&] { return SettingsPreferenceStore(file).value(kPanel).toMap(); };

    set(first, "exportEncoding", QStringLiteral("UTF16LE"));
    // Every save in this test is expected to return nullopt.
    EXPECT_EQ(first.savePreferencesToDefaults(), std::nullopt);
    set(second, "showToolTipsFlag", false);
    EXPECT_EQ(second.savePreferencesToDefaults(), std::nullopt);
    QVariantMap both = panelDefaultsWith("exportEncoding", QStringLiteral("UTF16LE"));
    both.insert("showToolTipsFlag", false);
    EXPECT_EQ(stored(), both);
    // After its own save, second also holds first's "exportEncoding": saving takes in what the
    // file already had.
    EXPECT_EQ(*second.preferencePanelDictionary(), stored());

    // A change not saved yet outlives a refresh; the other's saves arrive.
    set(second, "pellimorPath", QStringLiteral("/opt/P"));
    set(first, "importEncoding", QStringLiteral("MacRoman"));
    set(first, "pellimorPath", QStringLiteral("/opt/first"));
    EXPECT_EQ(first.savePreferencesToDefaults(), std::nullopt);
    // second's unsaved "pellimorPath" of "/opt/P" must survive, while first's saved
    // "importEncoding" and "pellimorPath" arrive; only the former is kept for the path.
    second.refreshPreferencesFromDefaults();
    EXPECT_EQ(second.preferencePanelDictionary()->value("importEncoding"), "MacRoman");
    EXPECT_EQ(second.preferencePanelDictionary()->value("pellimorPath"), "/opt/P");
    EXPECT_EQ(second.preferencePanelDictionary()->value("showToolTipsFlag"), false);

    // Both changed one value: the later save wins.
    EXPECT_EQ(second.savePreferencesToDefaults(), std::nullopt);
    // second saved last, so its "/opt/P" replaces first's "/opt/first", while first's other values
    // stay.
    EXPECT_EQ(stored().value("pellimorPath"), "/opt/P");
    EXPECT_EQ(stored().value("importEncoding"), "MacRoman");
    EXPECT_EQ(stored().value("exportEncoding"), "UTF16LE");
}

// OCR exclusions kept for a later start: the next start's loading takes
// them in, as the exclusions in use; once dropped they leave the store,
// unless another Quillmar has kept a list of its own there since.
TEST(PreferenceSaving, OcrExclusionsKeptForALaterStart) {
    auto store = std::make_shared<InMemoryPreferenceStore>();
    {
        SCPreferences first(store);
        first.loadPreferencesFromDefaults();
        // Returning nullopt here, the exclusions go to the store at once, not at the next save,
        // which is why the next instance sees them.
        EXPECT_EQ(first.keepOcrExclusionsPending("|~"), std::nullopt);
        EXPECT_EQ(first.unsavedOcrExclusions(), "|~");
    }
    SCPreferences next(store);
    next.loadPreferencesFromDefaults();
    EXPECT_EQ(next.pendingOcrExclusions(), "|~");
    EXPECT_EQ(next.unsavedOcrExclusions(), "|~");

    SCPreferences other(store);
    other.loadPreferencesFromDefaults();
    EXPECT_EQ(other.keepOcrExclusionsPending("0O"), std::nullopt);
    // other stored "0O" after next loaded "|~", so next's drop leaves the entry alone; only
    // other's drop, matching its own list, removes it.
    next.dropPendingOcrExclusions();
    EXPECT_EQ(next.pendingOcrExclusions(), std::nullopt);
    EXPECT_EQ(store->value("pendingOcrExclusions"), "0O");
    other.dropPendingOcrExclusions();
    EXPECT_FALSE(store->value("pendingOcrExclusions").isValid());
}

// Checked without loading: these are the values the object starts with.
TEST(PreferenceObject, StartsWithTheDocumentedValues) {
    SCPreferences preferences(std::make_shared<InMemoryPreferenceStore>());
    EXPECT_EQ(preferences.tesseractDataFolderName(), "tesseract304");
    EXPECT_FALSE(preferences.borvaneSupportFolderURL().has_value());
    EXPECT_TRUE(preferences.toolsLocationURL().isLocalFile());
    EXPECT_EQ(preferences.toolTipsMenuItemTitle(), "");
}

TEST(PreferenceObject, AnnouncesTitleChanges) {
    SCPreferences preferences(std::make_shared<InMemoryPreferenceStore>());
    QStringList announced;
    QObject::connect(&preferences, &SCPreferences::toolTipsMenuItemTitleChanged,
                     [&](const QString& title) { announced.append(title); });
    preferences.setToolTipsMenuItemTitle("Hide Tool Tips");
    // A repeated identical title must not announce again.
    preferences.setToolTipsMenuItemTitle("Hide Tool Tips");
    // Setting through the Qt property system must reach the same setter and signal.
    preferences.setProperty("toolTipsMenuItemTitle", "Show Tool Tips");
    EXPECT_EQ(announced, (QStringList{"Hide Tool Tips", "Show Tool Tips"}));
}

TEST(PreferenceObject, WorkersReadCopiesWhileTheMainThreadWrites) {
    SCPreferences preferences(std::make_shared<InMemoryPreferenceStore>());
    preferences.loadPreferencesFromDefaults();
    // Set before the workers start, so an empty URL can only mean a torn or missing read.
    preferences.setBorvaneSupportFolderURL(QUrl::fromLocalFile("/support"));
    std::atomic<bool> done{false};
    std::atomic<int> oddReads{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!done) {
                // Each worker reads through the accessors while the main thread replaces both
                // values; any value other than the two written ones counts as an odd read.
                const QString language = preferences.preferencePanelDictionary()
                                             ->value("userTesseractLanguage")
                                             .toString();
                if (language != "eng" && language != "deu") ++oddReads;
                if (preferences.borvaneSupportFolderURL()->isEmpty()) ++oddReads;
            }
        });
    }
    // 2000 alternating writes, "eng"/"deu" and "/b"/"/a", give the readers many chances to see a
    // half-written value.
    for (int i = 0; i < 2000; ++i) {
        preferences.modifyPreferencePanelDictionary([i](std::optional<QVariantMap>& panel) {
            panel->insert("userTesseractLanguage", i % 2 ? "deu" : "eng");
        });
        preferences.setBorvaneSupportFolderURL(QUrl::fromLocalFile(i % 2 ? "/a" : "/b"));
    }
    done = true;
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(oddReads, 0);
}

}  // namespace

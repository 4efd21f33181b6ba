// The display table in the model's test bundle, where the start-up checks that its first use runs
// find what they look for: the list read once, one configuration per display, and the names.

#include "DisplayTable.h"

#include "StartupChecks.h"
#include "ZylLocalizedString.h"
#include "fixtures/ModelBundle.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The stored display services as the table sees them, counting the list and framebuffer requests
// and able to attach one more display after the list was first read.
class WatchedServices final : public DisplayServices {
public:
    // Holds a reference to the stored services, so the stored set must outlive this wrapper. The
    // fixture declares `_stored` before `_services`, and members initialise in declaration order.
    explicit WatchedServices(DisplayServices& stored) : _stored(stored) {}

    std::size_t _listReads = 0;
    std::size_t _servicePortRequests = 0;
    // A nonzero id here is appended to every list read after the first. A table that read the list
    // a second time would therefore see one display more than before.
    DisplayId _attachedLater = 0;
    std::size_t _beyondCapacity = 0; // displays answered beyond what was asked for

    std::vector<DisplayId> OnlineDisplayList(std::size_t capacity) override {
        std::vector<DisplayId> list = _stored.OnlineDisplayList(capacity);
        // The post-increment compares the count from before this read. So the first read, at count
        // 0, never gets the extra display, and every later read does.
        if (_listReads++ > 0 && _attachedLater != 0) {
            list.push_back(_attachedLater);
        }
        // Pads with ids of 1000 plus the index each one lands at, until the list is
        // `_beyondCapacity` longer than the capacity asked for. With seven stored displays, the
        // pad at index 31 is 1031, which is what the capacity test expects at the last kept index.
        while (_beyondCapacity > 0 && list.size() < capacity + _beyondCapacity) {
            list.push_back(static_cast<DisplayId>(1000 + list.size()));
        }
        return list;
    }
    RegistryEntry DisplayIOServicePort(DisplayId display) override {
        // Only the framebuffer-entry requests are counted. Every other call passes straight to the
        // stored services.
        ++_servicePortRequests;
        return _stored.DisplayIOServicePort(display);
    }
    ZylCFDictionary CreateInfoDictionary(RegistryEntry framebuffer) override {
        return _stored.CreateInfoDictionary(framebuffer);
    }
    ZylCFDictionary RegistryEntryCreateProperties(RegistryEntry entry) override {
        return _stored.RegistryEntryCreateProperties(entry);
    }
    RegistryEntry RegistryEntryFromPath(std::string_view path) override {
        return _stored.RegistryEntryFromPath(path);
    }
    void ObjectRelease(RegistryEntry entry) override { _stored.ObjectRelease(entry); }
    ZylCFDictionary DisplayCurrentMode(DisplayId display) override {
        return _stored.DisplayCurrentMode(display);
    }
    std::size_t DisplayPixelsWide(DisplayId display) override {
        return _stored.DisplayPixelsWide(display);
    }
    std::size_t DisplayPixelsHigh(DisplayId display) override {
        return _stored.DisplayPixelsHigh(display);
    }
    std::size_t DisplayBitsPerPixel(DisplayId display) override {
        return _stored.DisplayBitsPerPixel(display);
    }
    std::uint32_t DisplayBeamPosition(DisplayId display) override {
        return _stored.DisplayBeamPosition(display);
    }
    int CaptureAllDisplays() override { return _stored.CaptureAllDisplays(); }
    void ReleaseAllDisplays() override { _stored.ReleaseAllDisplays(); }
    void DisplayHideCursor(DisplayId display) override { _stored.DisplayHideCursor(display); }
    void DisplayShowCursor(DisplayId display) override { _stored.DisplayShowCursor(display); }
    int ShieldingWindowLevel() override { return _stored.ShieldingWindowLevel(); }

private:
    DisplayServices& _stored;
};

// The displays of the set, in order: a valid CRT; no product name; vendor and product 0; no
// framebuffer; the display without identity; no American name; a name that is no dictionary.
constexpr int kMixedDisplays = 7;

// Each test gets a freshly opened "mixed-displays" set with a watcher around it. Preferences are
// reset both before and after each test, so one test's preference changes cannot reach another.
class DisplayTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_fixtures::PrepareModelBundle(); }
    void SetUp() override {
        // Outside the model bundle the tests are skipped rather than failed.
        if (!model_fixtures::InModelBundle()) {
            GTEST_SKIP() << model_fixtures::kNotInModelBundle;
        }
        model_fixtures::SetModelPreferences(false, false);
        // An assertion in SetUp ends the test if the set failed to open, before any test body
        // dereferences `_stored`.
        ASSERT_NE(_stored, nullptr);
    }
    void TearDown() override { model_fixtures::SetModelPreferences(false, false); }

    // Must stay declared above `_services`, which binds to `*_stored` during its own
    // initialisation.
    const std::unique_ptr<StoredDisplayServices> _stored =
        model_fixtures::OpenDisplaySet("mixed-displays");
    WatchedServices _services{*_stored};
};

// The late display is set only after construction, so the table cannot have read the list yet. The
// out-of-range call at -1 still triggers the one read. It makes no framebuffer request, and it
// zeroes both outputs instead of leaving the 7s in place.
TEST_F(DisplayTableTest, ListIsReadOnceAndDisplaysAttachedLaterAreNeverSeen) {
    DisplayTable table(_services);
    _services._attachedLater = 999;
    RegistryEntry service = 7;
    DisplayId display = 7;
    table.displayAt(-1, &service, &display); // reads the list, gives nothing
    EXPECT_EQ(service, 0U);
    EXPECT_EQ(display, 0U);
    EXPECT_EQ(_services._listReads, 1U);
    EXPECT_EQ(_services._servicePortRequests, 0U);

    // Index `kMixedDisplays` is one past the end. It zeroes the display output and has no
    // configuration, and the count stays at 7 with no second read, even though a re-read would now
    // include display 999.
    EXPECT_EQ(table.displayCount(), kMixedDisplays);
    table.displayAt(kMixedDisplays, &service, &display);
    EXPECT_EQ(display, 0U);
    EXPECT_EQ(table.configurationAt(kMixedDisplays), nullptr);
    EXPECT_EQ(table.displayCount(), kMixedDisplays);
    EXPECT_EQ(_services._listReads, 1U);
}

// The padding is set before the first read, so the one list the table reads holds more ids than it
// asked for. The table keeps only the first `kMaxDisplays`. A null service output is accepted.
TEST_F(DisplayTableTest, ProviderAnsweringMoreThan32DisplaysIsCutTo32) {
    DisplayTable table(_services);
    _services._beyondCapacity = 3;
    EXPECT_EQ(table.displayCount(), DisplayTable::kMaxDisplays);
    RegistryEntry service = 0;
    DisplayId display = 0;
    table.displayAt(DisplayTable::kMaxDisplays - 1, nullptr, &display);
    EXPECT_EQ(display, 1031U);
    table.displayAt(DisplayTable::kMaxDisplays, &service, &display);
    EXPECT_EQ(display, 0U);
    EXPECT_EQ(table.configurationAt(DisplayTable::kMaxDisplays), nullptr);
}

// `configurationAt` rejects 32 and -1 without reading the list or requesting an entry. So these
// bounds come from the fixed limit, not from the count of displays.
TEST_F(DisplayTableTest, IndexOutsideTheTableReadsNothing) {
    DisplayTable table(_services);
    EXPECT_EQ(table.configurationAt(32), nullptr);
    EXPECT_EQ(table.configurationAt(-1), nullptr);
    EXPECT_EQ(_services._listReads, 0U);
    EXPECT_EQ(_services._servicePortRequests, 0U);
}

// Display ids in this set are 101 plus the position. The first display's framebuffer entry is
// requested once and reused by later calls, whether or not they ask for it. Display 3 has no
// framebuffer, so its entry output is 0 while its id, 104, is still given.
TEST_F(DisplayTableTest, FramebufferEntryIsFetchedOnceAndOutputsAreOptional) {
    DisplayTable table(_services);
    RegistryEntry first = 0;
    DisplayId display = 0;
    table.displayAt(0, &first, &display);
    EXPECT_NE(first, 0U);
    EXPECT_EQ(display, 101U);
    RegistryEntry again = 0;
    table.displayAt(0, &again, nullptr);
    table.displayAt(0, nullptr, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(_services._servicePortRequests, 1U);
    table.displayAt(3, &again, &display); // a display without framebuffer
    EXPECT_EQ(again, 0U);
    EXPECT_EQ(display, 104U);
}

// The flags follow the set's order described above `kMixedDisplays`. Only the CRT and the last
// three displays get a configuration. `configurationAt` keeps both outcomes: the same pointer, or
// null again, on every request.
TEST_F(DisplayTableTest, ConfigurationsExistForDisplaysWithAnIdentityAndAreKept) {
    DisplayTable table(_services);
    const std::array<bool, kMixedDisplays> valid = {true, false, false, false, true, true, true};
    for (int i = 0; i < kMixedDisplays; ++i) {
        SCOPED_TRACE(i);
        Vantorix* config = table.configurationAt(i);
        EXPECT_EQ(config != nullptr, valid[static_cast<std::size_t>(i)]);
        // The same object on every request; an invalid one is not loaded again.
        EXPECT_EQ(table.configurationAt(i), config);
        if (config != nullptr) {
            EXPECT_EQ(config->_index, i);
            EXPECT_TRUE(config->isValid());
        }
    }
}

// Display 4, the one without identity, gets a configuration marked unknown that is never editable.
// The CRT's editability simply equals `InstallAllowed()`.
TEST_F(DisplayTableTest, UnknownDisplayIsValidButNeverEditable) {
    DisplayTable table(_services);
    const Vantorix* unknown = table.configurationAt(4);
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->_isUnknown);
    EXPECT_FALSE(unknown->isEditable());
    const Vantorix* crt = table.configurationAt(0);
    ASSERT_NE(crt, nullptr);
    // Editing needs what the start-up checks allowed; as root the bundle's tool answers them.
    EXPECT_EQ(crt->isEditable(), InstallAllowed());
    if (model_fixtures::RunsAsRoot()) {
        EXPECT_TRUE(InstallAllowed());
    }
}

// Each title is the prefix and the one-based position. Only displays with a configuration add " -
// " and the name. The sixth display, lacking an American name, shows "<null>".
// `displayName(nullptr)` gives the invalid-connection text.
TEST_F(DisplayTableTest, MenuTitlesNameTheDisplaysThatHaveAConfiguration) {
    DisplayTable table(_services);
    const std::string prefix = ZylLocalizedString("ConnectDisplay2");
    // The seventh display's name is a plain string rather than names by locale.
    const std::array<std::string, kMixedDisplays> titles = {
        prefix + " 1 - CPD-G220",
        prefix + " 2",
        prefix + " 3",
        prefix + " 4",
        prefix + " 5 - Unknown Display",
        prefix + " 6 - <null>",
        prefix + " 7 - S2110",
    };
    for (int i = 0; i < kMixedDisplays; ++i) {
        EXPECT_EQ(table.displayMenuTitle(i), titles[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(DisplayTable::displayName(nullptr), ZylLocalizedString("InvalidConnection"));
    EXPECT_EQ(DisplayTable::displayName(table.configurationAt(0)), "CPD-G220");
}

// Every configuration is loaded before the preferences change. After `applyPreferencesToAll`, the
// second preference flag appears as `_pMaxIgnore` 1 in each valid configuration.
TEST_F(DisplayTableTest, PreferencesReachEveryValidConfiguration) {
    DisplayTable table(_services);
    for (int i = 0; i < kMixedDisplays; ++i) {
        table.configurationAt(i);
    }
    model_fixtures::SetModelPreferences(false, true);
    table.applyPreferencesToAll();
    for (int i = 0; i < kMixedDisplays; ++i) {
        if (const Vantorix* config = table.configurationAt(i)) {
            EXPECT_EQ(config->_range._pMaxIgnore, 1) << i;
        }
    }
}

// The first table loads configurations and a framebuffer entry, and holds entries while it lives.
// The second only fetches entries through `displayAt`.
TEST_F(DisplayTableTest, EveryRegistryEntryGoesBackWhenTheTableEnds) {
    {
        DisplayTable table(_services);
        for (int i = 0; i < kMixedDisplays; ++i) {
            table.configurationAt(i);
        }
        table.displayAt(kMixedDisplays - 1, nullptr, nullptr);
        EXPECT_GT(_stored->OutstandingEntries(), 0U);
    }
    {
        // Entries fetched for the list only, without a configuration, go back too.
        DisplayTable table(_services);
        for (int i = 0; i < kMixedDisplays; ++i) {
            table.displayAt(i, nullptr, nullptr);
        }
    }
    // After both tables end, no entry is still out and `StrayReleases` stays zero.
    EXPECT_EQ(_stored->OutstandingEntries(), 0U);
    EXPECT_EQ(_stored->StrayReleases(), 0U);
}

} // namespace

// The preferences panel and the update check, through fake panels and a scripted download.

#include "CheckThisOut.h"

#include "PrefPanel.h"
#include "Vantorix.h"
#include "VtrCheckUpdate.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace window_fixture;

namespace {

using Control = PrefPanelView::Control;

// StoredPreference reads the boolean stored under the application's bundle identifier and gives
// false for a key that was never written, so an unsaved setting reads as off.
bool StoredPreference(std::string_view key) {
    return ZylPrefGetBool(kVtrBundleIdentifier, key, false);
}

// Cancel must discard both ticked boxes: neither preference is stored, and the display's
// _pMaxIgnore stays zero, as it is in a fresh start.
TEST(Preferences, CancelKeepsBothSettingsWhateverTheBoxesSay) {
    inFreshStart([] {
        Window window(Start{});
        window.awake();
        // awakeFromNib sets the panel up before it is shown; the title check on the next line
        // depends on it.
        window.preferences->awakeFromNib();
        EXPECT_EQ(window.prefView.titles.at(Control::Panel), L("PrefTitle"));
        // whileShown runs while the fake panel is up, inside the dcNotifyPrefs call below, so the
        // boxes are ticked and Cancel pressed before that call returns.
        window.prefView.whileShown = [&window] {
            // A fresh start has this box unticked, so ticking it is a real change that Cancel has
            // to throw away.
            EXPECT_FALSE(window.prefView.checked.at(Control::IgnoreBandwidth));
            window.prefView.checked[Control::IgnoreBandwidth] = true;
            window.prefView.checked[Control::DisableAutoConfig] = true;
            window.preferences->nsNotifyCancel();
        };
        window.controller->dcNotifyPrefs();
        EXPECT_FALSE(StoredPreference(kVtrPrefIgnoreBandwidth));
        EXPECT_FALSE(StoredPreference(kVtrPrefDisableAutoConfig));
        EXPECT_FALSE(window.controller->display()->_range._pMaxIgnore != 0);
    });
}

// On the CRT the range comes from the EDID and its fields are read-only; OK with automatic
// configuration off turns the hint to the untrusted one and makes the vertical maximum editable,
// and ignoring bandwidth gives a nonzero _pMaxIgnore.
TEST(Preferences, OkWithoutAutomaticRangesMakesTheEdidsRangeEditable) {
    inFreshStart([] {
        Window window(Start{});
        window.awake(); // the CRT, whose range follows its EDID's range descriptor
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqHint), L("HintMonitorAuto"));
        EXPECT_FALSE(window.isEditable(VtrOutlet::_nsFreqVMax));
        window.prefView.whileShown = [&window] {
            window.prefView.checked[Control::DisableAutoConfig] = true;
            window.prefView.checked[Control::IgnoreBandwidth] = true;
            window.preferences->nsNotifyOk();
        };
        window.controller->dcNotifyPrefs();
        EXPECT_TRUE(StoredPreference(kVtrPrefDisableAutoConfig));
        EXPECT_TRUE(StoredPreference(kVtrPrefIgnoreBandwidth));
        EXPECT_EQ(window.text(VtrOutlet::_nsFreqHint), L("HintMonitorUntrusted"));
        EXPECT_TRUE(window.isEditable(VtrOutlet::_nsFreqVMax));
        EXPECT_NE(window.controller->display()->_range._pMaxIgnore, 0);
        // Shown again, the boxes say what was stored.
        window.prefView.whileShown = [&window] { window.preferences->nsNotifyCancel(); };
        // Showing the panel a second time and cancelling checks that the boxes are filled from the
        // stored preferences rather than from the previous showing.
        window.controller->dcNotifyPrefs();
        EXPECT_TRUE(window.prefView.checked.at(Control::DisableAutoConfig));
    });
}

// One update check against a scripted answer.
struct Answer {
    // The name is the SCOPED_TRACE label, so a failing expectation says which answer it came from.
    const char* name;
    // An empty body is still delivered, as a zero-length chunk.
    std::string body;   // the bytes that arrive; empty: none
    bool fails = false; // the load fails instead of finishing
    bool visit = true;  // the user's answer to the newer-version panel
    // Compared with the last line of the window's log once the check has ended.
    std::string panel;  // the panel shown at the end
    // Empty means the opener must not have been called at all.
    std::string opened; // what was handed to the opener
};

// Published splices the VersionInt fragment in verbatim, so a caller can leave it out with an
// empty string or give it the wrong element type; VersionString is fixed at 2.0, the version the
// newer panel names.
std::string Published(const std::string& versionInt, const std::string& downloadPath) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
           versionInt + "<key>VersionString</key><string>2.0</string>" +
           "<key>DownloadPath</key><string>" + downloadPath + "</string></dict></plist>";
}

std::string Version(int version) {
    return "<key>VersionInt</key><integer>" + std::to_string(version) + "</integer>";
}

// Every answer runs in a fresh window. The answers are scripted so that VersionInt 109 ends in the
// up-to-date panel and 110 in the newer one; any other answer ends in the failure panel. The
// opener gets the download path only when the user chooses to visit and the path is a web address.
TEST(UpdateCheck, EveryAnswerEndsInItsPanel) {
    inFreshStart([] {
        const std::string site = "https://vantorix.org/download";
        const std::string failed = "[panel 2 ErrorTitle VtrCheckUpdateFailed OK]";
        // The expected text is the localized message with its first %@ replaced by the version
        // string 2.0.
        const std::string newer =
            "[panel 0 VtrCheckUpdateTitle " +
            ZylLocalizedString("VtrCheckUpdatePresent")
                .replace(ZylLocalizedString("VtrCheckUpdatePresent").find("%@"), 2, "2.0") +
            " VtrCheckUpdateVisitWeb Cancel]";
        // Version 0 fails just like a missing VersionInt or one written as a string, and a body
        // one byte over kMaxAnswerBytes fails too.
        const std::vector<Answer> answers = {
            {"same", Published(Version(109), site), false, true,
             "[panel 1 VtrCheckUpdateTitle VtrCheckUpdateUpToDate Done]", ""},
            {"newer", Published(Version(110), site), false, true, newer, site},
            {"newer, not wanted", Published(Version(110), site), false, false, newer, ""},
            {"newer, not a web address", Published(Version(110), "file:///etc/passwd"), false, true,
             newer, ""},
            {"empty", "", false, true, failed, ""},
            {"no dictionary", "<plist version=\"1.0\"><array/></plist>", false, true, failed, ""},
            {"no version", Published("", site), false, true, failed, ""},
            {"version 0", Published(Version(0), site), false, true, failed, ""},
            {"version as text", Published("<key>VersionInt</key><string>110</string>", site), false,
             true, failed, ""},
            {"failed load", "", true, true, failed, ""},
            {"too long", std::string(VtrCheckUpdate::kMaxAnswerBytes + 1, ' '), false, true, failed,
             ""},
        };
        for (const Answer& answer : answers) {
            SCOPED_TRACE(answer.name);
            Window window(Start{});
            window.updateCheck->awakeFromNib();
            // This is the user's choice for the newer-version panel: 0 to visit the web page, 1 to
            // decline.
            window.panels.answers = {answer.visit ? 0 : 1};
            // The client is read only while the progress view is shown, which is when a download
            // is running.
            window.updateView.whileShown = [&window, &answer] {
                VtrDownloadClient* client = window.download.client;
                ASSERT_NE(client, nullptr);
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.body.data());
                client->resourceDataDidBecomeAvailable({bytes, answer.body.size()});
                // When the data alone ends the check, the client is cleared, and no finish or fail
                // is sent after that.
                if (window.download.client == nullptr) {
                    return; // the check ended itself
                }
                if (answer.fails) {
                    client->resourceDidFailLoading("404");
                } else {
                    client->resourceDidFinishLoading();
                }
            };
            window.controller->dcNotifyCheckUpdate();
            // Whatever the answer, the check asks for the localized update address.
            EXPECT_EQ(window.download.url, ZylLocalizedString("VtrWebCheckUpdate"));
            ASSERT_FALSE(window.view.log.empty());
            EXPECT_EQ(window.view.log.back(), answer.panel);
            EXPECT_EQ(window.opened, answer.opened.empty()
                                         ? std::vector<std::string>{}
                                         : std::vector<std::string>{answer.opened});
            // The progress view must end closed on every path.
            EXPECT_EQ(window.updateView.log.back(), "closed");
        }
    });
}

// checkStop, called from inside the progress view, cancels the download exactly once and closes
// the view, and no result panel reaches the log.
TEST(UpdateCheck, CancelWhileLoadingEndsWithoutAWord) {
    inFreshStart([] {
        Window window(Start{});
        window.updateCheck->awakeFromNib();
        window.updateView.whileShown = [&window] { window.updateCheck->checkStop(); };
        window.controller->dcNotifyCheckUpdate();
        EXPECT_EQ(window.download.cancelled, 1);
        EXPECT_EQ(window.updateView.log.back(), "closed");
        EXPECT_TRUE(
            std::none_of(window.view.log.begin(), window.view.log.end(),
                         [](const std::string& line) { return line.starts_with("[panel"); }));
    });
}

// A download that cannot be started leads straight to the failure panel, and the progress view is
// never shown.
TEST(UpdateCheck, AnAddressThatCannotBeLoadedFailsAtOnce) {
    inFreshStart([] {
        Window window(Start{});
        window.download.startable = false;
        window.controller->dcNotifyCheckUpdate();
        EXPECT_EQ(window.view.log.back(), "[panel 2 ErrorTitle VtrCheckUpdateFailed OK]");
        EXPECT_TRUE(std::find(window.updateView.log.begin(), window.updateView.log.end(),
                              "shown") == window.updateView.log.end());
    });
}

// Only an http or https scheme counts, in any letter case. Something must follow the scheme, and
// the text may hold no space or line break and nothing before the scheme.
TEST(VtrIsWebAddressTest, OnlyHttpAndHttpsAreOpened) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://vantorix.org/", true},
        {"http://example.org/x?y=1", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:", false},
        {"", false},
        {"ftp://example.org", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"-https://x", false},
    };
    for (const auto& [url, web] : cases) {
        EXPECT_EQ(VtrIsWebAddress(url), web) << url;
    }
}

} // namespace

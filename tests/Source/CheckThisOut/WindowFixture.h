// One start of the application with the fake window, in a test bundle laid out for it: the
// stand-in tool, the write check, the help page and the preferences. Every test runs its start in
// a child process, as the start-up checks run once per process.
#pragma once

#include "CheckThisOut.h"
#include "DisplayTable.h"
#include "FakeEditor.h"
#include "FakePanels.h"
#include "FakeView.h"
#include "PrefPanel.h"
#include "StoredDisplayServices.h"
#include "VtrCheckUpdate.h"
#include "VtrTrial.h"
#include "ZylBundle.h"
#include "ZylLocalizedString.h"
#include "ZylPref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace window_fixture {

namespace fs = std::filesystem;

constexpr int kSampleDisplays = 4;
constexpr std::int32_t kOpWrite = 1;
constexpr std::int32_t kOpRemoveAll = 2;
constexpr std::int32_t kOpRead = 4;
constexpr std::int32_t kOpReadBackup = 6;

inline fs::path bundle() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}
inline fs::path resources() {
    return bundle() / "Resources";
}
inline fs::path records() {
    return bundle() / "records";
}

// How the bundle is laid out for one start.
struct Start {
    bool writable = true; // the installation's write check succeeds
    int toolStatus = 0;   // what the stand-in tool answers every request with
    std::string displays = VANTORIX_SAMPLE_DISPLAYS;
    int testScreenType = -1; // the stored preference; -1: none stored
    bool helpPage = true;    // the local help page is among the resources
};

inline void layOut(const Start& start) {
    fs::remove_all(records());
    fs::create_directories(records());
    fs::remove(resources() / "writecheck.tmp");
    if (start.writable) {
        std::ofstream(resources() / "writecheck.tmp").flush();
    }
    const fs::path tool = resources() / "Install";
    std::ofstream(tool) << "#!/bin/sh\n/bin/cat > " << records() << "/request.$$\nexit "
                        << start.toolStatus << "\n";
    fs::permissions(tool, fs::perms::owner_all);
    const fs::path help = resources() / ZylLocalizedString("VtrLocalPage");
    fs::remove(help);
    if (start.helpPage) {
        std::ofstream(help) << "<html></html>";
    }
    const fs::path config = bundle() / "config";
    fs::remove_all(config);
    fs::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ZylPrefSetBool(kVtrBundleIdentifier, "disclaimed", true);
    if (start.testScreenType >= 0) {
        ZylPrefSetInt(kVtrBundleIdentifier, "VtrTestScreenType", start.testScreenType);
    }
}

// The operation codes of the requests the stand-in tool received, the probe's included; reads of
// installed overrides, which every editable display makes, are left out.
inline std::vector<std::int32_t> requestedOps() {
    std::vector<std::int32_t> ops;
    for (const auto& entry : fs::directory_iterator(records())) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), {});
        std::int32_t op = 0;
        if (bytes.size() >= 36) {
            std::memcpy(&op, bytes.data() + 32, sizeof op);
        }
        if (op != kOpRead && op != kOpReadBackup) {
            ops.push_back(op);
        }
    }
    std::sort(ops.begin(), ops.end());
    return ops;
}

// One start of the application with the fake window.
struct Window {
    FakeView view;
    ScriptedPanels panels{view.log};
    std::unique_ptr<StoredDisplayServices> services;
    std::unique_ptr<DisplayTable> table;
    FakeEditor editor;
    FakePrefView prefView;
    std::unique_ptr<PrefPanel> preferences;
    FakeUpdateView updateView;
    FakeDownload download;
    std::unique_ptr<VtrCheckUpdate> updateCheck;
    FakeTrialView trialView;
    VtrTrial trial{trialView};
    std::unique_ptr<CheckThisOut> controller;
    std::vector<std::string> opened;

    explicit Window(const Start& start) {
        layOut(start);
        VtrSetAlertPanels(panels);
        std::string error;
        services = StoredDisplayServices::Open(start.displays, "/nonexistent", error);
        EXPECT_NE(services, nullptr) << error;
        table = std::make_unique<DisplayTable>(*services);
        preferences = std::make_unique<PrefPanel>(prefView, *table);
        updateCheck = std::make_unique<VtrCheckUpdate>(
            updateView, download, [this](const std::string& target) { opened.push_back(target); });
        controller = std::make_unique<CheckThisOut>(
            view, *table, CheckThisOut::Panels{editor, *preferences, *updateCheck, trial},
            "/etc/vantorix/Displays/Overrides", "/usr/lib/firmware/edid",
            [this](const std::string& target) { opened.push_back(target); });
        view.controller = controller.get();
    }

    // Starts it, as the window's loading does.
    Window& awake() {
        controller->awakeFromNib();
        return *this;
    }

    void select(int display) {
        view.selectPopupItem(VtrOutlet::_nsDisplaySelect, display);
        controller->dcNotifyDisplaySelect();
    }

    [[nodiscard]] std::string text(VtrOutlet outlet) const {
        const auto found = view.texts.find(outlet);
        return found == view.texts.end() ? std::string("<never set>") : found->second;
    }
    [[nodiscard]] bool isEditable(VtrOutlet outlet) const {
        const auto found = view.editable.find(outlet);
        return found != view.editable.end() && found->second;
    }
    [[nodiscard]] bool isEnabled(VtrOutlet outlet) const {
        const auto found = view.enabled.find(outlet);
        return found != view.enabled.end() && found->second;
    }
};

// Ends a child process: with 0 when its expectations held, else with 1 after telling them on
// standard error, where the parent's death test shows them.
[[noreturn]] inline void endChild() {
    const ::testing::TestResult& result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed()) {
            std::cerr << part.file_name() << ":" << part.line_number() << ": " << part.message()
                      << "\n";
        }
    }
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Runs `body` in a child process and fails when an expectation in it failed.
inline void inFreshStart(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            body();
            endChild();
        },
        ::testing::ExitedWithCode(0), "");
}

inline std::string L(std::string_view key) {
    return ZylLocalizedString(key);
}

} // namespace window_fixture

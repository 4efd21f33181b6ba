// The detail editor's tests share this: a fake panel playing the user, the editor, and two
// displays of the model's display sets, an analogue CRT with a range descriptor and a digital
// 1600x1200 monitor.
#pragma once

#include "FreqInspect.h"

#include "DisplayResolution.h"
#include "FakePanel.h"
#include "StartupChecks.h"
#include "SystemVersion.h"
#include "Vantorix.h"
#include "ZylBundle.h"
#include "ZylPref.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace freq_inspect_tests {

using model_fixtures::LoadedDisplay;
using Outlet = FreqInspectOutlet;

inline constexpr std::array kCountFields = {
    Outlet::_nsHAct, Outlet::_nsHFp, Outlet::_nsHSync, Outlet::_nsHBp, Outlet::_nsHTotal,
    Outlet::_nsVAct, Outlet::_nsVFp, Outlet::_nsVSync, Outlet::_nsVBp, Outlet::_nsVTotal};
inline constexpr std::array kTimeFields = {
    Outlet::_nsHActTime,   Outlet::_nsHFpTime,   Outlet::_nsHSyncTime, Outlet::_nsHBpTime,
    Outlet::_nsHTotalTime, Outlet::_nsVActTime,  Outlet::_nsVFpTime,   Outlet::_nsVSyncTime,
    Outlet::_nsVBpTime,    Outlet::_nsVTotalTime};
inline constexpr std::array kFrequencyFields = {Outlet::_nsPFreq, Outlet::_nsHFreq,
                                                Outlet::_nsVFreq};

struct Listed {
    std::uint32_t _width;
    std::uint32_t _height;
    std::int32_t _type;
    bool _disabled;
    bool operator==(const Listed&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Listed& entry) {
    return out << entry._width << "x" << entry._height << " type " << entry._type
               << (entry._disabled ? " disabled" : "");
}

inline std::vector<Listed> ListOf(const Vantorix& display) {
    std::vector<Listed> list;
    for (std::size_t i = 0; i < display.resolutionCount(); ++i) {
        const DisplayResolution* entry = display.resolutionAt(i);
        list.push_back({entry->_width, entry->_height, entry->type(), entry->_disabled});
    }
    return list;
}

inline bool IsListed(const Vantorix& display, const DisplayResolution* entry) {
    for (std::size_t i = 0; i < display.resolutionCount(); ++i) {
        if (display.resolutionAt(i) == entry) {
            return true;
        }
    }
    return false;
}

// A timing entry of 640x480 in 800x525, with the given clock.
inline DisplayResolution VgaTiming(const ZylEdidRange& range, std::uint32_t clock,
                                   bool interlaced) {
    DisplayResolution entry(range);
    entry.setType(VtrFreqTypeTIMING);
    ZylEdidDesc desc;
    desc._h.Set(640, 16, 96, 48);
    desc._v.Set(480, 10, 2, 33);
    desc._pClock = clock;
    desc._valid = true;
    if (interlaced) {
        desc._extra._timingFlags = ZylEdidDescExtra::kFlagInterlaced;
    }
    entry.setTiming(desc);
    entry.setSize(640, 480);
    entry.recompute(true);
    return entry;
}

class FreqInspectTest : public ::testing::Test {
protected:
    FakePanel panel;
    bool available = true;
    FreqInspect editor{panel, [this] { return available; }};
    LoadedDisplay crt{"crt-with-range"};
    LoadedDisplay lcd{"lcd-monitor-with-range"};
    std::uint32_t systemVersionBefore = systemVersion();

    void SetUp() override {
        // Every test adds from the default width, whatever an earlier one remembered.
        ZylPrefSet(kVtrBundleIdentifier, FreqInspect::kPrefResAddX, ZylCFRef());
        ZylPrefSet(kVtrBundleIdentifier, FreqInspect::kPrefResAddY, ZylCFRef());
        // No start-up check runs in this executable, so the displays' lists accept entries.
        ASSERT_TRUE(InstallAllowed());
        ASSERT_FALSE(crt->_isDigital);
        ASSERT_TRUE(lcd->_isDigital);
        ASSERT_EQ(crt->_range._stepH, 8);
        editor.awakeFromNib();
    }
    void TearDown() override { setSystemVersionForTesting(systemVersionBefore); }

    void type(Outlet field, const std::string& text) { panel.texts[field] = text; }
    // Picks a type in the popup, as the user does.
    void chooseType(std::int32_t code) {
        panel.typeSelection = code;
        editor.nsResTypeChanged();
    }
    // The user does `actions`, then presses "Done" (or "Cancel").
    void userThen(std::function<void()> actions, bool done = true) {
        panel.user = [this, actions = std::move(actions), done] {
            actions();
            if (done) {
                editor.nsDone();
            } else {
                editor.nsCancel();
            }
        };
    }
    // Adds an entry of the given type on the CRT, with the user's actions after choosing it.
    DisplayResolution* addOnCrt(std::int32_t code, const std::function<void()>& actions,
                                bool done = true) {
        userThen(
            [this, code, actions] {
                if (panel.typeSelection != code) {
                    chooseType(code);
                }
                actions();
            },
            done);
        return editor.ShowAdd(crt._config.get(), code == VtrFreqTypeTIMING);
    }
};

} // namespace freq_inspect_tests

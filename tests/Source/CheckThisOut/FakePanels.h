// The preferences panel, the update check's progress panel and the trial's countdown panel as a
// test sees them, with the download the update check runs: each records what it was told, and
// runModal plays a script, as a user (or the network) would act while the panel is up.
#pragma once

#include "PrefPanelView.h"
#include "VtrCheckUpdateView.h"
#include "VtrDownload.h"
#include "VtrTrialView.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakePrefView final : public PrefPanelView {
public:
    std::map<Control, std::string> titles;
    std::map<Control, bool> checked;
    std::function<void()> whileShown; // what the user does
    bool shown = false;

    void setTitle(Control control, const std::string& text) override { titles[control] = text; }
    void setChecked(Control box, bool on) override { checked[box] = on; }
    bool isChecked(Control box) override { return checked[box]; }
    void runModal() override {
        shown = true;
        if (whileShown) {
            whileShown();
        }
        shown = false;
    }
    void close() override { shown = false; }
};

class FakeUpdateView final : public VtrCheckUpdateView {
public:
    std::vector<std::string> log; // "busy", "stopped", "shown", "closed"
    std::function<void()> whileShown;

    void setTitles(const std::string& panel, const std::string& cancel) override {
        log.push_back("titles " + panel + " / " + cancel);
    }
    void startBusy() override { log.emplace_back("busy"); }
    void stopBusy() override { log.emplace_back("stopped"); }
    void runModal() override {
        log.emplace_back("shown");
        if (whileShown) {
            whileShown();
        }
    }
    void close() override { log.emplace_back("closed"); }
};

class FakeDownload final : public VtrDownload {
public:
    bool startable = true;
    std::string url;
    VtrDownloadClient* client = nullptr;
    int cancelled = 0;

    bool start(const std::string& address, VtrDownloadClient& to) override {
        url = address;
        client = startable ? &to : nullptr;
        return startable;
    }
    void cancel() override {
        ++cancelled;
        client = nullptr;
    }
};

class FakeTrialView final : public VtrTrialView {
public:
    std::vector<std::string> log; // "message ...", "buttons keep revert", "shown", "closed", ...
    int watched = -1;             // the descriptor watched, -1 when none is
    bool shown = false;
    std::function<void()> whileShown;

    void setTitles(const std::string& question, const std::string& keep,
                   const std::string& revert) override {
        log.push_back("titles " + question + " / " + keep + " / " + revert);
    }
    void setMessage(const std::string& text) override { log.push_back("message " + text); }
    void setButtonsEnabled(bool keep, bool revert) override {
        log.push_back(std::string("buttons") + (keep ? " keep" : "") + (revert ? " revert" : ""));
    }
    void watch(int fd) override {
        watched = fd;
        log.emplace_back("watch");
    }
    void startCountdown() override { log.emplace_back("countdown"); }
    void runModal() override {
        shown = true;
        log.emplace_back("shown");
        if (whileShown) {
            whileShown();
        }
        shown = false;
    }
    void close() override {
        shown = false;
        watched = -1;
        log.emplace_back("closed");
    }
};

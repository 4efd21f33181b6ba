// The main window as a test sees it: keeps what the controller last told each control and logs
// every call, in order, with the message panels the controller shows.
#pragma once

#include "CheckThisOutView.h"
#include "TestScreenView.h"
#include "VtrAlert.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A test screen surface that counts what it is told.
class FakeSurface final : public TestScreenSurface {
public:
    int redraws = 0;
    double timerSeconds = 0; // 0: no timer runs
    bool closed = false;

    void redrawNow() override { ++redraws; }
    void startTimer(double seconds) override { timerSeconds = seconds; }
    void stopTimer() override { timerSeconds = 0; }
    void closeWindow() override { closed = true; }
};

class FakeView final : public CheckThisOutView {
public:
    CheckThisOut* controller = nullptr; // for the test screen views this window makes
    FakeSurface previewSurface;
    std::unique_ptr<TestScreenView> preview;
    int screens = 2;        // how many screens there are
    bool capturable = true; // whether they can be captured
    bool captured = false;
    std::vector<std::unique_ptr<FakeSurface>> fullScreenSurfaces;
    std::vector<std::unique_ptr<TestScreenView>> fullScreenViews;
    std::map<VtrOutlet, std::string> texts;
    std::map<VtrOutlet, TextColor> colors;
    std::map<VtrOutlet, bool> editable;
    std::map<VtrOutlet, bool> enabled;
    // The test-type popup holds the window description's placeholder entry.
    std::map<VtrOutlet, std::vector<std::string>> popups{
        {VtrOutlet::_nsTestDisplaySelect, {"placeholder"}}};
    std::map<VtrOutlet, int> popupSelection;
    std::map<VtrOutlet, int> radioSelection; // -1: none
    std::vector<std::string> columns{"enable", "x-width", "y-height", "refresh", "type"};
    std::vector<std::string> headers = std::vector<std::string>(5);
    std::vector<int> rows;               // the table's selected rows
    std::map<VtrOutlet, double> numbers; // what each field holds, as its number
    VtrOutlet tab = VtrOutlet::_nsMonitorTab;
    Icon icon = Icon::Analogue;
    bool flatPanelIconReadable = true;
    double timerSeconds = 0;
    std::vector<std::string> log; // "endEditing", "reload", "[panel ...]", ...

    void setText(VtrOutlet outlet, const std::string& text) override { texts[outlet] = text; }
    void setTextColor(VtrOutlet field, TextColor color) override { colors[field] = color; }
    void setEditable(VtrOutlet field, bool flag) override { editable[field] = flag; }
    void setEnabled(VtrOutlet control, bool flag) override { enabled[control] = flag; }
    bool loadFlatPanelIcon(const std::string& /*path*/) override { return flatPanelIconReadable; }
    void showIcon(Icon shown) override { icon = shown; }
    void addPopupItem(VtrOutlet popup, const std::string& title) override {
        popups[popup].push_back(title);
    }
    void removePopupItem(VtrOutlet popup, int index) override {
        auto& items = popups[popup];
        items.erase(items.begin() + index);
    }
    void removeAllPopupItems(VtrOutlet popup) override { popups[popup].clear(); }
    void selectPopupItem(VtrOutlet popup, int index) override { popupSelection[popup] = index; }
    int selectedPopupItem(VtrOutlet popup) override {
        const auto found = popupSelection.find(popup);
        return found == popupSelection.end() ? -1 : found->second;
    }
    void selectTab(VtrOutlet selected) override { tab = selected; }
    void clearRadioSelection(VtrOutlet group) override { radioSelection[group] = -1; }
    void selectRadioCell(VtrOutlet group, int cell) override { radioSelection[group] = cell; }
    int selectedRadioCell(VtrOutlet group) override {
        const auto found = radioSelection.find(group);
        return found == radioSelection.end() ? -1 : found->second;
    }
    double numberIn(VtrOutlet field) override { return numbers[field]; }
    std::vector<std::string> tableColumns(VtrOutlet /*table*/) override { return columns; }
    void setColumnHeader(VtrOutlet /*table*/, int column, const std::string& text) override {
        headers.at(static_cast<std::size_t>(column)) = text;
    }
    void reloadTable(VtrOutlet /*table*/) override { log.emplace_back("reload"); }
    std::vector<int> selectedRows(VtrOutlet /*table*/) override { return rows; }
    void clearSelection(VtrOutlet /*table*/) override { rows.clear(); }
    void selectRow(VtrOutlet /*table*/, int row) override {
        rows = {row};
        log.push_back("select " + std::to_string(row));
    }
    TestScreenView& testPreview() override {
        if (!preview) {
            preview = std::make_unique<TestScreenView>(previewSurface, *controller, false);
        }
        return *preview;
    }
    int screenCount() override { return screens; }
    bool captureScreens() override {
        captured = capturable;
        return capturable;
    }
    void releaseScreens() override { captured = false; }
    TestScreenView& openFullScreen(int /*screen*/) override {
        fullScreenSurfaces.push_back(std::make_unique<FakeSurface>());
        fullScreenViews.push_back(
            std::make_unique<TestScreenView>(*fullScreenSurfaces.back(), *controller, true));
        return *fullScreenViews.back();
    }
    void startRepeatingTimer(double seconds) override { timerSeconds = seconds; }
    void endEditing() override { log.emplace_back("endEditing"); }
};

// Answers the panels from a script (the default button when it runs out) and logs each one into
// the view's log as "[panel KIND TITLE MESSAGE BUTTON...]".
class ScriptedPanels final : public VtrAlert {
public:
    explicit ScriptedPanels(std::vector<std::string>& log) : _log(log) {}
    std::deque<int> answers;

    int Run(Kind kind, std::string_view titleKey, std::string_view messageKey,
            std::span<const std::string_view> buttonKeys) override {
        std::string line = "[panel " + std::to_string(static_cast<int>(kind)) + " " +
                           std::string(titleKey) + " " + std::string(messageKey);
        for (const std::string_view button : buttonKeys) {
            line += " " + std::string(button);
        }
        _log.push_back(line + "]");
        if (answers.empty()) {
            return 0;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

private:
    std::vector<std::string>& _log;
};

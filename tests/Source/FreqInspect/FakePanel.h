// The detail editor's panel as a test sees it: keeps what the controller last told each control,
// answers a field's number from the text it holds (as a user typed it or the controller set it),
// logs the calls that run and end the panel, and plays the user while the panel is shown.
#pragma once

#include "FreqInspectView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakePanel final : public FreqInspectView {
public:
    std::string title;
    std::map<FreqInspectOutlet, std::string> texts;
    std::map<FreqInspectOutlet, bool> editable;
    std::map<FreqInspectOutlet, bool> enabled;
    std::map<FreqInspectOutlet, bool> states;
    std::vector<std::string> typeItems; // the type popup's items
    std::map<int, bool> typeItemEnabled;
    int typeSelection = -1;
    int radioRow = -1;
    bool modalRunning = false;
    std::vector<std::string> log; // "runModal", "stopModal", "close", "endEditing"

    // What the user does while the panel is shown; it ends by pressing a button.
    std::function<void()> user;
    // Typing not yet committed: the field's action that ending the editing runs, once.
    std::function<void()> pendingEdit;

    void setTitle(const std::string& text) override { title = text; }
    void setText(FreqInspectOutlet outlet, const std::string& text) override {
        texts[outlet] = text;
    }
    void setEditable(FreqInspectOutlet field, bool flag) override { editable[field] = flag; }
    void setEnabled(FreqInspectOutlet control, bool flag) override { enabled[control] = flag; }
    float floatValue(FreqInspectOutlet field) override {
        return std::strtof(texts[field].c_str(), nullptr);
    }
    void setState(FreqInspectOutlet checkBox, bool on) override { states[checkBox] = on; }
    bool state(FreqInspectOutlet checkBox) override { return states[checkBox]; }
    void addPopupItem(FreqInspectOutlet popup, const std::string& item) override {
        EXPECT_EQ(popup, FreqInspectOutlet::_nsFreqTypeButton);
        typeItems.push_back(item);
    }
    void removeAllPopupItems(FreqInspectOutlet /*popup*/) override { typeItems.clear(); }
    void setPopupItemEnabled(FreqInspectOutlet /*popup*/, int index, bool flag) override {
        typeItemEnabled[index] = flag;
    }
    void selectPopupItem(FreqInspectOutlet /*popup*/, int index) override { typeSelection = index; }
    int selectedPopupItem(FreqInspectOutlet /*popup*/) override { return typeSelection; }
    void clearRadioSelection(FreqInspectOutlet /*group*/) override { radioRow = -1; }
    void selectRadioCell(FreqInspectOutlet /*group*/, int row) override { radioRow = row; }
    int selectedRadioCell(FreqInspectOutlet /*group*/) override { return radioRow; }

    void runModal() override {
        log.emplace_back("runModal");
        modalRunning = true;
        if (user) {
            user();
        }
        EXPECT_FALSE(modalRunning) << "the panel's modal loop never ended";
        modalRunning = false;
    }
    void stopModal() override {
        log.emplace_back("stopModal");
        modalRunning = false;
    }
    void close() override { log.emplace_back("close"); }
    void endEditing() override {
        log.emplace_back("endEditing");
        if (pendingEdit) {
            const std::function<void()> edit = std::move(pendingEdit);
            pendingEdit = nullptr;
            edit();
        }
    }

    [[nodiscard]] std::string text(FreqInspectOutlet outlet) const {
        const auto found = texts.find(outlet);
        return found == texts.end() ? std::string("<never set>") : found->second;
    }
    [[nodiscard]] bool isEditable(FreqInspectOutlet field) const {
        const auto found = editable.find(field);
        return found != editable.end() && found->second;
    }
    [[nodiscard]] bool isEnabled(FreqInspectOutlet control) const {
        const auto found = enabled.find(control);
        return found != enabled.end() && found->second;
    }
};

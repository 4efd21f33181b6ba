// The detail editor as a test sees it: logs each call and, unless told to cancel, ends it with
// "Done" as the editor does: the entry it made enters the display's list.
#pragma once

#include "DisplayResolution.h"
#include "DisplayResolutionType.h"
#include "ResolutionEditor.h"
#include "Vantorix.h"

#include <memory>
#include <string>
#include <vector>

class FakeEditor final : public ResolutionEditor {
public:
    bool cancel = false;
    std::vector<std::string> calls; // "ShowAdd timing", "ShowClone 800x600", ...

    // A null entry or display returns the entry unchanged and logs nothing. Otherwise the call is
    // logged first, so a cancel is still recorded.
    DisplayResolution* ShowFor(DisplayResolution* entry, Vantorix* display) override {
        if (entry == nullptr || display == nullptr) {
            return entry;
        }
        calls.push_back("ShowFor " + size(*entry));
        if (cancel) {
            return nullptr;
        }
        // The copy is made before the original leaves the list, and then the copy takes its place.
        // This path adds without calling recompute.
        auto edited = std::make_unique<DisplayResolution>(*entry);
        display->removeResolution(entry);
        return display->addResolution(std::move(edited));
    }
    DisplayResolution* ShowForCard(DisplayResolution* cardTiming, Vantorix* display) override {
        if (cardTiming == nullptr || display == nullptr) {
            return cardTiming;
        }
        calls.push_back("ShowForCard " + size(*cardTiming));
        // The card timing is copied into a new list entry through done.
        return done(*display, std::make_unique<DisplayResolution>(*cardTiming));
    }
    DisplayResolution* ShowClone(DisplayResolution* entry, Vantorix* display) override {
        if (entry == nullptr || display == nullptr) {
            return entry;
        }
        calls.push_back("ShowClone " + size(*entry));
        // copyAsNew gives a fresh entry built from the original, which stays in the list.
        return done(*display,
                    std::make_unique<DisplayResolution>(DisplayResolution::copyAsNew(*entry)));
    }
    DisplayResolution* ShowAdd(Vantorix* display, bool asTiming) override {
        if (display == nullptr) {
            return nullptr;
        }
        calls.emplace_back(asTiming ? "ShowAdd timing" : "ShowAdd");
        // The new entry is built from the display's range, and for a timing it is retyped before
        // it is added.
        auto entry = std::make_unique<DisplayResolution>(display->_range, 1024);
        if (asTiming) {
            entry->setType(VtrFreqTypeTIMING);
        }
        return done(*display, std::move(entry));
    }

private:
    static std::string size(const DisplayResolution& entry) {
        return std::to_string(entry._width) + "x" + std::to_string(entry._height);
    }
    // When cancel is set, nothing is added and null comes back. Otherwise the entry is recomputed
    // and then handed to the display, whose returned pointer is passed on.
    DisplayResolution* done(Vantorix& display, std::unique_ptr<DisplayResolution> entry) const {
        if (cancel) {
            return nullptr;
        }
        entry->recompute(true);
        return display.addResolution(std::move(entry));
    }
};

// FreqInspect: the resolution detail editor. A modal panel that edits a private copy of one entry
// of a display's resolution list (its type, size, timing in pixels and lines, one of its three
// frequencies, interlacing, enabled) and, on "Done", puts the result into the display's list. It
// reads and clamps what the user typed; the timing arithmetic itself is the entry's.
#pragma once

#include "FreqInspectView.h"
#include "ResolutionEditor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class DisplayResolution;
class Vantorix;

class FreqInspect final : public ResolutionEditor {
public:
    // Whether overrides can be installed in this run; when not, the panel only shows.
    using InstallAvailable = std::function<bool()>;

    explicit FreqInspect(FreqInspectView& view, InstallAvailable installAvailable);
    // Follows the start-up checks.
    explicit FreqInspect(FreqInspectView& view);
    ~FreqInspect() override;
    FreqInspect(const FreqInspect&) = delete;
    FreqInspect& operator=(const FreqInspect&) = delete;

    // Sets up the panel once it is loaded: titles, labels, the type popup, read-only time fields.
    void awakeFromNib();

    DisplayResolution* ShowFor(DisplayResolution* entry, Vantorix* display) override;
    DisplayResolution* ShowForCard(DisplayResolution* cardTiming, Vantorix* display) override;
    DisplayResolution* ShowClone(DisplayResolution* entry, Vantorix* display) override;
    DisplayResolution* ShowAdd(Vantorix* display, bool asTiming) override;

    // --- Actions of the panel's controls; those that edit do nothing while no entry is held ---
    // A size, timing or frequency field finished editing: the fields become the entry.
    void nsResChanged();
    void nsResTimingChanged();
    void nsResSpeedChanged();
    // The type popup chose another type.
    void nsResTypeChanged();
    // The speed-edit group chose which frequency is typed.
    void nsResTimingSpeedEditChanged();
    void nsResTimingInterlacedChanged();
    void nsEnabledChanged();
    void nsResTimingSyncPolChanged();
    // Puts the entry into the display's list (in the edit mode in place of the edited one), then
    // closes.
    void nsDone();
    void nsCancel();
    // Drops the entry still held, ends the modal loop and hides the panel.
    void close();

    // The remembered width of a new entry, pixels.
    static constexpr std::string_view kPrefResAddX = "VtrResAddX";
    static constexpr std::string_view kPrefResAddY = "VtrResAddY";
    static constexpr std::int32_t kDefaultResAddX = 1024;

private:
    // Takes over the working copy for one of the modes, runs the panel and answers what "Done"
    // put into the list.
    DisplayResolution* show(std::unique_ptr<DisplayResolution> copy, DisplayResolution* previous,
                            Vantorix* display, std::string_view titleKey);
    void ShowNow();
    void nsEnabledUpdate();
    void UpdateStatesAndText();
    void freqUpdate();
    void nsResTimingAdopt();
    // The timing lines the fields describe, clamped, fitted and stored into the entry; answers
    // the active size they ended with.
    void adoptTiming(std::uint32_t& width, std::uint32_t& height);
    void applyFrequency();
    void setText(FreqInspectOutlet outlet, std::string_view key);
    [[nodiscard]] bool isInstallAvailable() const { return _installAvailable(); }

    FreqInspectView& _view;
    InstallAvailable _installAvailable;

    std::unique_ptr<DisplayResolution> _res;   // the private copy being edited
    DisplayResolution* _previousRes = nullptr; // edit mode: the listed entry; not owned
    DisplayResolution* _postDone = nullptr;    // what "Done" put into the list; not owned
    Vantorix* _display = nullptr;              // not owned
    bool _editReso = false;
    bool _editTiming = false;
    bool _editSpeed = false;
};

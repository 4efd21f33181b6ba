/*
 * Drives the trial's modal panel from the view's callbacks. tryNow starts the tool's trial and
 * runs the panel, while the view calls toolReported, tick, keep and revert until the tool ends and
 * close() returns control. _decided stops further choices once Keep or a revert was sent. After
 * the panel closes, the trial's status picks no message, a revert notice or a failure notice.
 */
#include "VtrTrial.h"

#include "InstallCommand.h"
#include "VtrAlert.h"
#include "ZylLocalizedString.h"
#include "ZylText.h"

#include <array>
#include <string>

VtrTrial::VtrTrial(VtrTrialView& view) : _view(view) {}

void VtrTrial::awakeFromNib() {
    _view.setTitles(ZylLocalizedString("TryQuestion"), ZylLocalizedString("TryKeep"),
                    ZylLocalizedString("TryRevert"));
}

bool VtrTrial::tryNow(std::uint32_t vendor, std::uint32_t product) {
    InstallTrial trial;
    if (trial.start(vendor, product)) {
        // Points at the local trial only while runModal runs, and is cleared before the trial goes
        // out of scope, so callbacks arriving afterwards find null and return.
        _trial = &trial;
        _decided = false;
        _secondsLeft = 0;
        _view.setMessage(ZylLocalizedString("TryApplying"));
        _view.setButtonsEnabled(false, true);
        _view.watch(trial.reportFd());
        _view.runModal();
        _trial = nullptr;
    }
    // Reached even when start() failed, so that case also yields a status, and a reason, to
    // report.
    const int status = trial.finish();
    constexpr std::array<std::string_view, 1> ok = {"OK"};
    if (status == kStatusNotKept) {
        VtrAlertPanels().Run(VtrAlert::Kind::Informational, "TryRevertedTitle", "TryReverted", ok);
    } else if (status != kStatusOk) {
        std::string message = ZylLocalizedString("TryFailed");
        if (!trial.reason().empty()) {
            message += "\n\n" + trial.reason();
        }
        VtrAlertPanels().Run(VtrAlert::Kind::Critical, "TryFailedTitle", message, ok);
    }
    return status == kStatusOk;
}

void VtrTrial::keep() {
    // Keep counts only once the tool reports the settings applied; pressed earlier, or a second
    // time, it does nothing.
    if (_trial == nullptr || _decided || _trial->state() != InstallTrial::State::Applied) {
        return;
    }
    _decided = true;
    _trial->keep();
    _view.setButtonsEnabled(false, false);
}

void VtrTrial::revert() {
    if (_trial != nullptr && !_decided) {
        letGo();
    }
}

void VtrTrial::tick() {
    if (_trial == nullptr || _decided || _secondsLeft <= 0) {
        return;
    }
    --_secondsLeft;
    showSecondsLeft();
    // The countdown running out is handled exactly like Revert.
    if (_secondsLeft == 0) {
        letGo();
    }
}

void VtrTrial::toolReported() {
    if (_trial == nullptr) {
        return;
    }
    switch (_trial->read()) {
    case InstallTrial::State::Applied:
        // Reverted while the tool was applying: the panel only waits for it to put things back.
        if (!_decided) {
            _secondsLeft = kTrialSeconds;
            showSecondsLeft();
            _view.setButtonsEnabled(true, true);
            _view.startCountdown();
        }
        break;
    // The tool has finished, by keeping or by putting things back; closing the panel makes
    // runModal return in tryNow.
    case InstallTrial::State::Ended:
        _view.close();
        break;
    case InstallTrial::State::Applying:
        break;
    }
}

void VtrTrial::letGo() {
    _decided = true;
    _trial->letGo();
    _view.setMessage(ZylLocalizedString("TryGoingBack"));
    _view.setButtonsEnabled(false, false);
}

void VtrTrial::showSecondsLeft() {
    _view.setMessage(
        ZylTextFill(ZylLocalizedString("TrySecondsLeft"), {std::to_string(_secondsLeft)}));
}

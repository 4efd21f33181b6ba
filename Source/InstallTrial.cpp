#include "InstallTrial.h"

#include "InstallCommand.h"

#include <array>

namespace {

// A reason is one line; the tool is not allowed to fill our memory with it.
constexpr std::size_t kMaxReasonBytes = 4096;
// The status of a trial whose tool never started, or was ended by a signal: a failure.
constexpr int kNoStatus = kStatusSetupFailed;

} // namespace

InstallTrial::~InstallTrial() {
    finish();
}

bool InstallTrial::start(std::uint32_t vendor, std::uint32_t product) {
    _tool = InstallStart(InstallOpTry, vendor, product, {}, true);
    _state = _tool ? State::Applying : State::Ended;
    _status.reset();
    _reason.clear();
    return _tool.has_value();
}

InstallTrial::State InstallTrial::read() {
    if (_state == State::Ended || !_tool) {
        return _state;
    }
    char byte = 0;
    // One byte says the kernel reads the firmware file; the end of the output says the tool ended.
    if (readSome(_tool->output.get(), &byte, 1) == 1 && _state == State::Applying) {
        _state = State::Applied;
    } else {
        _state = State::Ended;
        _tool->output.reset();
    }
    return _state;
}

void InstallTrial::keep() {
    if (_tool && _tool->input) {
        constexpr char kConfirmation = 1;
        writeAll(_tool->input.get(), &kConfirmation, 1);
        _tool->input.reset();
    }
}

void InstallTrial::letGo() {
    if (_tool) {
        _tool->input.reset();
    }
}

int InstallTrial::finish() {
    if (_status) {
        return *_status;
    }
    if (!_tool) {
        return kNoStatus;
    }
    letGo();
    // The tool is never cut off while it reports: a tool that could no longer write would not get
    // to put the display back.
    while (read() != State::Ended) {
    }
    std::array<char, kMaxReasonBytes> said{};
    const std::size_t length = readFull(_tool->errors.get(), said.data(), said.size());
    _tool->errors.reset();
    _reason.assign(said.data(), length);
    while (!_reason.empty() && (_reason.back() == '\n' || _reason.back() == '\r')) {
        _reason.pop_back();
    }
    _status = waitForExit(_tool->pid).value_or(kNoStatus);
    _tool.reset();
    _state = State::Ended;
    return *_status;
}

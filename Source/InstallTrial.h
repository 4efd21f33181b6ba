// A trial of a display's installed override: the privileged tool applies the display's firmware
// file now and keeps it only when it is confirmed in time. The trial never blocks its caller while
// the tool works: the caller watches reportFd() (a poll loop, or its event loop's notifier) and
// calls read() whenever it is readable.
#pragma once

#include "InstallToolProcess.h"

#include <cstdint>
#include <optional>
#include <string>

class InstallTrial {
public:
    enum class State {
        Applying, // the tool is applying the firmware file
        Applied,  // the kernel reads it; the tool waits for the confirmation
        Ended,    // the tool has ended: finish() answers how
    };

    InstallTrial() = default;
    InstallTrial(const InstallTrial&) = delete;
    InstallTrial& operator=(const InstallTrial&) = delete;
    // A trial still running is let go, so the tool puts everything back.
    ~InstallTrial();

    // Starts the tool's trial of the display's installed firmware file; false when the tool could
    // not be started.
    bool start(std::uint32_t vendor, std::uint32_t product);

    // The descriptor that turns readable when the tool reports; -1 once it has ended.
    [[nodiscard]] int reportFd() const { return _tool ? _tool->output.get() : -1; }
    // Takes the tool's report; when reportFd() is readable this does not block.
    State read();
    [[nodiscard]] State state() const { return _state; }

    // Confirms: the tool keeps the applied settings and ends.
    void keep();
    // Lets go: the tool puts the display's own settings back and ends.
    void letGo();

    // Waits for the tool to end and answers its exit status: kStatusOk when the settings were
    // kept, kStatusNotKept when they were put back, anything else a failure. Does not block long
    // once read() answered Ended, or after keep() or letGo(). Answers the same on every call.
    int finish();
    // What the tool said on its standard error, its reason for a failure; once finished.
    [[nodiscard]] const std::string& reason() const { return _reason; }

private:
    std::optional<InstallToolProcess> _tool;
    State _state = State::Ended;
    std::optional<int> _status;
    std::string _reason;
};

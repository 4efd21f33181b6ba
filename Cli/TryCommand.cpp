// vantorix-cli try: the window's "Try now" at a terminal. The tool applies the display's installed
// override at once; Return within the trial's seconds keeps it, the end of the input or the time
// lets the tool put the display's own settings back.

#include "CliCommand.h"
#include "CliSelectedDisplay.h"
#include "InstallCommand.h"
#include "InstallTrial.h"
#include "ZylLocalizedString.h"
#include "ZylText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits, without a limit of our own, for the tool's next report: the tool bounds its work.
InstallTrial::State AwaitReport(InstallTrial& trial) {
    pollfd tool{trial.reportFd(), POLLIN, 0};
    while (::poll(&tool, 1, -1) < 0 && errno == EINTR) {
    }
    return trial.read();
}

// What the user answered on standard input: Return, the end of the input, or nothing yet.
enum class Answer { Keep, LetGo, None };

Answer ReadAnswer() {
    std::array<char, 256> typed{};
    const ssize_t got = ::read(STDIN_FILENO, typed.data(), typed.size());
    if (got < 0) {
        return errno == EINTR || errno == EAGAIN ? Answer::None : Answer::LetGo;
    }
    if (got == 0) {
        return Answer::LetGo;
    }
    const auto end = typed.begin() + got;
    return std::find(typed.begin(), end, '\n') != end ? Answer::Keep : Answer::None;
}

// Asks at the terminal once the tool has applied the settings, and keeps them on Return within the
// trial's seconds; otherwise lets the tool put them back. Returns when the user has decided, the
// time has passed, or the tool has ended by itself.
void AskAtTerminal(InstallTrial& trial) {
    while (trial.state() == InstallTrial::State::Applying) {
        AwaitReport(trial);
    }
    if (trial.state() != InstallTrial::State::Applied) {
        return;
    }
    std::cout << ZylTextFill(ZylLocalizedString("TryPrompt"), {std::to_string(kTrialSeconds)})
              << ' ' << std::flush;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kTrialSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            std::cout << '\n';
            trial.letGo();
            return;
        }
        std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {trial.reportFd(), POLLIN, 0}}};
        if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) <= 0) {
            continue;
        }
        if (watched[1].revents != 0 && trial.read() == InstallTrial::State::Ended) {
            std::cout << '\n';
            return;
        }
        if (watched[0].revents != 0) {
            switch (ReadAnswer()) {
            case Answer::Keep:
                trial.keep();
                return;
            case Answer::LetGo:
                std::cout << '\n';
                trial.letGo();
                return;
            case Answer::None:
                break;
            }
        }
    }
}

// The tool's reason on one line.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

int RunTry(const CliArguments& arguments) {
    arguments.requireOptionsOnly();
    SelectedDisplay selected(arguments, CliPurpose::kChanges);
    selected.requireEditable();
    const Vantorix& configuration = selected.configuration();
    if (!configuration.isInstalled()) {
        throw CliError(selected.title() +
                       " has no override installed to try (see vantorix-cli install)");
    }
    InstallTrial trial;
    if (trial.start(configuration._vendorId, configuration._productId)) {
        AskAtTerminal(trial);
    }
    const int status = trial.finish();
    if (status == kStatusOk) {
        std::cout << selected.title() << ": " << ZylLocalizedString("TryKept") << '\n';
        return 0;
    }
    std::cerr << "vantorix-cli: ";
    if (status == kStatusNotKept) {
        std::cerr << ZylLocalizedString("TryRevertedTitle") << '\n';
    } else {
        std::cerr << ZylLocalizedString("TryFailedTitle") << ": " << ZylLocalizedString("TryFailed")
                  << (trial.reason().empty() ? "" : " (" + OneLine(trial.reason()) + ")") << '\n';
    }
    return 1;
}

constexpr std::array<CliOption, 2> kOptions = {{{"--displays", ""}, {"--display", ""}}};

} // namespace

const CliCommand kTryCommand = {
    "try", "[--displays FILE] [--display N]",
    "Has the privileged tool apply display N's installed override at once, as the window's\n"
    "Try Now does, and asks at the terminal whether to keep it: Return within 15 seconds keeps\n"
    "it (exit status 0); the end of the input or the time brings back the display's own\n"
    "settings (exit status 1). The installed override takes effect at the next start either way.",
    kOptions, RunTry};

// The test build's cards for a folder standing for /sys: the fake ones the folder describes
// (FakeCardsFile), or none, as in the program, when it describes none. Linked into the test copy
// of vantorix-cli in place of the program's definition.
#include "FakeCardsFile.h"
#include "StandInCards.h"

DrmDeviceOpener StandInCardOpener(const std::filesystem::path& sysfsRoot) {
    std::optional<std::map<unsigned, std::shared_ptr<FakeDrmCard>>> cards =
        ReadFakeCards(sysfsRoot);
    if (!cards) {
        return {};
    }
    return FakeDrmOpener(std::move(*cards));
}

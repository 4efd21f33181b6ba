// Fake DRM cards described in a file inside a fake sysfs tree, for front ends run as processes:
// the test writes what each card offers, and the test build of the front end opens cards that
// answer accordingly, their vertical blanks running in real time (FakeDrmCard).
#pragma once

#include "FakeDrmCard.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct FakeCardDescription {
    // A CRTC scanning out _mode, its blanks coming at _trueRateHz (0: at the mode's refresh).
    struct Crtc {
        std::uint32_t _id = 0;
        DrmMode _mode;
        double _trueRateHz = 0.0;
    };

    DrmVersion _version;
    std::vector<FakeDrmCard::Connector> _connectors;
    std::vector<Crtc> _crtcs;
};

// Writes the cards, by number, into the tree at sysfsRoot. A card of the tree that is missing
// here cannot be opened: "Permission denied".
void WriteFakeCards(const std::filesystem::path& sysfsRoot,
                    const std::map<unsigned, FakeCardDescription>& cards);

// The cards described in the tree at sysfsRoot, their clocks following the monotonic clock from
// 0 on; none when the tree describes no cards. Throws std::runtime_error for a file it cannot
// read.
std::optional<std::map<unsigned, std::shared_ptr<FakeDrmCard>>>
ReadFakeCards(const std::filesystem::path& sysfsRoot);

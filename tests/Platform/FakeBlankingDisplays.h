// FakeBlankingDisplays: the Linux display services on a fake sysfs tree and one fake card whose
// displays each scan out a mode with their vertical blanks at a true rate of their own, on the
// card's virtual time. For measuring refresh from vertical blanks in tests and benchmarks.
#pragma once

#include "FakeDrmCard.h"
#include "FakeSysfs.h"
#include "LinuxDisplayServices.h"
#include "ScratchDirectory.h"

#include <memory>
#include <vector>

class FakeBlankingDisplays {
public:
    // Display n (from 1) scans out mode with its blanks at ratesHz[n - 1].
    FakeBlankingDisplays(const std::vector<double>& ratesHz, const DrmMode& mode);

    [[nodiscard]] LinuxDisplayServices& Services() { return *_services; }
    [[nodiscard]] FakeDrmCard& Card() { return *_card; }
    // The CRTC that drives display, to change its mode or rate.
    [[nodiscard]] static std::uint32_t CrtcOf(DisplayId display);

private:
    ScratchDirectory _scratch;
    std::shared_ptr<FakeDrmCard> _card = std::make_shared<FakeDrmCard>();
    std::unique_ptr<LinuxDisplayServices> _services;
};

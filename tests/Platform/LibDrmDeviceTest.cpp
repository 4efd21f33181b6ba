// The libdrm card: what it says when a card cannot be opened, and that a device which is no DRM
// card answers nothing rather than failing.
#include "LibDrmDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibDrmDevice, SaysWhichDeviceCannotBeOpenedAndWhy) {
    std::string problem;
    EXPECT_EQ(OpenLibDrmDevice("/nonexistent/dri/card0", problem), nullptr);
    EXPECT_EQ(problem, "/nonexistent/dri/card0: No such file or directory");
}

TEST(LibDrmDevice, ADeviceThatIsNoCardAnswersNothing) {
    std::string problem;
    const std::unique_ptr<DrmDevice> device = OpenLibDrmDevice("/dev/null", problem);
    ASSERT_NE(device, nullptr) << problem;
    EXPECT_TRUE(device->Connectors().empty());
    EXPECT_FALSE(device->ConnectorCurrent(1));
    EXPECT_FALSE(device->CrtcMode(1));
    EXPECT_FALSE(device->Version());
    EXPECT_FALSE(device->LatestVerticalBlank(1));
}

} // namespace

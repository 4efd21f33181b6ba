/*
 * Builds the process's OpenedDisplayServices in one pass. A chosen display set goes to the stored
 * provider; otherwise the Linux provider is probed for online displays. If that list is empty, the
 * sample set serves instead, with a note, and the probed Linux provider is destroyed when the
 * function returns.
 */
#include "DisplayServicesOpening.h"

#include "DisplayServicesChoice.h"
#include "LinuxDisplayServices.h"
#include "StoredDisplayServices.h"

#include <cstdlib>

namespace {

constexpr const char* kSampleStandsInNote =
    "no connected display was found; the sample display set stands in for the displays";

void OpenStored(const std::string& displaySet, const std::string& overridesDirectory,
                OpenedDisplayServices& opened) {
    // An empty path can come only from the sample name whose resource file was not found, since
    // ChooseDisplaySet gives none for an empty value.
    if (displaySet.empty()) {
        opened._error = "the sample display set cannot be found among the resources";
        return;
    }
    opened._displaySet = displaySet;
    opened._services = StoredDisplayServices::Open(displaySet, overridesDirectory, opened._error);
}

} // namespace

OpenedDisplayServices OpenDisplayServices(std::optional<std::string_view> displaysOption,
                                          const std::string& overridesDirectory) {
    return OpenDisplayServices(displaysOption, std::getenv(kDisplaysEnvironmentVariable),
                               std::getenv(kSysfsEnvironmentVariable), overridesDirectory);
}

OpenedDisplayServices OpenDisplayServices(std::optional<std::string_view> displaysOption,
                                          const char* displaysEnvironment,
                                          const char* sysfsEnvironment,
                                          const std::string& overridesDirectory) {
    OpenedDisplayServices opened;
    if (const std::optional<std::string> set =
            ChooseDisplaySet(displaysOption, displaysEnvironment)) {
        OpenStored(*set, overridesDirectory, opened);
        return opened;
    }
    std::unique_ptr<LinuxDisplayServices> attached =
        LinuxDisplayServices::ForThisSystem(sysfsEnvironment, overridesDirectory);
    if (attached->OnlineDisplayList(DisplayServices::kMaxDisplays).empty()) {
        // The sample name is not empty, so ChooseDisplaySet here always has a value to
        // dereference.
        OpenStored(*ChooseDisplaySet(kSampleDisplaySet, nullptr), overridesDirectory, opened);
        opened._sampleStandsIn = true;
        opened._note = kSampleStandsInNote;
        return opened;
    }
    opened._note = attached->DeviceAccessProblem();
    opened._services = std::move(attached);
    return opened;
}

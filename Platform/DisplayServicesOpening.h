// Opening the process's display services at start, the one way both front ends do it: a chosen
// display set (--displays or VANTORIX_DISPLAYS) is served by the stored provider; otherwise the
// Linux provider serves the attached displays (VANTORIX_SYSFS may stand for /sys), and when it
// finds none connected, as on a server, the sample set stands in.
#pragma once

#include "DisplayServices.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct OpenedDisplayServices {
    // The provider for the whole process; null when it could not be opened (see _error).
    std::unique_ptr<DisplayServices> _services;
    // The display-set file the stored provider serves; empty when the Linux provider serves.
    std::string _displaySet;
    // The sample set serves because no display is connected: the front end says so (the window
    // in its title).
    bool _sampleStandsIn = false;
    // One line for standard error, without the program's name: that the sample set stands in, or
    // what of the attached displays could not be read and why. Empty when there is nothing to
    // tell.
    std::string _note;
    // Why no provider could be opened, naming the file; empty on success.
    std::string _error;
};

// What the process's environment names: the value of --displays (nullopt when the option was not
// given) or VANTORIX_DISPLAYS, and VANTORIX_SYSFS. Override files are read from below
// overridesDirectory.
OpenedDisplayServices OpenDisplayServices(std::optional<std::string_view> displaysOption,
                                          const std::string& overridesDirectory);

// The same with the environment's two values given (null: not set).
OpenedDisplayServices OpenDisplayServices(std::optional<std::string_view> displaysOption,
                                          const char* displaysEnvironment,
                                          const char* sysfsEnvironment,
                                          const std::string& overridesDirectory);

// What the main window and the command line show of a display's graphics card: the driver's
// name, its version and the framebuffer memory.
#pragma once

#include "Vantorix.h"

#include <cstdint>
#include <string>

struct CardInfo {
    std::string _driver;        // "IOClass" of the accelerator, "<null>" when it has none
    std::string _version;       // "IOSourceVersion" of the accelerator, "<null>" when it has none
    std::int64_t _memoryMB = 0; // "IOFBMemorySize" of the framebuffer in whole megabytes
};

CardInfo cardInfoOf(const Vantorix& configuration);

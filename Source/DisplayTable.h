// DisplayTable: the displays that were online when the list was first asked for, and one
// configuration per display, made on first request and kept for the whole run. The front end
// makes one table per process, on the process's display services; only the main thread uses it.
#pragma once

#include "DisplayServices.h"
#include "Vantorix.h"
#include "ZylOnce.h"

#include <array>
#include <memory>
#include <string>

class DisplayTable {
public:
    static constexpr int kMaxDisplays = static_cast<int>(DisplayServices::kMaxDisplays);

    explicit DisplayTable(DisplayServices& services);
    // Ends the run of every configuration and gives back the framebuffer entries.
    ~DisplayTable();
    DisplayTable(const DisplayTable&) = delete;
    DisplayTable& operator=(const DisplayTable&) = delete;

    // The number of displays in the list (0 to 32), reading it first if needed.
    int displayCount();
    // For an index of the list whose display has an identifier: the display's framebuffer entry
    // (fetched on first request; it stays the table's) and identifier. Otherwise both are 0.
    // Either output may be null. The first call of this or of displayCount() runs the start-up
    // checks and reads the list, once for the whole run: displays attached later are not seen.
    void displayAt(int index, RegistryEntry* service, DisplayId* display);
    // The valid configuration of the display at index, made and loaded on the first request; null
    // for an index outside 0 to 31 and for a display that gave no usable identity.
    Vantorix* configurationAt(int index);
    // Applies changed preferences to every valid configuration made so far.
    void applyPreferencesToAll();

    // The display's product name in American English; "<null>" when it has names but none in
    // that language, empty when it has none, and the "InvalidConnection" text for a null or
    // invalid configuration.
    static std::string displayName(const Vantorix* configuration);
    // The title of the display in the display menu: "ConnectDisplay2", the number index + 1 and,
    // when it has a configuration, " - " and its name.
    std::string displayMenuTitle(int index);

private:
    void readListOnce();

    DisplayServices& _provider;
    ZylOnceWord _listRead{0};
    int _count = 0;
    std::array<DisplayId, kMaxDisplays> _displays{};
    std::array<RegistryEntry, kMaxDisplays> _services{}; // framebuffer entries, 0 until asked
    std::array<std::unique_ptr<Vantorix>, kMaxDisplays> _configs{};
};

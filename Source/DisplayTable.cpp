/*
 * Keeps a lazily filled table of the online displays: the list is read once, on first use, then
 * each slot's service entry and configuration are fetched on first request and cached. Every query
 * reaches readListOnce through displayAt, so the startup checks and list read happen before any
 * answer. An invalid configuration stays cached but is never handed out.
 */
#include "DisplayTable.h"

#include "StartupChecks.h"
#include "ZylCFString.h"
#include "ZylLocalizedString.h"
#include "ZylText.h"

#include <algorithm>

DisplayTable::DisplayTable(DisplayServices& services) : _provider(services) {}

DisplayTable::~DisplayTable() {
    for (int i = 0; i < kMaxDisplays; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // A configuration owns its framebuffer entry; the table gives back only those it kept.
        if (_configs[slot]) {
            _configs[slot].reset();
        } else if (_services[slot] != 0) {
            _provider.ObjectRelease(_services[slot]);
        }
    }
}

void DisplayTable::readListOnce() {
    if (!ZylOnce(_listRead)) {
        return;
    }
    StartupChecks();
    const std::vector<DisplayId> online =
        _provider.OnlineDisplayList(DisplayServices::kMaxDisplays);
    // A provider that answers more than it was asked for must not overrun the table.
    const std::size_t count = std::min(online.size(), DisplayServices::kMaxDisplays);
    std::copy_n(online.begin(), count, _displays.begin());
    _count = static_cast<int>(count);
    ZylOnceDone(_listRead);
}

int DisplayTable::displayCount() {
    // An index of -1 fetches no display; the call only makes sure the list has been read, so
    // _count is current.
    displayAt(-1, nullptr, nullptr);
    return _count;
}

void DisplayTable::displayAt(int index, RegistryEntry* service, DisplayId* display) {
    readListOnce();
    RegistryEntry entry = 0;
    DisplayId id = 0;
    // Indexes past _count and empty slots give 0 for both outputs.
    if (index >= 0 && index < _count && _displays[static_cast<std::size_t>(index)] != 0) {
        const auto slot = static_cast<std::size_t>(index);
        id = _displays[slot];
        // The provider is asked once per slot; the destructor releases the cached entry unless a
        // configuration now owns it.
        if (_services[slot] == 0) {
            _services[slot] = _provider.DisplayIOServicePort(id);
        }
        entry = _services[slot];
    }
    if (service != nullptr) {
        *service = entry;
    }
    if (display != nullptr) {
        *display = id;
    }
}

Vantorix* DisplayTable::configurationAt(int index) {
    // Checked against the table's size, not _count; a slot past the online displays gets service 0
    // and so no configuration.
    if (index < 0 || index >= kMaxDisplays) {
        return nullptr;
    }
    std::unique_ptr<Vantorix>& config = _configs[static_cast<std::size_t>(index)];
    if (!config) {
        RegistryEntry service = 0;
        DisplayId display = 0;
        displayAt(index, &service, &display);
        if (service != 0) {
            // Kept whether or not it loaded: a display that gave no identity is not asked again.
            config = std::make_unique<Vantorix>(_provider, index, service, display);
        }
    }
    return config && config->isValid() ? config.get() : nullptr;
}

void DisplayTable::applyPreferencesToAll() {
    for (const std::unique_ptr<Vantorix>& config : _configs) {
        if (config && config->isValid()) {
            config->applyPreferences();
        }
    }
}

std::string DisplayTable::displayName(const Vantorix* configuration) {
    if (configuration == nullptr || !configuration->isValid()) {
        return ZylLocalizedString("InvalidConnection");
    }
    if (configuration->_productName.IsEmpty()) {
        // A valid configuration without a product name gives an empty name, not the
        // invalid-connection text.
        return {};
    }
    return ZylCFString(configuration->_productName.Get(Vantorix::kNameLocale)).Text();
}

std::string DisplayTable::displayMenuTitle(int index) {
    // Numbers shown are one-based: index 0 appears as 1, followed by " - " and the name only when
    // a valid configuration exists.
    std::string title = ZylLocalizedString("ConnectDisplay2") + " " + ZylTextLong(index + 1);
    if (const Vantorix* config = configurationAt(index)) {
        title += " - " + displayName(config);
    }
    return title;
}

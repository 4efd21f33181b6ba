// The controls of the main window that the controllers address, by the names the window's
// description gives them (a widget's object name in the view layer). Labels of their own have a
// name ending in "Label" or "Unit"; everything else is named as the window's description names it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#define VTR_OUTLETS(X)                                                                             \
    /* always visible */                                                                           \
    X(_nsDisplaySelect)                                                                            \
    X(_nsDisplayIcon)                                                                              \
    X(_nsTabs) /* tabs */                                                                          \
        X(_nsMonitorTab) X(_nsResolutionsTab) X(_nsInstallTab) X(_nsCardTab)                       \
            X(_nsTestScreenTab) /* monitor tab */                                                  \
        X(_nsName) X(_nsManufacturer) X(_nsProduct) X(_nsFreqHint) X(_nsFreqVMin) X(_nsFreqVMax)   \
            X(_nsFreqHMin) X(_nsFreqHMax) X(_nsFreqPMax) X(_nsFreqVDefault) X(_nsResRatio4)        \
                X(_nsResRatio3) X(_nsAspectText) X(_nsNameLabel) X(_nsManufacturerLabel)           \
                    X(_nsProductLabel) X(_nsFreqVLabel) X(_nsFreqHLabel) X(_nsFreqPLabel)          \
                        X(_nsFreqVDefaultLabel) X(_nsFreqVUnit) X(_nsFreqHUnit) X(_nsFreqPUnit)    \
                            X(_nsFreqVDefaultUnit) /* resolutions tab */                           \
        X(_nsResTable) X(_nsResAdd) X(_nsResDel) X(_nsResEdit) X(_nsKeepSystemRadio)               \
            X(_nsKeepSystemRadio0) X(_nsKeepSystemRadio1) X(_nsKeepSystemRadio2) /* install tab */ \
        X(_nsResInstall) X(_nsResRemove) X(_nsHintInstall) X(_nsHintUninstall)                     \
            X(_nsHintManualUninstall) X(_nsFilePath) X(_nsLinuxEdid) /* card tab */                \
        X(_cardName) X(_cardMemory) X(_cardVersion) X(_cardSlot) X(_cardBus) X(_currentRes)        \
            X(_currentFreqP) X(_currentFreqH) X(_currentFreqV) X(_nsCardResEdit) X(_cardNameLabel) \
                X(_cardMemoryLabel) X(_cardVersionLabel) X(_cardSlotLabel) X(_cardBusLabel)        \
                    X(_currentResLabel) X(_currentFreqVLabel) X(_currentFreqHLabel)                \
                        X(_currentFreqPLabel) X(_currentFreqVUnit) X(_currentFreqHUnit)            \
                            X(_currentFreqPUnit)                     /* test screen tab */         \
        X(_nsTestDisplaySelect) X(_nsTestShowButton) X(_testPreview) /* menus */                   \
        X(_MenuAbout) X(_MenuItemPreferences) X(_MenuQuit) X(_MenuFile) X(_nsInstall) X(_nsRemove) \
            X(_MenuRemoveAll) X(_MenuEdit) X(_MenuCut) X(_MenuCopy) X(_MenuPaste) X(_MenuDelete)   \
                X(_MenuSelectAll) X(_MenuWindow) X(_MenuClose) X(_MenuMinimize)                    \
                    X(_MenuResolutions) X(_nsResDefaultAll) X(_MenuHelp) X(_MenuHelpHelp)          \
                        X(_MenuHelpOnline) X(_MenuHelpLicense) X(_MenuHelpFeedback)                \
                            X(_MenuHelpCheckUpdate)

enum class VtrOutlet {
#define VTR_OUTLET_ENUM(name) name,
    VTR_OUTLETS(VTR_OUTLET_ENUM)
#undef VTR_OUTLET_ENUM
};

inline constexpr std::array kVtrOutletNames = {
#define VTR_OUTLET_NAME(name) std::string_view(#name),
    VTR_OUTLETS(VTR_OUTLET_NAME)
#undef VTR_OUTLET_NAME
};

// The object name of the control in the window's description.
constexpr std::string_view VtrOutletName(VtrOutlet outlet) {
    return kVtrOutletNames[static_cast<std::size_t>(outlet)];
}

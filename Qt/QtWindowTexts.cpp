/*
 * Sets the main window's layout texts from the string table, finding each object by its name. Each
 * kTexts entry becomes the text of a label or menu item, or the title of a group box. Each
 * kAccessibleNames entry becomes a widget's accessible name. A name the window lacks ends the
 * process through qFatal, so these tables and the window's object names must change together.
 */
#include "QtWindowTexts.h"

#include "QtMainWindow.h"
#include "ZylLocalizedString.h"

#include <QAction>

#include <array>
#include <string_view>

namespace {

// Pairs a Qt object name with the key of its text in the string table.
struct WindowText {
    const char* objectName;
    std::string_view key;
};

// Labels and group boxes of the layout, and the menu items the window alone has.
constexpr std::array kTexts = {
    WindowText{"displaySelectLabel", "VtrDisplayLabel"},
    WindowText{"rangesGroup", "VtrRangesGroup"},
    WindowText{"rangeMinimumHeading", "VtrRangeMinimum"},
    WindowText{"rangeMaximumHeading", "VtrRangeMaximum"},
    WindowText{"_nsKeepSystemRadio", "VtrKeepSystemGroup"},
    WindowText{"manualRemovalGroup", "VtrManualRemovalGroup"},
    WindowText{"cardGroup", "VtrCardGroup"},
    WindowText{"currentModeGroup", "VtrCurrentModeGroup"},
    WindowText{"testTypeLabel", "VtrTestTypeLabel"},
    WindowText{"resAddAction", "VtrMenuResAdd"},
    WindowText{"resAddTimingAction", "VtrMenuResAddTiming"},
    WindowText{"resAddCardAction", "VtrMenuResAddCard"},
    WindowText{"resEditAction", "VtrMenuResEdit"},
    WindowText{"resDisableAction", "VtrMenuResDisable"},
};

// Controls without a text of their own, or whose label names only the first of a pair.
constexpr std::array kAccessibleNames = {
    WindowText{"_nsDisplayIcon", "VtrAccessDisplayIcon"},
    WindowText{"_nsFreqVMin", "VtrAccessFreqVMin"},
    WindowText{"_nsFreqVMax", "VtrAccessFreqVMax"},
    WindowText{"_nsFreqHMin", "VtrAccessFreqHMin"},
    WindowText{"_nsFreqHMax", "VtrAccessFreqHMax"},
    WindowText{"_nsFreqPMax", "VtrAccessFreqPMax"},
    WindowText{"_nsFreqVDefault", "VtrAccessFreqVDefault"},
    WindowText{"_nsResRatio4", "VtrAccessRatioWidth"},
    WindowText{"_nsResRatio3", "VtrAccessRatioHeight"},
    WindowText{"_nsResTable", "VtrAccessResTable"},
    WindowText{"_testPreview", "VtrAccessTestPreview"},
};

// Looks the key up with ZylLocalizedString and converts the UTF-8 result to a QString.
QString localized(std::string_view key) {
    return QString::fromStdString(ZylLocalizedString(key));
}

} // namespace

void QtSetWindowTexts(QtMainWindow& window) {
    for (const WindowText& text : kTexts) {
        // findChild searches all descendants, not just direct children, so a menu item anywhere
        // under the window is found. An absent name gives null, which none of the casts below
        // accepts.
        QObject* object = window.findChild<QObject*>(QLatin1String(text.objectName));
        if (auto* label = qobject_cast<QLabel*>(object)) {
            label->setText(localized(text.key));
        } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
            group->setTitle(localized(text.key));
        } else if (auto* action = qobject_cast<QAction*>(object)) {
            action->setText(localized(text.key));
        } else {
            // Reached both for a name the window lacks and for an object that is neither a label,
            // a group box nor an action.
            qFatal("The main window has no label, group or menu item named %s", text.objectName);
        }
    }
    for (const WindowText& text : kAccessibleNames) {
        // Only widgets can match here, so listing an action's name in kAccessibleNames would also
        // be fatal.
        auto* widget = window.findChild<QWidget*>(QLatin1String(text.objectName));
        if (widget == nullptr) {
            qFatal("The main window has no control named %s", text.objectName);
        }
        widget->setAccessibleName(localized(text.key));
    }
}

/*
 * Runs the preferences panel modally: nsShow loads both stored flags into the check boxes and
 * blocks in runModal until OK or Cancel calls close(). OK sets _ok, writes and synchronizes both
 * flags, applies them to every display in the table, then forces a display reselect through the
 * CheckThisOut that nsShow saved. Cancel only closes, so nsShow answers false.
 */
#include "PrefPanel.h"

#include "CheckThisOut.h"
#include "DisplayTable.h"
#include "Vantorix.h"
#include "ZylBundle.h"
#include "ZylLocalizedString.h"
#include "ZylPref.h"

using Control = PrefPanelView::Control;

PrefPanel::PrefPanel(PrefPanelView& view, DisplayTable& table) : _view(view), _table(table) {}

void PrefPanel::awakeFromNib() {
    _view.setTitle(Control::Panel, ZylLocalizedString("PrefTitle"));
    _view.setTitle(Control::IgnoreBandwidth, ZylLocalizedString("VtrDisableBandwidth"));
    _view.setTitle(Control::DisableAutoConfig, ZylLocalizedString("VtrDisableAutoConfig"));
    _view.setTitle(Control::Ok, ZylLocalizedString("Ok"));
    _view.setTitle(Control::Cancel, ZylLocalizedString("Cancel"));
}

bool PrefPanel::nsShow(CheckThisOut& checkThisOut) {
    // Reset on each show, so a panel that was accepted earlier and cancelled this time answers
    // false.
    _ok = false;
    _checkThisOut = &checkThisOut;
    _view.setChecked(Control::IgnoreBandwidth,
                     ZylPrefGetBool(kVtrBundleIdentifier, kVtrPrefIgnoreBandwidth, false));
    _view.setChecked(Control::DisableAutoConfig,
                     ZylPrefGetBool(kVtrBundleIdentifier, kVtrPrefDisableAutoConfig, false));
    _view.runModal();
    return _ok;
}

void PrefPanel::nsNotifyOk() {
    _ok = true;
    ZylPrefSetBool(kVtrBundleIdentifier, kVtrPrefIgnoreBandwidth,
                   _view.isChecked(Control::IgnoreBandwidth));
    ZylPrefSetBool(kVtrBundleIdentifier, kVtrPrefDisableAutoConfig,
                   _view.isChecked(Control::DisableAutoConfig));
    ZylPrefSynchronize(kVtrBundleIdentifier);
    _table.applyPreferencesToAll();
    // Null only when OK arrives before any nsShow has stored a CheckThisOut.
    if (_checkThisOut != nullptr) {
        _checkThisOut->dcNotifyDisplaySelectForced();
    }
    _view.close();
}

void PrefPanel::nsNotifyCancel() {
    _view.close();
}

// The install tab's line on the EDID that Linux will read once the display's override is
// installed: its blocks, the timings it carries and whether it passes our conformance check,
// shown before anything is installed and kept up to date with the list, the ranges and the mode
// restriction.
#include "CheckThisOut.h"

#include "LinuxEdid.h"
#include "LinuxEdidCheck.h"
#include "Vantorix.h"
#include "ZylEdid.h"
#include "ZylLocalizedString.h"
#include "ZylText.h"

#include <cstddef>
#include <string>

void CheckThisOut::showLinuxEdid() {
    using TextColor = CheckThisOutView::TextColor;
    if (!isValid()) {
        _view.setText(VtrOutlet::_nsLinuxEdid, "");
        return;
    }
    const LinuxEdid edid = buildLinuxEdid(*_display, _display->_modeRestrict);
    if (edid.bytes.empty()) {
        _view.setTextColor(VtrOutlet::_nsLinuxEdid, TextColor::Normal);
        _view.setText(VtrOutlet::_nsLinuxEdid, ZylLocalizedString("VtrLinuxEdidNothing"));
        return;
    }
    std::size_t timings = 0;
    for (const auto& block : edid.carried) {
        timings += block.size();
    }
    const std::string blocks = std::to_string(edid.bytes.size() / ZylEdid::kBlockSize);
    const std::string carried = std::to_string(timings);
    const std::string problem = checkLinuxEdid(edid.bytes);
    _view.setTextColor(VtrOutlet::_nsLinuxEdid,
                       problem.empty() ? TextColor::Normal : TextColor::Red);
    _view.setText(
        VtrOutlet::_nsLinuxEdid,
        problem.empty()
            ? ZylTextFill(ZylLocalizedString("VtrLinuxEdidPassed"), {blocks, carried})
            : ZylTextFill(ZylLocalizedString("VtrLinuxEdidFailed"), {blocks, carried, problem}));
}

// vantorix-cli early-boot: how to give the kernel a display's installed EDID from the start, for
// displays that must be right before the desktop starts (a console, a boot splash, a display
// manager that keeps the first mode). Nothing of it is done for the user: it changes the boot.

#include "CliCommand.h"
#include "CliSelectedDisplay.h"
#include "InstallNames.h"
#include "ZylCFString.h"

#include <array>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// The kernel's name for the display's connector: its sysfs folder's name without the card
// ("card0-HDMI-A-1" gives "HDMI-A-1"); empty when the display services do not say where it is.
std::string ConnectorName(const Vantorix& configuration) {
    // The location is read as a path and only its last component is kept, so a location ending in
    // .../card0-HDMI-A-1 gives the folder card0-HDMI-A-1 whatever comes before it.
    const std::string folder =
        std::filesystem::path(ZylCFString(configuration._info.Get("IODisplayLocation")).Text())
            .filename();
    const std::size_t dash = folder.find('-');
    // Only a name that starts with card and holds a dash is accepted. A bare card0, or a name such
    // as HDMI-A-1 without the card prefix, gives the empty result.
    if (folder.rfind("card", 0) != 0 || dash == std::string::npos) {
        return {};
    }
    // Everything after the first dash is kept, so later dashes stay in the connector:
    // card0-HDMI-A-1 gives HDMI-A-1 and not A-1.
    return folder.substr(dash + 1);
}

// Prints the steps even when the override is not installed; that case only adds a note in front of
// them.
void PrintSteps(std::ostream& out, const std::string& title, const std::string& connector,
                const std::string& file, bool installed) {
    // The initramfs steps for dracut and mkinitcpio name this full path, while the kernel entry
    // and the initramfs-tools hook name edid/FILE. All of them use the same file name, so they
    // refer to one file.
    const std::string firmware = std::string(VANTORIX_FIRMWARE_DIR) + "/" + file;
    // With no known connector the entry carries the literal placeholder CONNECTOR, which the extra
    // note printed under the entry explains.
    const std::string entry = (connector.empty() ? "CONNECTOR" : connector) + ":edid/" + file;
    out << "Early boot for " << title << " (optional; nothing here is done for you)\n\n";
    if (!installed) {
        out << "Install the display's override first (vantorix-cli install): the steps need its\n"
               "firmware file "
            << firmware << ".\n\n";
    }
    out << "1. Add this entry to the kernel command line, for example to "
           "GRUB_CMDLINE_LINUX_DEFAULT\n"
           "   in /etc/default/grub, then run update-grub (Debian, Ubuntu) or\n"
           "   grub2-mkconfig -o /boot/grub2/grub.cfg:\n\n"
           "       drm.edid_firmware="
        << entry << "\n\n";
    // This note is printed only when the placeholder was used, so that the user can fill it in by
    // hand.
    if (connector.empty()) {
        out << "   CONNECTOR is the display's connector as /sys/class/drm names it, without the\n"
               "   card: card0-HDMI-A-1 gives HDMI-A-1.\n\n";
    }
    out << "2. Put the firmware file into the initramfs, where the kernel looks before the root\n"
           "   file system is mounted:\n\n"
           "   Debian and Ubuntu (initramfs-tools): save this hook as\n"
           "   /etc/initramfs-tools/hooks/vantorix-edid, make it executable (chmod 755), then run\n"
           "   update-initramfs -u:\n\n"
           "       #!/bin/sh\n"
           "       PREREQ=\"\"\n"
           "       prereqs() { echo \"$PREREQ\"; }\n"
           "       case \"$1\" in prereqs) prereqs; exit 0 ;; esac\n"
           "       . /usr/share/initramfs-tools/hook-functions\n"
           "       add_firmware edid/"
        << file
        << "\n\n"
           "   dracut (Fedora, openSUSE): save this line as "
           "/etc/dracut.conf.d/vantorix-edid.conf,\n"
           "   then run dracut -f:\n\n"
           "       install_items+=\" "
        << firmware
        << " \"\n\n"
           "   mkinitcpio (Arch Linux): add the file to the FILES array in /etc/mkinitcpio.conf,\n"
           "   then run mkinitcpio -P:\n\n"
           "       FILES=("
        << firmware
        << ")\n\n"
           "To undo: take the entry off the kernel command line and the file out of the initramfs\n"
           "(delete the hook, the dracut file or the FILES entry, and run the same command "
           "again).\n"
           "To start once without it, edit the kernel command line in the boot menu (e in GRUB),\n"
           "delete the drm.edid_firmware entry and add vantorix.disable, which also keeps the\n"
           "installed overrides from being applied at that start.\n";
}

// Takes no positional arguments and changes nothing. It only prints the steps to standard output
// and returns 0.
int RunEarlyBoot(const CliArguments& arguments) {
    arguments.requireOptionsOnly();
    SelectedDisplay selected(arguments, CliPurpose::kReads);
    const Vantorix& configuration = selected.configuration();
    // The firmware file name is derived only from the vendor and product ids. Two displays with
    // the same pair get the same file name.
    PrintSteps(std::cout, selected.title(), ConnectorName(configuration),
               firmwareFileName(configuration._vendorId, configuration._productId),
               configuration.isInstalled());
    return 0;
}

// Only display selection is accepted. The empty second field means neither option has a short
// form.
constexpr std::array<CliOption, 2> kOptions = {{{"--displays", ""}, {"--display", ""}}};

} // namespace

// The registration gives the command name, the usage line, the help text, the options table and
// the run function.
const CliCommand kEarlyBootCommand = {
    "early-boot", "[--displays FILE] [--display N]",
    "Prints how to give the kernel display N's installed EDID from the very start: the kernel\n"
    "command line entry drm.edid_firmware=CONNECTOR:edid/FILE and the step that puts the\n"
    "firmware file into the initramfs (initramfs-tools, dracut, mkinitcpio), and how to undo\n"
    "them. Optional: without it the installed override takes effect when the desktop starts.",
    kOptions, RunEarlyBoot};

// The checks made once at start: the privileged tool is among the resources, the installation is
// writable, the user accepted the disclaimer, and the tool can be started. Their outcome is the
// process-wide flag InstallAllowed, which allows or refuses editing and installing overrides.
#pragma once

// Runs the checks the first time it is called; later calls do nothing. A missing tool or a
// declined disclaimer ends the process with status 0 after its panel.
void StartupChecks();

// For a run that only reads and never installs: the checks count as made without making them (no
// panel, no write check, no start of the privileged tool), so that nothing is written and no
// password is asked for, and configurations load as they load for editing. Later calls of
// StartupChecks do nothing.
void StartupChecksForReading();

// False once the write check or the tool probe failed; true otherwise.
bool InstallAllowed();

// Shows the disclaimer: "Accept" and "Cancel" until it was accepted once, then only "Ok". Answers
// whether the default button was pressed.
bool ShowDisclaimer();

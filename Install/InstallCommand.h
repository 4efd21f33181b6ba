// The request record of the tool's pipe protocol and the tool's exit statuses.
// The record travels in the host's byte order: both ends run on the same machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct InstallCommand {
    std::int32_t op;
    std::uint32_t vendor;
    std::uint32_t product;
    std::int32_t length;
};
static_assert(sizeof(InstallCommand) == 16);

enum InstallOp : std::int32_t {
    InstallOpWrite = 1,
    InstallOpRemoveAll = 2,
    InstallOpRemove = 3,
    InstallOpRead = 4,
    InstallOpProbe = 5,
    InstallOpReadBackup = 6,
    // The display's Linux EDID, written as its firmware file; the payload is the EDID bytes. The
    // application sends it before the override file and removes it again when that write fails.
    InstallOpWriteEdid = 7,
    // Applies the display's installed firmware file to its connectors now, writes one byte to
    // standard output once the kernel reads it, and keeps it only when one byte arrives on
    // standard input within kTrialSeconds; otherwise puts everything back.
    InstallOpTry = 8,
    // Deletes the display's firmware file and takes it off its connectors.
    InstallOpRemoveEdid = 9,
};

// Exit statuses of a request.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusShortRecord = 2;
inline constexpr int kStatusFailed = 4;
inline constexpr int kStatusNotKept = 5; // a trial that was not confirmed in time, put back
inline constexpr int kStatusNoOwnPath = 42;
inline constexpr int kStatusSetupFailed = 255;

// How long a trial waits for its confirmation.
inline constexpr int kTrialSeconds = 15;

// The authorization token minted by the application for each request.
inline constexpr std::size_t kTokenSize = 32;
inline constexpr std::string_view kTokenMagic = "VTRAUTH1";

// Largest payload the tool accepts; an override of forty entries is about 16 kB.
inline constexpr std::int32_t kMaxPayloadBytes = 1024 * 1024;

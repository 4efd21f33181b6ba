// The authorization handed to the privileged tool with every request: a 32-byte token that names
// this process and its real user, with random bytes that make each token unique. The tool accepts
// a token only from its own parent process running as the user the token names.
#pragma once

#include "InstallCommand.h"

#include <array>
#include <optional>

class Authorization {
public:
    using ExternalForm = std::array<char, kTokenSize>;

    // A fresh authorization; empty when the system's random source is not available.
    static std::optional<Authorization> Create();

    // The 32 bytes sent ahead of the request: "VTRAUTH1", the pid as a 32-bit integer and the real
    // uid as a 32-bit unsigned integer (both in host order), then 16 random bytes.
    [[nodiscard]] const ExternalForm& MakeExternalForm() const { return _token; }

private:
    explicit Authorization(const ExternalForm& token) : _token(token) {}
    ExternalForm _token;
};

// The fixture of the tests that run copies of the tool as an installation holds them: owned by
// root or a user, setuid or not, in folders of their own, run by another user through setpriv,
// with the test escalation command standing in for pkexec. Needs root; skips otherwise.
#pragma once

#include "InstallFixture.h"

#include <sys/stat.h>

inline constexpr uid_t kNobody = 65534; // user and group "nobody"/"nogroup"
// What a repair, and an installation, make of the tool.
inline constexpr mode_t kRepairedMode = 04750;

class ToolCopyFixture : public InstallFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder below /tmp, reachable by every user, that holds the copies.
    [[nodiscard]] const std::filesystem::path& copyDir() const { return _copyDir; }

    // A copy of the tool under test with this owner and mode, in `folder` below the copy
    // directory (the copy directory itself when empty).
    [[nodiscard]] std::filesystem::path makeCopy(uid_t owner, gid_t group, mode_t mode,
                                                 const std::string& folder = {}) const;
    // A folder below the copy directory with this owner (and group) and mode.
    std::filesystem::path makeFolder(const std::string& name, uid_t owner, mode_t mode) const;

    static std::filesystem::path escalate();
    static std::string escalateLog();
    // Puts the test escalation program where the tool under test looks for it.
    static void installEscalate();

    // Runs the copy as `user`, a member of the administrators' group when `admin` is set.
    static ToolOutcome runCopy(const std::filesystem::path& copy, uid_t user, bool admin,
                               std::string input, std::vector<std::string> arguments = {});

private:
    static void removeEscalate();

    std::filesystem::path _copyDir;
};

struct stat statOf(const std::filesystem::path& path);

// ZylCFBundle: a handle to an application folder, our stand-in for an application bundle. The
// executable lives in the folder and its resources in the folder's Resources/ subfolder.
#pragma once

#include "ZylCFRef.h"

#include <string>

class ZylCFBundle : public ZylCFRef {
public:
    ZylCFBundle() = default;
    // Shares other's value if it is a bundle, else empty.
    ZylCFBundle(const ZylCFRef& other);
    ZylCFBundle(ZylCFTypeRef& ref, bool adopt);

    // The folder of the running executable, found through /proc/self/exe and never through the
    // current directory; empty if the executable cannot be found.
    static ZylCFBundle Main();

    // The application folder; "" when empty.
    [[nodiscard]] std::string Directory() const;
    // The folder's Resources subfolder; "" when empty or when it is not a directory.
    [[nodiscard]] std::string ResourcesDirectory() const;
};

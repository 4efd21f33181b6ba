/*
 * Finds the application folder from the executable's link under /proc and derives the Resources
 * path from it, checking on each call that it is a directory.
 */
#include "ZylCFBundle.h"

#include "ZylCFNode.h"

#include <filesystem>
#include <system_error>

ZylCFBundle::ZylCFBundle(const ZylCFRef& other) : ZylCFRef(other, ZylCFKind::Bundle) {}

ZylCFBundle::ZylCFBundle(ZylCFTypeRef& ref, bool adopt) : ZylCFRef(ref, adopt, ZylCFKind::Bundle) {}

ZylCFBundle ZylCFBundle::Main() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // A failed link read, or an executable path without a folder, gives an empty bundle, and then
    // both directory queries return "".
    if (error || !executable.has_parent_path()) {
        return {};
    }
    return ZylCFWrap<ZylCFBundle>(
        ZylCFNode::Make(ZylCFNode::Bundle{executable.parent_path().string()}));
}

std::string ZylCFBundle::Directory() const {
    const auto* bundle = _ref ? std::get_if<ZylCFNode::Bundle>(&_ref->value) : nullptr;
    return bundle ? bundle->directory : std::string();
}

std::string ZylCFBundle::ResourcesDirectory() const {
    const std::string directory = Directory();
    if (directory.empty()) {
        return {};
    }
    std::string resources = directory + "/Resources";
    std::error_code error;
    // The error_code form keeps a filesystem failure from throwing; it simply reads as not a
    // directory.
    return std::filesystem::is_directory(resources, error) ? resources : std::string();
}

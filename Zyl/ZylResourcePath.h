// Paths of files among the application's resources, the Resources folder beside the executable.
#pragma once

#include "ZylCFString.h"

#include <cstddef>
#include <string>
#include <string_view>

// The size of a path buffer, terminating NUL included.
constexpr std::size_t ZylPathMax = 1024;

// The path of the resource name; "" when the resources folder cannot be found or name is not a
// relative path that stays inside it (empty, absolute, or with a ".." component).
std::string ZylResourcePathString(std::string_view name);

// Writes the path of the resource name into path, a buffer of ZylPathMax bytes, and answers whether
// access(2) grants mode on it (R_OK, X_OK, ...). The path is written whether or not the file
// exists. The buffer is left as it was, and the answer is false, when there is no path (see
// ZylResourcePathString) or it does not fit with its NUL.
bool ZylResourcePath(const ZylCFString& name, char* path, int accessMode);

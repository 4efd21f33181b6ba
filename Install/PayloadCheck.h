// A light look at an install payload before it is written as root: it must begin as an XML
// property list whose root is a dictionary, as every override file does. The tool still does not
// parse the file; this only keeps arbitrary bytes out of the overrides directory.
#pragma once

#include <span>

bool looksLikePropertyList(std::span<const char> payload);

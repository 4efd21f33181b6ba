// The keys this process looked up in the string table. The test program is linked so that every
// call of ZylLocalizedString from our libraries passes through a recorder first.
#pragma once

#include <set>
#include <string>

const std::set<std::string>& LookedUpKeys();

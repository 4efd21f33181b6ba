// The version of the operating system, in the binary-coded decimal form of a system version query
// (0x1039 is 10.3.9), and the two questions the user interface asks of it.
#pragma once

#include <cstdint>

// The system version, read once. Our platform answers as the newest system whose behaviour the
// program tells apart, so the newer branches always apply.
std::uint32_t systemVersion();
// Alternating row colours in tables exist from 10.3 on.
bool isSystem103OrLater();
// Wider limits of some timing fields exist from 10.4 on.
bool isSystem104OrLater();

// Makes every later call answer `bcdVersion` instead, so tests reach the branches for older
// systems.
void setSystemVersionForTesting(std::uint32_t bcdVersion);

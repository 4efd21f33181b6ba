// ZylOnce: a guard for one-time initialisation of process-wide tables. The word starts at 0;
// exactly one caller of ZylOnce gets true, does the work and then calls ZylOnceDone; every other
// caller gets false once the work is done.
//
//     static ZylOnceWord sTableRead;
//     if (ZylOnce(sTableRead)) { ReadTable(); ZylOnceDone(sTableRead); }
#pragma once

#include <atomic>
#include <cstdint>

// 0 = not started, 2 = being initialised, 1 = done.
using ZylOnceWord = std::atomic<std::int32_t>;

// True for the one caller that must initialise. Others wait, polling every 10 milliseconds,
// until the word is done, and get false.
bool ZylOnce(ZylOnceWord& word);
// Marks the initialisation done and publishes what it wrote to every later caller.
void ZylOnceDone(ZylOnceWord& word);
// Gives up an initialisation that failed: the next caller, or one already waiting, gets true and
// tries again, instead of everyone waiting for ever.
void ZylOnceAbandon(ZylOnceWord& word);

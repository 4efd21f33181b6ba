// Counts the passes over a display's whole resolution list: every entry checked against the range
// again (Vantorix::revalidateResolutions) and the default list built anew
// (Vantorix::buildDefaultList). A program links ListPasses.cpp with the linker's --wrap of both
// (vantorix_count_list_passes in ListPasses.cmake); each call passes through to the real one.
#pragma once

#include <cstddef>

struct ListPasses {
    std::size_t revalidations = 0;
    std::size_t rebuilds = 0;

    friend bool operator==(const ListPasses&, const ListPasses&) = default;
    friend ListPasses operator-(const ListPasses& a, const ListPasses& b) {
        return {a.revalidations - b.revalidations, a.rebuilds - b.rebuilds};
    }
};

// The passes made since the program started.
ListPasses CountedListPasses();

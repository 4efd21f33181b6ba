#include "ListPasses.h"

class Vantorix;

namespace {

ListPasses gPasses;

} // namespace

// The linker's --wrap option sends every call of a wrapped function made from another object file
// to __wrap_<its symbol>, and __real_<its symbol> to the function itself. A member function takes
// its object as its first argument. Those names are the linker's, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void __real__ZN8Vantorix21revalidateResolutionsEv(Vantorix* self);
void __real__ZN8Vantorix16buildDefaultListEv(Vantorix* self);

void __wrap__ZN8Vantorix21revalidateResolutionsEv(Vantorix* self) {
    ++gPasses.revalidations;
    __real__ZN8Vantorix21revalidateResolutionsEv(self);
}

void __wrap__ZN8Vantorix16buildDefaultListEv(Vantorix* self) {
    ++gPasses.rebuilds;
    __real__ZN8Vantorix16buildDefaultListEv(self);
}
}
// NOLINTEND(bugprone-reserved-identifier)

ListPasses CountedListPasses() {
    return gPasses;
}

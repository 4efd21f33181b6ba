// Loaded into the application with LD_PRELOAD by WindowStartBench: when the program shows a
// window, writes the monotonic clock's reading (nanoseconds, 8 bytes) to the descriptor named by
// VANTORIX_BENCH_SHOWN_FD, once. The application itself knows nothing of it.
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

void QWidget::show() {
    using Show = void (*)(QWidget*);
    static const auto realShow = reinterpret_cast<Show>(dlsym(RTLD_NEXT, "_ZN7QWidget4showEv"));
    realShow(this);
    static bool told = false;
    const char* descriptor = std::getenv("VANTORIX_BENCH_SHOWN_FD");
    if (told || descriptor == nullptr || !isWindow()) {
        return;
    }
    told = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nanoseconds = std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
    (void)!write(std::atoi(descriptor), &nanoseconds, sizeof nanoseconds);
}

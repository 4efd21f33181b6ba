// ZylRunnable: the task a ZylThread runs. Run does the work; Done follows it and learns whether
// Run ended by an exception. Both do nothing unless overridden.
#pragma once

class ZylRunnable {
public:
    ZylRunnable() = default;
    ZylRunnable(const ZylRunnable&) = default;
    ZylRunnable& operator=(const ZylRunnable&) = default;
    ZylRunnable(ZylRunnable&&) noexcept = default;
    ZylRunnable& operator=(ZylRunnable&&) noexcept = default;
    virtual ~ZylRunnable();

    virtual void Run();
    virtual void Done(bool failed);
};

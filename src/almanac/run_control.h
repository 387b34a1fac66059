// How a long computation tells its caller how far it got, and learns that it should stop.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>

namespace almanac {

struct RunControl {
    // Called now and then with the part done, 0 to 1 (last with 1). May be empty.
    std::function<void(double)> progress;
    // Set (by a Cancel button, from any thread, or from progress itself) to stop the run.
    const std::atomic<bool>* cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void report(double done) const {
        if (progress) progress(done);
    }
};

// A run stopped by its cancel flag; nothing it computed is handed back.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("Cancelled") {}
};

}  // namespace almanac

#include "dial/dial_source.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "dial/natal_chart.h"
#include "ui/error.h"

namespace dial {

DialSource::~DialSource() {
    // A listener may take itself off while it is told.
    const std::vector<DialListener*> listeners = listeners_;
    listeners_.clear();
    for (DialListener* listener : listeners) listener->dialGone();
}

void DialSource::addListener(DialListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void DialSource::removeListener(DialListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void DialSource::notifyMoved() {
    const std::vector<DialListener*> listeners = listeners_;
    for (DialListener* listener : listeners) {
        // One told earlier may have taken another off.
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->dialMoved();
    }
}

std::string DialSource::natalChartName() const {
    return chartBeside(midpointFile());
}

const TTransit& DialSource::natalChart() const {
    namespace fs = std::filesystem;
    const std::string file = natalChartName();
    long long stamp = -1, size = -1;
    std::error_code error;
    if (!file.empty()) {
        const auto time = fs::last_write_time(file, error);
        if (!error) stamp = static_cast<long long>(time.time_since_epoch().count());
        const auto bytes = fs::file_size(file, error);
        if (!error) size = static_cast<long long>(bytes);
    }
    if (file == natalFile_ && stamp == natalStamp_ && size == natalSize_) return natal_;
    natalFile_ = file;
    natalStamp_ = stamp;
    natalSize_ = size;
    natal_ = TTransit{};
    if (!file.empty()) {
        // A chart that cannot be read is drawn as none; the dial's own commands report files.
        try {
            natal_.loadFromFile(file);
        } catch (const ui::Error&) {
            natal_ = TTransit{};
        }
    }
    return natal_;
}

}  // namespace dial

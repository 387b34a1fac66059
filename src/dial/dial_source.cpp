#include "dial/dial_source.h"

#include <algorithm>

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

}  // namespace dial

// What a drawn dial asks of the dial it draws: where it stands, its harmonic and state, a
// word after every listing, and a move exactly as its scroll bar moves it. The dial window
// implements it; the picture listens.
#pragma once

#include <vector>

#include "dial/dial_state.h"

namespace dial {

class DialListener {
public:
    virtual ~DialListener() = default;
    // The dial listed again: it moved, or its harmonic, midpoints or charts changed.
    virtual void dialMoved() = 0;
    // The dial is going away; it must not be asked anything more.
    virtual void dialGone() = 0;
};

class DialSource {
public:
    DialSource() = default;
    DialSource(const DialSource&) = delete;
    DialSource& operator=(const DialSource&) = delete;
    // Tells the listeners that the dial is gone.
    virtual ~DialSource();

    // The position and harmonic of the dial's listing (Midp.degree and Midp.hn).
    virtual double position() const = 0;
    virtual int harmonic() const = 0;
    virtual const DialState& dialState() const = 0;
    // Moves the dial to a whole degree 0..360 as its scroll bar does: when the bar's position
    // changes, its change handler lists. A failure of the listing travels to the caller.
    virtual void moveTo(double degree) = 0;

    void addListener(DialListener* listener);
    void removeListener(DialListener* listener);

protected:
    // Called by the dial after every listing, a failed one too.
    void notifyMoved();

private:
    std::vector<DialListener*> listeners_;
};

}  // namespace dial

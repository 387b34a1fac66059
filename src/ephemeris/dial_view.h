// What the dial commands of this layer read of a dial window and what they leave in it, and
// the window's own moves they make on the way: the listing, and the scroll bar whose change
// handler lists again.
//
// A window handler fills a DialView from its controls, calls the command and writes back:
//   ComBox1/ComBox2 texts := P1/P2 (without running their change handlers),
//   ScrollBar1 := scrollBar (without running its handler: the command already ran it),
//   if listed: ListBox1 := results; if counted: Edit2 := state.Npoint,
//   Memo1 += pad in one edit, with each message box shown after its first atPadLine lines.
// A command that fails raises ui::Error ("List index out of bounds" for a short chart); the
// view then holds what was written up to the failure, which the window writes back in the
// same way before it lets the error travel on. The state keeps the changes made before it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "dial/dial_state.h"
#include "dial/listing.h"
#include "ui/lines.h"

namespace ephemeris {

struct DialView {
    // Read.
    bool eventListVisible = false;  // ListBox3 is shown

    // Read and written.
    std::string P1;                 // the text of ComBox1
    std::string P2;                 // the text of ComBox2
    int scrollBar = 0;              // the position of ScrollBar1, 0..360
    ui::Lines results;              // the lines of ListBox1; every listing replaces them

    // Written.
    ui::Lines pad;                  // lines to append to Memo1, in order
    bool listed = false;            // some listing ran: results go to ListBox1
    bool counted = false;           // some listing ran to its end: Npoint goes to Edit2
    struct Message {
        std::size_t atPadLine;      // shown after this many lines of pad
        std::string text;
    };
    std::vector<Message> messages;  // message boxes, in order
    // Called with the count after each listing of the dense point sweep, for the window to
    // repaint "Total Points" at once.
    std::function<void(int count)> countShown;

    dial::ListingOutput work;       // room the listings reuse
};

// ProcessData(zo, Midp.hn, Npoint) as the window runs it: with the harmonic's low 16 bits and
// the pictures going to the pad while the event list is shown. Sets Npoint and returns it;
// a failure leaves Npoint as it was.
int listAt(dial::DialState& state, DialView& view, double zo);

// Sets the scroll bar, clamped to 0..360; when the position changes, its change handler runs
// at once: the dial goes to the new position and lists.
void setScrollBar(dial::DialState& state, DialView& view, long long position);

// A message box.
void showMessage(DialView& view, std::string text);

// The separator line of the pad: 30 equal signs.
extern const std::string kSeparator;

}  // namespace ephemeris

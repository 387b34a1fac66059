// The dial window's pair finder and rotation: the factor boxes P1 and P2, "Find" and "Rotate".
// The searches are the ephemeris layer's; the window hands them what its controls show.
#include "dial/dial_window.h"
#include "ephemeris/dial_view.h"
#include "ephemeris/pair_finder.h"

void TMDIChild::ComBox1Change() {
    runOnView([this](ephemeris::DialView& view) { ephemeris::factorBox1Changed(state_, view); });
}

void TMDIChild::ComBox2Change() {
    runOnView([this](ephemeris::DialView& view) { ephemeris::factorBox2Changed(state_, view); });
}

void TMDIChild::BitBtn1Click() {
    runOnView([this](ephemeris::DialView& view) { ephemeris::find(state_, view); });
}

void TMDIChild::Button6Click() {
    runOnView([this](ephemeris::DialView& view) { ephemeris::rotate(state_, view); });
}

// zeva --export-picture FILE --mxf MXF --at DEG --harmonic H [--chart CHF] [--progressed PRG]
// [--size PIXELS]: writes the drawn dial without showing a window, also with no display. DEG is
// read as zeva-batch reads it; the caption names the files drawn.
#pragma once

namespace picture {

// Whether the command line asks for the export.
bool isExportCommand(int argc, char** argv);

// Runs the export: 0 on success, 1 with a message on a file it cannot read or write, 2 on a
// usage error. Makes the application object itself when there is none, on the offscreen
// platform when no display is present.
int runExport(int argc, char** argv);

}  // namespace picture

// The digest of a midpoint file for the picture at one position and harmonic (MidpointDigest in
// scene.h), made from lines or read straight from the file: a file is read in runs on a few
// threads through small buffers (ui::readLineRuns), each line decoded as it is read and kept
// only where the picture needs it, so that a file of a million lines costs about its reading.
// Pure, no Qt.
#pragma once

#include <string>

#include "picture/scene.h"
#include "ui/line_runs.h"
#include "ui/lines.h"

namespace picture {

// The digest of the midpoint lines (":" at character 5) among lines.
MidpointDigest digestMidpoints(const ui::Lines& lines, double position, int harmonic);
// The same of the lines of a file, read as Lines::loadFromFile reads it, with its failures
// ("Cannot open file NAME", "File too large: NAME", "Line too long"): in at most `runs` runs
// (0: one a processor, up to kDigestRuns), each on a thread of its own, of at least runBytes
// bytes.
inline constexpr std::size_t kDigestRuns = 8;
MidpointDigest readMidpointDigest(const std::string& name, double position, int harmonic,
                                  std::size_t runs = 0, std::size_t runBytes = ui::kLineRunBytes);

}  // namespace picture

// Reading the lines of a file without keeping it: for a reader that needs a little of each line
// of a large file once (the drawn dial of a midpoint file), the file is cut into runs of whole
// lines, and each run is read through a small buffer of its own, used again for every piece, on
// a thread of its own. The lines are those Lines::loadFromFile reads, with the same text (the
// first 255 bytes of a longer line), the same end of the text (a NUL or Ctrl-Z) and the same
// failures. No Qt.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// A file smaller than this a run is read in fewer runs; one run is read on the calling thread.
inline constexpr std::size_t kLineRunBytes = std::size_t{1} << 20;

// Calls visit(run, line) for every line of the file: the lines of run 0 are the file's first,
// those of run 1 follow them, and so on; within a run they come in the file's order, on the
// run's own thread (runs are read at the same time, so visit must keep each run's work apart).
// At most `runs` runs, fewer for a file under `runBytes` bytes a run. Returns how many runs
// hold lines of the text: where a NUL or Ctrl-Z ends it, the lines of the runs after it were
// visited too and are to be dropped. A name that is not a regular file that can be opened
// raises "Cannot open file NAME" and a file over Lines::kMaxFileSize "File too large: NAME",
// before any line is visited; a line too long for Lines raises "Line too long", and a failed
// read "Cannot open file NAME", once every run has ended (unless the text ended before them).
std::size_t readLineRuns(const std::string& name, std::size_t runs,
                         const std::function<void(std::size_t run, std::string_view line)>& visit,
                         std::size_t runBytes = kLineRunBytes);

}  // namespace ui

// Loads that may take long, run off the window thread: the window keeps painting while a worker
// reads, and a load still running after a moment shows a modal progress dialog with Cancel. The
// command waits for its load to end, so every step after a load sees the file loaded.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "ui/lines.h"

class QWidget;

namespace ui {

// Runs work on a worker thread; the window thread waits, painting, and after showAfterMs shows
// "label" with a progress bar (progress.done of progress.total) and Cancel. Cancel sets
// progress.cancel, waits for the work to stop and raises ui::Cancelled. A failure of the work
// travels on from here, on the window thread. The work touches nothing the window thread uses.
void runWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(LoadProgress&)>& work, int showAfterMs = 200);

// Lines::loadFromFile through runWithProgress: on success and on a failure `into` holds what
// Lines::loadFromFile leaves; on Cancel it keeps what it held and ui::Cancelled is raised.
// A grouping, when given, is that of Lines::loadFromFile.
void loadWithProgress(QWidget* parent, Lines& into, const std::string& name,
                      const Grouping* grouping = nullptr);
// The same into an emptied list: `into` ends as Lines::loadFromFile leaves a new list, whether
// the read succeeds or fails; on Cancel it keeps what it held and ui::Cancelled is raised.
void loadAnewWithProgress(QWidget* parent, Lines& into, const std::string& name);

}  // namespace ui

// The one guard between the event loop and a handler: a ui::Error ends the command and is shown
// in the error box; what the command changed before stays changed.
#pragma once

#include <functional>
#include <utility>

#include "ui/error.h"
#include "ui/platform.h"

namespace ui {

// Runs fn, reporting a ui::Error (or any other exception, as a last resort) in the error box.
void runGuarded(Platform& platform, const std::function<void()>& fn);

// A slot for connect(): the handler wrapped in runGuarded. Extra signal arguments are ignored.
template <class Fn>
auto guarded(Platform& platform, Fn fn) {
    return [&platform, fn = std::move(fn)](auto&&...) { runGuarded(platform, fn); };
}

}  // namespace ui

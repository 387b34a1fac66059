#include "ui/guard.h"

#include <exception>

namespace ui {

void runGuarded(Platform& platform, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Cancelled&) {
        // The user's own choice; nothing to report.
    } catch (const Error& e) {
        platform.errorBox(e.what());
    } catch (const std::exception& e) {
        // Not a platform message, but the window must stay usable all the same.
        platform.errorBox(e.what());
    }
}

}  // namespace ui

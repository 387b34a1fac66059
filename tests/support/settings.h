// Tests never write into the user's settings (dialog folders, the frame's place, Qt's own file
// dialog history). CTest points the XDG folders into the build tree; a test program started by
// hand uses Qt's test locations instead.
#pragma once

#include <QStandardPaths>
#include <cstdlib>

namespace testsupport {

inline void keepUserSettingsAlone() {
    if (!std::getenv("XDG_CONFIG_HOME")) QStandardPaths::setTestModeEnabled(true);
}

}  // namespace testsupport

// Tests never write into the user's settings (dialog folders, the frame's place, Qt's own file
// dialog history). CTest points the XDG folders into the build tree; a test program started by
// hand uses Qt's test locations instead.
#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <string>

namespace testsupport {

inline void keepUserSettingsAlone() {
    if (!std::getenv("XDG_CONFIG_HOME")) QStandardPaths::setTestModeEnabled(true);
}

// While it lives, QSettings' user scope is a folder of the test's own, so that tests run side by
// side neither see nor clear each other's remembered values.
class OwnSettings {
public:
    explicit OwnSettings(const std::string& folder) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder));
    }
    ~OwnSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    OwnSettings(const OwnSettings&) = delete;
    OwnSettings& operator=(const OwnSettings&) = delete;
};

}  // namespace testsupport

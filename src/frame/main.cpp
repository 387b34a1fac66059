// The program: the frame window over the Qt platform, with the data folder of this system or
// the one given with --data-dir. The frame comes back where the user left it.
#include <QApplication>
#include <QSettings>
#include <iostream>

#include "frame/command_line.h"
#include "frame/main_form.h"
#include "picture/export.h"
#include "ui/deferred_icons.h"
#include "ui/qt_platform.h"

int main(int argc, char* argv[]) {
    // The help and the version need no window, and no display; nor does drawing the dial into
    // a file.
    switch (frame::helpOrVersion(argc, argv)) {
    case frame::StartOptions::Action::Help:
        std::cout << frame::helpText();
        return 0;
    case frame::StartOptions::Action::Version:
        std::cout << frame::versionText();
        return 0;
    default:
        break;
    }
    if (picture::isExportCommand(argc, argv)) return picture::runExport(argc, argv);

    QApplication app(argc, argv);  // takes the toolkit's own options out of argv
    const frame::StartOptions start = frame::readStartOptions(argc, argv);
    if (start.action == frame::StartOptions::Action::Refuse) {
        std::cerr << "zeva: " << start.message << "\nTry 'zeva --help' for the options.\n";
        return 2;
    }
    // No display name: Qt would add it to every title bar, and the frame's title is its own.
    QApplication::setOrganizationName(QStringLiteral("zeva"));
    QApplication::setApplicationName(QStringLiteral("ZEVA"));
    QApplication::setApplicationVersion(QStringLiteral(ZEVA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zeva"));
    QApplication::setWindowIcon(TMainForm::programIcon());
    QApplication::setStyle(new ui::DeferredIconStyle);

    ui::QtPlatform platform;
    platform.setDataDir(start.dataDir.empty() ? ui::defaultDataDir() : start.dataDir);

    TMainForm form(platform);
    QSettings settings;
    if (form.restoreGeometry(settings.value(QStringLiteral("frame/geometry")).toByteArray())) {
        form.show();
    } else {
        form.showMaximized();
    }
    const int status = QApplication::exec();
    settings.setValue(QStringLiteral("frame/geometry"), form.saveGeometry());
    return status;
}

// The program: the frame window over the Qt platform, with the data folder of this system or
// the one given with --data-dir. The frame comes back where the user left it.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSettings>

#include "frame/main_form.h"
#include "picture/export.h"
#include "ui/qt_platform.h"

int main(int argc, char* argv[]) {
    // Drawing the dial into a file needs no window, and no display.
    if (picture::isExportCommand(argc, argv)) return picture::runExport(argc, argv);

    QApplication app(argc, argv);
    // No display name: Qt would add it to every title bar, and the frame's title is its own.
    QApplication::setOrganizationName(QStringLiteral("zeva"));
    QApplication::setApplicationName(QStringLiteral("ZEVA"));
    QApplication::setApplicationVersion(QStringLiteral(ZEVA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zeva"));
    QApplication::setWindowIcon(TMainForm::programIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Midpoints on harmonic dials"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("The data folder (n.chf, n.str, keyword files)."),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);

    ui::QtPlatform platform;
    platform.setDataDir(parser.isSet(dataDir)
                            ? QDir(parser.value(dataDir)).absolutePath().toStdString()
                            : ui::defaultDataDir());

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

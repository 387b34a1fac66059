// The program: the frame window over the Qt platform, with the data folder of this system or
// the one given with --data-dir.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "frame/main_form.h"
#include "ui/qt_platform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEVA"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZEVA"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Midpoints on harmonic dials"));
    parser.addHelpOption();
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
    form.showMaximized();
    return QApplication::exec();
}

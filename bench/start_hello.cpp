// The baseline of the start benchmark: a Qt widgets hello world, one window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel hello(QStringLiteral("Hello, world"));
    hello.setWindowTitle(QStringLiteral("Hello"));
    hello.show();
    return QApplication::exec();
}

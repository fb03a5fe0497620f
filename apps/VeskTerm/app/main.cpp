#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vesk Terminal"));
    window.setWindowTitle(QStringLiteral("Vesk Terminal"));
    window.show();
    return app.exec();
}

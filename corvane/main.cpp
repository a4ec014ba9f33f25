// Corvane: the loan-servicing program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvane");
    QMainWindow window;
    window.setWindowTitle("Corvane");
    window.resize(798, 598);
    window.show();
    return app.exec();
}

// The floor of a start: a Qt widget program linked to the program's libraries that shows one
// empty dialog of the top-level window's first size, says so on standard output and ends.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.resize(1200, 800);
    dialog.show();
    // Once the event loop has laid out and painted the shown dialog.
    QTimer::singleShot(0, &dialog, [] {
        std::cout << "Window shown" << std::endl;
        QCoreApplication::quit();
    });
    return application.exec();
}

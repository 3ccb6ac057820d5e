// The floor against which the program's start-up and memory are measured: the least a Qt
// Widgets program with a window like ours does. A main window with a menu bar of the same two
// menus and a client area of 434 x 310, fixed in size, and nothing in it.

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    QMenu *controls = window.menuBar()->addMenu(QStringLiteral("&Controls"));
    controls->addAction(QStringLiteral("Compute"));
    controls->addSeparator();
    controls->addAction(QStringLiteral("&Exit"), &app, &QApplication::quit);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Contents"));
    help->addSeparator();
    help->addAction(QStringLiteral("About"));
    auto *client = new QWidget;
    client->setFixedSize(434, 310);
    window.setCentralWidget(client);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.show();
    return app.exec();
}

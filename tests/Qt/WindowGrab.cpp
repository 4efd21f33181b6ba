// Saves a picture of one X window, named by its id, as a PNG: the screenshots of the application
// under a virtual X server. Usage: WindowGrab WINDOW-ID FILE.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: WindowGrab WINDOW-ID FILE.png\n";
        return 2;
    }
    QGuiApplication application(argc, argv);
    const WId window = std::stoull(argv[1]);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::cerr << "WindowGrab: cannot save window " << argv[1] << " to " << argv[2] << '\n';
        return 1;
    }
    return 0;
}

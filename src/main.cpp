#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("[Lunoka]Reader"));
    QApplication::setApplicationVersion(QStringLiteral(LUNOKA_VERSION));
    // The application shell takes over here once it exists; until then start and exit cleanly.
    return 0;
}

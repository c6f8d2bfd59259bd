// The yardstick of the start-up benchmark: a bare Qt widget program, started the way the reader
// is, that shows one window of the reader's size and reports, on its first painted frame, the
// same line the reader writes (its processor time and wall time so far).
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

qint64 _cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class Window final : public QWidget {
public:
    explicit Window(const QElapsedTimer& started) : m_started(started) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF4, 0xF7, 0xF8));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Hello"));
        if (m_reported) return;
        m_reported = true;
        QTimer::singleShot(0, this, [this] {
            std::fprintf(stderr, "shown title=\"%s\" cpu_ms=%lld ms=%lld\n",
                         qPrintable(windowTitle()), static_cast<long long>(_cpuMs()),
                         static_cast<long long>(m_started.elapsed()));
            std::fflush(stderr);
        });
    }

private:
    const QElapsedTimer m_started;
    bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    Window window(started);
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1100, 780);
    window.show();
    return QApplication::exec();
}

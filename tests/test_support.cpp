#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>

#include "l10n/l10n.h"

namespace testing_support {

namespace {
QString _family(const char* file) {
    static QHash<QString, QString> families;
    const QString path = QStringLiteral(LUNOKA_TEST_FONTS_DIR "/") + QString::fromLatin1(file);
    if (!families.contains(path)) {
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList names =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        families.insert(path, names.value(0));
    }
    return families.value(path);
}
}  // namespace

void useLanguage(Language language) {
    L10n::resetForTests();
    L10n::use(localeOf(language));
}

QString corpusDir() {
    const QString dir = QStringLiteral(LUNOKA_CORPUS_DIR);
    return QDir(dir).exists() ? QDir(dir).absolutePath() : QString();
}

QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString testSansFamily() { return _family("DejaVuSans.ttf"); }
QString testSerifFamily() { return _family("DejaVuSerif.ttf"); }
QString testMonoFamily() { return _family("DejaVuSansMono.ttf"); }

QByteArray solidPicture(QColor color, QSize size, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace testing_support

// text_pdf TEXT_FILE OUT.pdf [--title T] [--chars N]
// Writes the first N characters (default 60,000) of a UTF-8 text file as a PDF book of A5
// pages, one paragraph per blank-line-separated block, with T as the document's title and no
// author. The end-to-end run makes its PDF book with it from the corpus's plain text.

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "library/files/book_file_read.h"
#include "library/files/file_system_error.h"
#include "text_pdf_book.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: text_pdf TEXT_FILE OUT.pdf [--title T] [--chars N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString title = QStringLiteral("Untitled");
    qsizetype chars = 60000;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--title") && i + 1 < args.size()) {
            title = args[++i];
        } else if (args[i] == QLatin1String("--chars") && i + 1 < args.size()) {
            bool ok = false;
            chars = args[++i].toLongLong(&ok);
            if (!ok || chars <= 0) return usage();
        } else {
            files << args[i];
        }
    }
    if (files.size() != 2) return usage();

    // The text is read as the library reads a book: no device, no pipe, nothing past its limit.
    QByteArray bytes;
    try {
        bytes = fileops::readBookFile(files[0]);
    } catch (const FileSystemException& e) {
        std::fprintf(stderr, "text_pdf: cannot read %s\n", e.what());
        return 1;
    }
    const QString text = QString::fromUtf8(bytes).left(chars);
    if (!writeTextPdfBook(files[1], title, text, QStringLiteral("text_pdf"))) {
        std::fprintf(stderr, "text_pdf: cannot write %s\n", qPrintable(files[1]));
        return 1;
    }
    return 0;
}

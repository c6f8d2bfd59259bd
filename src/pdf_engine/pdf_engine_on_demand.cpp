// The program's PDF library, opened at the first PDF instead of at process start.
//
// QtPdf brings QtNetwork and Kerberos with it; loading them at start cost the loader a good
// part of its work for books the first frame never opens. The program links this in place of
// the library: the module beside it (QtPdf behind PdfEngine) is opened once, in local scope,
// at the first call. Without the module the call gives null and every PDF fails to open with
// that reason.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <mutex>

#include "formats/pdf/pdf_engine.h"
#include "pdf_engine/pdf_engine_entry.h"

namespace {

// The module beside the program; a build may name another file.
QString _modulePath() {
#ifdef LUNOKA_PDF_ENGINE_PATH
    return QStringLiteral(LUNOKA_PDF_ENGINE_PATH);
#else
    return QCoreApplication::applicationDirPath() + QLatin1String("/" LUNOKA_PDF_ENGINE_MODULE);
#endif
}

PdfEngine* _open() {
    const QString path = _modulePath();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "the PDF library did not open: %s\n", dlerror());
        return nullptr;
    }
    using Entry = PdfEngine* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "lunoka_pdf_engine"));
    return entry ? entry() : nullptr;
}

}  // namespace

PdfEngine* pdfEngine() {
    static std::once_flag opened;
    static PdfEngine* engine = nullptr;
    std::call_once(opened, [] { engine = _open(); });
    return engine;
}

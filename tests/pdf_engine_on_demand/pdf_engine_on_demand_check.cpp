// The program's on-demand PDF library: built with its definitions and without QtPdf, as the
// program is, and once more with a module that does not exist.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <chrono>

#include "formats/pdf/pdf_engine.h"
#include "text_pdf_book.h"

namespace {

// Starts as true, so the tests fail if main() does not take the measurement.
bool g_loadedAtStart = true;

bool qtPdfLoaded() {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does
    // not load it.
    void* handle = dlopen("libQt6Pdf.so.6", RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen() adds a reference even with RTLD_NOLOAD; without the dlclose() the
    // check itself would keep the library loaded.
    if (handle) dlclose(handle);
    return handle != nullptr;
}

}  // namespace

#ifndef LUNOKA_EXPECT_NO_PDF_ENGINE

TEST(PdfEngineOnDemand, OpensTheModuleAtTheFirstCallAndReadsThroughIt) {
    EXPECT_FALSE(g_loadedAtStart);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("Война и мир, часть %1.\n\n").arg(i);
    ASSERT_TRUE(writeTextPdfBook(path, QStringLiteral("Book"), text));
    // Checked after writing the book, so the load seen below can only come from pdfEngine().
    EXPECT_FALSE(qtPdfLoaded());

    PdfEngine* engine = pdfEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(qtPdfLoaded());
    EXPECT_EQ(pdfEngine(), engine);
    engine->start();

    std::unique_ptr<PdfEngineDocument> document = engine->load(path, std::chrono::seconds(20));
    ASSERT_TRUE(document->ready());
    EXPECT_EQ(document->error(), PdfEngineError::none);
    EXPECT_GE(document->pageCount(), 1);
    EXPECT_GT(document->pagePointSize(0).height(), document->pagePointSize(0).width());
    const QImage page = document->render(0, QSize(140, 200), true);
    EXPECT_EQ(page.size(), QSize(140, 200));

    const std::unique_ptr<PdfEngineDocument> missing =
        engine->load(dir.filePath(QStringLiteral("none.pdf")), std::chrono::seconds(20));
    EXPECT_FALSE(missing->ready());
    EXPECT_NE(missing->error(), PdfEngineError::none);
}

#else

TEST(PdfEngineOnDemand, WithoutTheModuleThereIsNoEngineAndNoLibrary) {
    EXPECT_FALSE(g_loadedAtStart);
    EXPECT_EQ(pdfEngine(), nullptr);
    // Asked twice, as a failed attempt must give null again.
    EXPECT_EQ(pdfEngine(), nullptr);
    EXPECT_FALSE(qtPdfLoaded());
}

#endif

int main(int argc, char** argv) {
    // Must be set before QGuiApplication, which picks its platform plugin when constructed; a
    // value from the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Taken after Qt has started and before any test can call pdfEngine().
    g_loadedAtStart = qtPdfLoaded();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

class PdfEngine;

// The one symbol the PDF module exports; the program looks it up after opening the module.
#if defined(_WIN32)
#define LUNOKA_PDF_ENGINE_ENTRY __declspec(dllexport)
#else
#define LUNOKA_PDF_ENGINE_ENTRY __attribute__((visibility("default")))
#endif

extern "C" LUNOKA_PDF_ENGINE_ENTRY PdfEngine* lunoka_pdf_engine();

// The module's file name, beside the program.
#define LUNOKA_PDF_ENGINE_MODULE "liblunoka_pdf_engine.so"

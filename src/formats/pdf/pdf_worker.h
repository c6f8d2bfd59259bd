#pragma once

#include <QByteArray>
#include <QFuture>
#include <QThreadPool>
#include <chrono>
#include <functional>

// The one thread that opens, renders and closes PDF documents. Its thread never expires, so
// objects made by one task stay on the thread that later tasks run on.
QThreadPool* pdfWorkerPool();

// One document session on the PDF worker, run in order in a single task: `open`, then
// `render`, then `close`, which runs on every path once `open` has returned or thrown.
struct PdfSessionSteps {
    std::function<void()> open;
    std::function<QByteArray()> render;
    std::function<void()> close;
};

// Runs the steps and gives the rendered bytes or the first failure. Opening (counted from
// the call, so time spent waiting for the worker counts) and rendering may each take `limit`;
// past it the result fails with PdfCoverError at once, and the session still closes as soon
// as the step it waits for returns. A session that timed out before it started never opens.
QFuture<QByteArray> runPdfSession(PdfSessionSteps steps, std::chrono::milliseconds limit);

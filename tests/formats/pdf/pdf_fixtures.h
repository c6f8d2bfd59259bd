#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

// PDF files made by the tests themselves.
namespace pdf_fixtures {

// Pages of the given sizes in points, each white with a black square over its top-left
// quarter, made by QPdfWriter.
inline QByteArray writerPdf(const QList<QSizeF>& pages) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (i == 0)
            painter.begin(&writer);
        else
            writer.newPage();
        painter.fillRect(QRectF(0, 0, pages[i].width() / 2, pages[i].height() / 2), Qt::black);
    }
    painter.end();
    return pdf;
}

// `count` pages of `size` points.
inline QByteArray writerPdf(int count, QSizeF size = QSizeF(300, 400)) {
    return writerPdf(QList<QSizeF>(count, size));
}

// A hand-written file with correct cross-reference offsets; `objects` are numbered from 1 and
// object 1 is the catalog.
inline QByteArray builtPdf(const QList<QByteArray>& objects) {
    QByteArray out = "%PDF-1.5\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The objects `inside` (numbered from `first`) packed into a compressed object stream.
inline QByteArray objectStream(int first, const QList<QByteArray>& inside) {
    QByteArray header, body;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        header += QByteArray::number(first + i) + " " + QByteArray::number(body.size()) + " ";
        body += inside[i] + "\n";
    }
    const QByteArray data = qCompress(header + body).mid(4);  // zlib data without Qt's size
    return "<< /Type /ObjStm /N " + QByteArray::number(inside.size()) + " /First " +
           QByteArray::number(header.size()) + " /Filter /FlateDecode /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline const QByteArray kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>";

// Three pages (objects 3-5) and an outline rooted at object 6:
//   "  Chapter  One  " -> page 1
//   "   " (blank) -> page 2, with the child "Child of blank" -> page 3
//   "No destination" (no destination), with the child "Action child" -> page 2 by a GoTo
inline QByteArray outlinePdf() {
    return builtPdf({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        kPage,
        kPage,
        kPage,
        "<< /Type /Outlines /First 7 0 R /Last 9 0 R /Count 3 >>",
        "<< /Title (  Chapter  One  ) /Parent 6 0 R /Next 8 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (   ) /Parent 6 0 R /Prev 7 0 R /Next 9 0 R /First 10 0 R /Last 10 0 R "
        "/Count 1 /Dest [4 0 R /Fit] >>",
        "<< /Title (No destination) /Parent 6 0 R /Prev 8 0 R /First 11 0 R /Last 11 0 R "
        "/Count 1 >>",
        "<< /Title (Child of blank) /Parent 8 0 R /Dest [5 0 R /Fit] >>",
        "<< /Title (Action child) /Parent 9 0 R /A << /S /GoTo /D [4 0 R /Fit] >> >>",
    });
}

// One page whose two outline entries name each other as the next one: a walk never ends.
inline QByteArray cyclicOutlinePdf() {
    return builtPdf({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
        "<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>",
        "<< /Title (A) /Parent 4 0 R /Next 6 0 R /Dest [3 0 R /Fit] >>",
        "<< /Title (B) /Parent 4 0 R /Next 5 0 R /Dest [3 0 R /Fit] >>",
    });
}

// A catalog whose page tree is empty.
inline QByteArray zeroPagePdf() {
    return builtPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
}

// Page trees that QtPdf 6.4's load walks for ever (catalog 1, root node 2): the root its own
// kid, two nodes each the other's kid, a loop below the root, a loop in a later kid.
struct NamedPdf {
    const char* name;
    QByteArray bytes;
};
inline QList<NamedPdf> loopedPageTreePdfs() {
    const QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const auto node = [](const QByteArray& kids) {
        return "<< /Type /Pages /Kids [" + kids + "] /Count 1 >>";
    };
    return {
        {"self", builtPdf({catalog, node("2 0 R")})},
        {"two", builtPdf({catalog, node("3 0 R"), node("2 0 R")})},
        {"deeper", builtPdf({catalog, node("3 0 R"), node("4 0 R"), node("3 0 R")})},
        {"later kid", builtPdf({catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", kPage,
                                node("4 0 R 4 0 R")})},
    };
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool haveQpdf() { return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty(); }

// Encrypts `in` into `out` with qpdf (AES-256); false when qpdf is missing or fails.
inline bool encryptWithQpdf(const QString& in, const QString& out, const QString& userPassword,
                            const QString& ownerPassword) {
    if (!haveQpdf()) return false;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), userPassword, ownerPassword, QStringLiteral("256"),
                QStringLiteral("--print=none"), QStringLiteral("--"), in, out});
    return qpdf.waitForFinished(30'000) && qpdf.exitStatus() == QProcess::NormalExit &&
           qpdf.exitCode() == 0;
}

}  // namespace pdf_fixtures

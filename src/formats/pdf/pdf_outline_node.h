#pragma once

#include <QList>
#include <QString>
#include <optional>

// One node of a document's outline as the PDF library gives it.
struct PdfOutlineNode {
    QString title;            // as stored, untrimmed
    std::optional<int> page;  // 1-based; none without a destination
    QList<PdfOutlineNode> children;

    bool operator==(const PdfOutlineNode&) const = default;
};

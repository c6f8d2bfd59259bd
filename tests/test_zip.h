#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

namespace testing_support {

// A ZIP archive in memory with the given (name, content) files, deflated, in this order.
QByteArray makeZip(const QList<std::pair<QByteArray, QByteArray>>& files);

}  // namespace testing_support

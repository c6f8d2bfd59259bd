#pragma once

#include <QString>

// The fold for every text search and case-blind name comparison: lower case, "ё" as "е".
QString searchKey(const QString& text);

#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include "l10n/app_localizations.h"

namespace testing_support {

// Sets the interface language for the rest of the test (also the language of L10n::current).
void useLanguage(Language language);

// The corpus folder beside the checkout, or "" when it is absent.
QString corpusDir();

// Bytes of a file; empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Family names of the fonts the project ships for layout tests.
QString testSansFamily();
QString testSerifFamily();
QString testMonoFamily();

// A picture of one colour, encoded in the given format ("PNG", "JPEG", "BMP").
QByteArray solidPicture(QColor color, QSize size, const char* format = "PNG");

}  // namespace testing_support

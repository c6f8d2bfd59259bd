#pragma once

#include <QString>
#include <QStringList>

// Path rules of the library folder: normal form, containment and relative parts. Letter case
// counts as the platform's file systems count it unless the caller says otherwise.
namespace library_path {

// Case rule of the platform's file systems: ignored on Windows and macOS.
Qt::CaseSensitivity platformCase();

// Separators unified, "." and ".." parts resolved.
QString clean(const QString& path);
QString parentOf(const QString& path);
// The folder joined with the parts of a "/"-separated relative path.
QString join(const QString& folder, const QString& relativePath);

// Whether `path` lies below `folder` (never the folder itself).
bool isStrictlyInside(const QString& path, const QString& folder,
                      Qt::CaseSensitivity cs = platformCase());
// The parts of `path` below `folder`; empty when it does not lie inside.
QStringList relativeParts(const QString& path, const QString& folder,
                          Qt::CaseSensitivity cs = platformCase());

// The name with the letter case of every letter swapped; used to probe a file system's case rule.
QString swapCase(const QString& name);

}  // namespace library_path

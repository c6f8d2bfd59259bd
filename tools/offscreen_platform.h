#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

// The tools draw nothing on screen: the offscreen platform, unless QT_QPA_PLATFORM names one.
// On Windows that platform reads the system's fonts from a folder it is told of, and without
// one it warns and finds none: Windows' own fonts folder.
inline void useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("SystemRoot");
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") && !windows.isEmpty())
        qputenv("QT_QPA_FONTDIR", QDir(windows).filePath(QStringLiteral("Fonts")).toLocal8Bit());
#endif
}

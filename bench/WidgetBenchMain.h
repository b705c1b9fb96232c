#pragma once

// The main of a benchmark that builds widgets: HOME and every XDG folder in one throw-away folder (never
// the person's own), the offscreen platform unless a display was asked for, and the application fonts.

#include "design/Fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace veska::bench {

inline int runWidgetBenchmarks(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* sub : {"home", "data", "config", "cache", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromUtf8(sub));
    }
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root + "/home");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Fonts::registerApplicationFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace veska::bench

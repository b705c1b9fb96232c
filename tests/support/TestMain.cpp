// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry: a Qt application object for the whole run, GoogleTest for the cases.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#ifdef ORLENBY_TEST_WIDGETS
#include "design/AccessibleButton.h"
#include "design/AccessibleComboBox.h"
#include "design/AccessibleScrollArea.h"
#include "design/DialogFocus.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    // Never the person's own profile: every XDG folder and HOME point into one throw-away folder.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    for (const char* sub : {"home", "data", "config", "cache", "runtime"}) {
        QDir(home.path()).mkpath(QString::fromUtf8(sub));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!qEnvironmentVariableIsSet("ORLENBY_TEST_KEEP_ENV")) {
        qputenv("HOME", root + "/home");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    }
#ifdef ORLENBY_TEST_WIDGETS
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("orlenby-tests"));
#ifdef ORLENBY_TEST_WIDGETS
    // Controls answer assistive technologies, and dialogs give the focus back, as in the application.
    veska::AccessibleButton::install();
    veska::AccessibleComboBox::install();
    veska::AccessibleScrollArea::install();
    veska::DialogFocus::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

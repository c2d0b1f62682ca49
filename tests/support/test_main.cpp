#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "test_support.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    testsupport::useHome(home.path());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

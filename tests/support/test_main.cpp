#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "services/storage_service.h"
#include "test_support.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir home;
    testsupport::useHome(home.path());
    QApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Work still queued by the last test ends before the statics it uses go.
    StorageService::_queuePool()->waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
#ifdef _WIN32
    // Under wine a program whose worker threads ran can stay stuck in the
    // libraries' detach routines at exit; the results are in, so end here.
    home.remove();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
#endif
    return rc;
}

// The window's close button is the exit request: while something listens to
// exitRequested() the window stays and the listener decides; with no
// listener, or after allowClose(), it closes.
#include "app_root.h"
#include "test_support.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct Root {
    QWidget window;  // the engine's view stands here
    AmbrelithApp* app;
    Root() {
        auto* l = new QVBoxLayout(&window);
        app = new AmbrelithApp(&window);
        l->addWidget(app);
        window.resize(800, 600);
        window.show();
        testsupport::waitUntil([&] { return window.isVisible(); });
    }
};

TEST(RootClose, AsksWhileSomethingListens) {
    testsupport::FreshStorage fs;
    {
        Root root;
        EXPECT_TRUE(root.window.close()) << "no listener: closes";
    }
    Root root;
    QObject listener;
    int asked = 0;
    QObject::connect(root.app, &AmbrelithApp::exitRequested, &listener, [&asked] { ++asked; });
    EXPECT_FALSE(root.window.close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(root.window.isVisible());
    root.app->allowClose();
    EXPECT_TRUE(root.window.close());
    EXPECT_EQ(asked, 1);
}

}  // namespace

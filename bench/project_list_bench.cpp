// The project list with many projects: building its rows, laying them out,
// and painting one frame while scrolling through the whole list. Prints
// milliseconds; a frame well under 16 ms scrolls smoothly.
#include "models/timestamps.h"
#include "screens/projects/project_list.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <chrono>
#include <cstdio>

namespace {

// The steady clock does not jump when the system time is changed.
double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Varies the rows by index. Project 39, for example, has an empty description (39 % 3 is 0), 39
// events and the archived flag (39 % 10 is 9).
std::vector<Project> makeProjects(int n) {
    std::vector<Project> out;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < n; ++i) {
        Json p = Json::object();
        p["id"] = ids::newProjectId().toStdString();
        p["name"] = QStringLiteral("Project number %1 of the family").arg(i).toStdString();
        p["description"] = i % 3 ? "Roof, kitchen and the new terrace, with every invoice" : "";
        p["createdAt"] = timestamps::format(now.addDays(-i)).toStdString();
        // Updated i hours ago but created i days ago, so no project is updated before it was
        // created.
        p["updatedAt"] = timestamps::format(now.addSecs(-i * 3600)).toStdString();
        Json events = Json::array();
        for (int e = 0; e < i % 40; ++e) events.push_back(Json{{"id", std::to_string(e)}});
        p["events"] = events;
        if (i % 10 == 9) p["archived"] = true;
        out.push_back(std::move(p));
    }
    return out;
}

// Times three stages on one view: filling the model, laying out, and painting while scrolling. The
// view is shown empty first, so the cost of opening it stays out of the figures.
void run(int n) {
    const auto projects = makeProjects(n);
    QListView view;
    view.resize(1000, 700);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setResizeMode(QListView::Adjust);
    auto* model = new projects::ProjectListModel(&view);
    view.setModel(model);
    view.setItemDelegate(new projects::ProjectCardDelegate(&view));
    view.show();
    QApplication::processEvents();

    auto t0 = std::chrono::steady_clock::now();
    model->setProjects(projects, false, true);
    const double build = msSince(t0);
    t0 = std::chrono::steady_clock::now();
    // Lays the rows out now rather than when the event loop gets to it, so the work falls inside
    // this timing.
    view.doItemsLayout();
    QApplication::processEvents();
    const double layout = msSince(t0);

    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The scroll range is right only after the layout above.
    QScrollBar* bar = view.verticalScrollBar();
    int frames = 0;
    double worst = 0;
    t0 = std::chrono::steady_clock::now();
    // Position 0 is always painted, so `frames` is at least 1 for the division below. With a
    // maximum of 100 the stops are 0, 40 and 80.
    for (int y = 0; y <= bar->maximum(); y += 40) {  // a fast wheel: 40 px a frame
        bar->setValue(y);
        // Starts after setValue: `worst` covers the painting alone, while `total` and the average
        // include moving the scroll bar.
        const auto f0 = std::chrono::steady_clock::now();
        view.viewport()->render(&frame);
        worst = std::max(worst, msSince(f0));
        ++frames;
    }
    const double total = msSince(t0);
    std::printf("%6d projects: rows %.1f ms, layout %.1f ms, %d frames, %.2f ms a frame on average, worst %.2f ms\n", n,
                build, layout, frames, total / frames, worst);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app.setStyleSheet(ui::Theme::instance().styleSheet());
    for (int n : {100, 1000, 10000}) run(n);
    return 0;
}

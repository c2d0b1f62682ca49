// Chooses the project and event into which a chat file handed to the
// application is imported, then opens the import with that file.
#pragma once

#include "models/event.h"
#include "services/storage_service.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>

#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;
namespace ui {
class Spinner;
class TopBar;
}  // namespace ui

class ShareTargetScreen : public Screen {
    Q_OBJECT
public:
    explicit ShareTargetScreen(QString sharedFilePath, QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    const std::vector<Project>& projects() const { return projects_; }
    // The header's file name: after the last "/" or "\".
    static QString fileNameOf(const QString& path);
    // "dd/MM/y" of a date-time text; "" when it does not parse.
    static QString _date(const QString& text);
    // The project's events, newest "eventDate" text first.
    static std::vector<Event> sortedEvents(const Project& project);

    // The expandable tile of project i and whether it is open.
    QToolButton* tileHeader(int i) const;
    bool tileOpen(int i) const;
    QCoro::Task<void> _choose(QString projectId, Event event);

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<void> _load();
    void build();

    ui::PageFrame frame_;
    QString sharedFilePath_;
    std::vector<Project> projects_;
    bool loading_ = true;

    ui::TopBar* bar_;
    ui::Spinner* spinner_;
    QScrollArea* scroll_;
    std::vector<QToolButton*> headers_;
    std::vector<QWidget*> children_;
};

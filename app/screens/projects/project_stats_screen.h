// The figures of one project: what it holds, when its first and last events
// were, and the room its media copies take. Computed once per opening.
#pragma once

#include "services/project_stats.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>

namespace ui {
class PageFrame;
class Spinner;
class TwoLineTitle;
}  // namespace ui

class ProjectStatsScreen : public Screen {
    Q_OBJECT
public:
    ProjectStatsScreen(QString projectId, QString projectName, QWidget* parent = nullptr);
    ~ProjectStatsScreen() override;

    QCoro::Task<void> _loadStats();
    bool loading() const { return loading_; }
    const stats::Figures& figures() const { return figures_; }
    // The value shown on the line of a label key ("statsEvents", "total"...;
    // storage lines as "storage:" + key); "" when there is no such line.
    QString shownValue(const QString& key) const;

    void retranslate() override;
    void reloadStored() override;

Q_SIGNALS:
    void loaded();

private:
    void build();

    QString projectId_, projectName_;
    bool loading_ = true;
    stats::Figures figures_;
    std::unique_ptr<ui::PageFrame> frame_;
    ui::TwoLineTitle* title_;
};

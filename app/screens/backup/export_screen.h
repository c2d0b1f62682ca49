// The export screen of one project: explains the ".omni" format. Projects
// leave the desktop app only through backups, so its button says so.
#pragma once

#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QString>

class QLabel;
class QPushButton;
namespace ui {
class TopBar;
}

class ExportScreen : public Screen {
    Q_OBJECT
public:
    explicit ExportScreen(QString projectName, QWidget* parent = nullptr);

    const QString& projectName() const { return projectName_; }
    bool exporting() const { return exporting_; }
    bool exported() const { return exported_; }

    QCoro::Task<void> _export();
    void retranslate() override;

private:
    void build();

    QString projectName_;
    bool exporting_ = false;
    QString status_;
    bool exported_ = false;
    QString exportedPath_;

    ui::PageFrame frame_;
    ui::TopBar* bar_;
    QLabel* name_;
    QLabel* asOmni_;
    QLabel* formatText_;
    QPushButton* export_;
};

// One ".omni" archive chosen by the user becomes a project of the app. The
// screen picks the file, asks about a same-name project and shows progress;
// the import itself is ProjectImport's. Closes with true after "done".
#pragma once

#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
namespace ui {
class Spinner;
class TopBar;
}  // namespace ui

class ImportScreen : public Screen {
    Q_OBJECT
public:
    explicit ImportScreen(QWidget* parent = nullptr);

    bool importing() const { return importing_; }
    bool done() const { return done_; }
    QString status() const { return status_; }
    QString projectName() const { return projectName_; }

    // The whole import, started by the screen's buttons.
    QCoro::Task<void> _import();
    void retranslate() override;

Q_SIGNALS:
    // An import attempt ended (done, cancelled, refused or failed).
    void importEnded();

private:
    void build();
    void refresh();
    void fail(const QString& status);
    QCoro::Task<QString> _askDuplicate(QString name);

    bool importing_ = false;
    bool done_ = false;
    QString status_;
    QString projectName_;

    ui::PageFrame frame_;
    ui::TopBar* bar_;
    QLabel* infoTitle_;
    QLabel* infoText_;
    QWidget* progress_;
    ui::Spinner* spinner_;
    QLabel* statusLabel_;
    QFrame* success_;
    QLabel* successTitle_;
    QLabel* successName_;
    QPushButton* pick_;
    QPushButton* again_;
    QPushButton* finish_;
};

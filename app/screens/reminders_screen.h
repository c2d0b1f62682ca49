// Every reminder of every project in one list, pending first and then done.
// A tile opens its event on the reminders tab. It only reads.
#pragma once

#include "models/json.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <vector>

class QScrollArea;
class QStackedWidget;
namespace ui {
class TopBar;
}

class RemindersScreen : public Screen {
    Q_OBJECT
public:
    struct Row {
        Json row;  // as StorageService::loadAllReminders gives it
        QDateTime at;
        qint64 atMicros = 0;
    };

    explicit RemindersScreen(QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    const std::vector<Row>& pending() const { return pending_; }
    const std::vector<Row>& done() const { return done_; }
    QStackedWidget* body() const { return body_; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _open(Row row);
    void retranslate() override;

Q_SIGNALS:
    void loaded();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();

    std::vector<Row> pending_, done_;
    bool loading_ = true;
    ui::TopBar* bar_;
    QStackedWidget* body_;
    QWidget* empty_;
    QScrollArea* scroll_;
};

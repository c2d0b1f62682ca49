// The greeting before the project list: five seconds, or a tap anywhere.
#pragma once

#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;

// The 48-pixel countdown ring with the seconds left in its centre.
class CountdownRing : public QWidget {
    Q_OBJECT
public:
    explicit CountdownRing(QWidget* parent = nullptr);
    void setValue(int secondsLeft, int total);
    int value() const { return value_; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int value_ = 5, total_ = 5;
};

class WelcomeScreen : public Screen {
    Q_OBJECT
public:
    explicit WelcomeScreen(QWidget* parent = nullptr);
    ~WelcomeScreen() override;

    static constexpr int kSeconds = 5;
    int secondsLeft() const { return secondsLeft_; }
    QString userName() const { return _userName; }
    bool timerRunning() const;

    // What the welcome opens; the project list unless a test says otherwise.
    static std::function<Screen*()>& projectsFactory();

    void _goToProjects();
    void retranslate() override;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> readName();
    void tick();
    void refresh();
    void restyle();
    void placeLogo();

    int secondsLeft_ = kSeconds;
    QString _userName;
    QTimer* _timer;
    QLabel* logo_;
    QLabel* greeting_;
    QLabel* name_;
    CountdownRing* ring_;
    QPushButton* skip_;
    int logoHeight_ = 0;
};

// The backup moments of the project list that come from the root: the
// application paused (a run when one is due) and the exit request (the
// window's close button), which runs the exit flow.
#pragma once

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace backup_triggers {

// Connects the root's paused() and exitRequested() for as long as list lives.
void attach(QWidget* list);

// The exit flow: a confirmation; on yes a backup run with no folder test (the
// default folder is used and stored when none is), then the application
// closes with exit code 0 whatever the run's outcome. A second request while
// the flow is open is ignored.
QCoro::Task<void> confirmExit(QWidget* parent);

// What closing the application does (tests replace it).
void setQuitAction(std::function<void()> quit);

}  // namespace backup_triggers

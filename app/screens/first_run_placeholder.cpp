#include "app_root.h"

#include <QLabel>
#include <QVBoxLayout>

// Until the first-run screens exist, the router shows its choice by name.
Screen* makeFirstRunScreen(StartupRouter::Choice choice) {
    auto* s = new Screen;
    auto* l = new QVBoxLayout(s);
    const char* names[] = {"loading", "language", "onboarding", "welcome"};
    auto* label = new QLabel(QString::fromLatin1(names[static_cast<int>(choice)]), s);
    label->setObjectName(QStringLiteral("firstRunChoice"));
    l->addWidget(label, 0, Qt::AlignCenter);
    return s;
}

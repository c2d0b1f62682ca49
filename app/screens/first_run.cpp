/*
 * Answers each choice with a new screen from its factory, except loading, for which it builds a
 * page with a centred spinner.
 */
#include "app_root.h"
#include "screens/screen_factories.h"
#include "widgets/spinner.h"

#include <QVBoxLayout>

// The router's first screen for its choice.
Screen* makeFirstRunScreen(StartupRouter::Choice choice) {
    switch (choice) {
    case StartupRouter::Choice::language:
        return makeLanguageScreen(false);
    case StartupRouter::Choice::onboarding:
        return makeOnboardingScreen();
    case StartupRouter::Choice::welcome:
        return makeWelcomeScreen();
    // Leaves the switch for the spinner page built below.
    case StartupRouter::Choice::loading:
        break;
    }
    auto* s = new Screen;
    auto* l = new QVBoxLayout(s);
    l->addStretch(1);
    l->addWidget(new ui::Spinner(s), 0, Qt::AlignHCenter);
    l->addStretch(1);
    return s;
}

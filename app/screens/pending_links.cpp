// Ways to screens that are not built yet. Every screen is built today; a way
// added before its screen gets a stub factory here that answers nullptr, and
// screenAvailable answers false for it.
#include "screens/screen_factories.h"

bool screenAvailable(ScreenWay) { return true; }

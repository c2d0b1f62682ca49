// Names each screen as it is shown, one line each, in the file that
// AMBRELITH_SCREEN_TRACE names (nothing when it is unset): a screen pushed on
// the stack, one that comes back to the top, and one that a router shows
// inside itself. It is how a test watches the real program where it cannot
// reach its widgets, such as the Windows program under wine.
#pragma once

class QApplication;

void traceScreens(QApplication* app);

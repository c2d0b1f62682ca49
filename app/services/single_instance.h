// One process per storage folder: a second one would run a second write
// queue and a second backup over the same files.
#pragma once

#include <QString>

// Takes the storage folder's instance lock for the life of the process.
// False when another running process holds it: that caller tells the user
// the app is already running and ends. A folder where no lock can be made at
// all does not keep the app from starting (true, with a warning).
bool acquireSingleInstance(const QString& storageRoot);

// Gives the lock up (tests; the process's end does it otherwise).
void releaseSingleInstance();

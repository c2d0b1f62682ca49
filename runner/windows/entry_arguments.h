// The command line as the engine's entry-point arguments.
#pragma once

#include <string>
#include <vector>

// UTF-8 of a UTF-16 text, cut at 32,767 units. Null input, and input that is
// not valid UTF-16 (an unpaired surrogate), give "".
std::string WideToUtf8(const wchar_t* wide);

// The process's arguments after the program path, each in UTF-8.
std::vector<std::string> CollectEntryArguments();

// The code library of the tests' engine: an entry point that does nothing.
extern "C" __attribute__((visibility("default"))) void amb_entry_main(int, const char**) {}

// A library that loads like the Qt module but lacks its entry point.
extern "C" __attribute__((visibility("default"))) int YarrowinNotTheEntry() { return 0; }

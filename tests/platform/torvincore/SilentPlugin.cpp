// Loads without registering anything.
extern "C" __attribute__((visibility("default"))) int silentPluginMarker() { return 0; }

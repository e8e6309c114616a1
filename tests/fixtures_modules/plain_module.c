/* A library with no initModule: the kernel loads it and leaves it alone. */
__attribute__((visibility("default"))) int plainModuleAnswer(void) {
  return 42;
}

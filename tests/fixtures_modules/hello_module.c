/* A module library for the tests: binds the natives of the module class
 * Hello and counts how often the kernel initializes it. */
#include "platform/modules/lumov_module.h"

static const LumovModuleTable* kernel;
static int initCalls;

/* twice(x): the integer of x, doubled. */
static void Twice(LumovValue* args, int32_t count, int32_t reserved) {
  (void)reserved;
  int32_t x = count >= 1 ? kernel->integerOf(kernel->argumentOf(args, 1)) : 0;
  kernel->setInteger(kernel->thisOf(args), x * 2);
}

/* measure(s): the length of s's text, read through a 4-byte buffer; the
 * bytes after the cut must stay untouched. Answers -1 when they did not. */
static void Measure(LumovValue* args, int32_t count, int32_t reserved) {
  (void)reserved;
  char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
  int32_t length = count >= 1 ? kernel->textOf(kernel->argumentOf(args, 1), buffer, 4) : 0;
  int intact = buffer[3] == '\0' && buffer[4] == '#' && buffer[7] == '#';
  kernel->setInteger(args, intact ? length : -1);
}

/* echo(v): v itself. */
static void Echo(LumovValue* args, int32_t count, int32_t reserved) {
  (void)reserved;
  kernel->copyValue(args, count >= 1 ? kernel->argumentOf(args, 1) : 0);
}

/* tag(v): the tag of v. */
static void Tag(LumovValue* args, int32_t count, int32_t reserved) {
  (void)reserved;
  kernel->setInteger(args, count >= 1 ? kernel->tagOf(kernel->argumentOf(args, 1)) : -1);
}

/* calls(): how often initModule ran. */
static void Calls(LumovValue* args, int32_t count, int32_t reserved) {
  (void)count;
  (void)reserved;
  kernel->setInteger(args, initCalls);
}

__attribute__((visibility("default"))) void initModule(const LumovModuleTable* table) {
  kernel = table;
  ++initCalls;
  table->bindNative("Hello", "_n_twice", Twice);
  table->bindNative("modules.hello.Hello", "_n_measure", Measure);
  table->bindNative("Hello", "_n_echo", Echo);
  table->bindNative("Hello", "_n_tag", Tag);
  table->bindNative("Hello", "_n_calls", Calls);
  /* Neither of these binds anything. */
  table->bindNative("NoSuchModuleClass", "_n_twice", Twice);
  table->bindNative("Hello", "undeclared", Twice);
}

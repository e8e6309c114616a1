/* The interface between the kernel and a module library.
 *
 * A module library is a shared object in a module folder below
 * Kernel/modules of the home folder. After the module's classes are
 * compiled, the kernel calls the library's exported function
 *
 *     void initModule(const LumovModuleTable* table);
 *
 * once, with the table below. The library binds its own functions as the
 * native methods of the module's classes through table->bindNative; the
 * other routines read and write the values a native method is given.
 *
 * Every routine uses the C calling convention of the platform. The table
 * and the values it points at belong to the kernel; the table stays valid
 * for the life of the program.
 */
#ifndef LUMOV_MODULE_H
#define LUMOV_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A script value: a tag byte, three unused bytes and a 32-bit payload. */
typedef struct LumovValue {
  uint8_t tag;
  uint8_t spare[3];
  uint32_t payload;
} LumovValue;

/* Tags as tagOf answers them. */
enum {
  LUMOV_NULL = 0,
  LUMOV_INT = 1,
  LUMOV_FLOAT = 2,
  LUMOV_OBJECT = 3,
  LUMOV_REF = 4,
  LUMOV_NATIVE = 5,
  LUMOV_ERROR = 6,
  LUMOV_UNDEFINED = 7
};

/* A native method. args is the value of `this`, which is also where the
 * method leaves its result; count is the number of arguments given, so
 * argumentOf(args, i) is meaningful for 1 <= i <= count. reserved is 0. */
typedef void (*LumovNative)(LumovValue* args, int32_t count, int32_t reserved);

typedef struct LumovModuleTable {
  /* 1. Makes routine the native method methodName of the class className
   *    names (a dotted path from the root or a class short name). A class
   *    that does not exist is ignored; a method the class does not declare
   *    native shows a message and binds nothing. */
  void (*bindNative)(const char* className, const char* methodName, LumovNative routine);
  /* 2. The value of `this`: args itself. */
  LumovValue* (*thisOf)(LumovValue* args);
  /* 3. Argument index (1-based): the value 8 * index bytes below args.
   *    NULL for an index below 1; keep index within the count the native
   *    was given. */
  LumovValue* (*argumentOf)(LumovValue* args, int32_t index);
  /* 4. The tag of the value (LUMOV_NULL for a NULL pointer). */
  int32_t (*tagOf)(const LumovValue* value);
  /* 5. The integer of an integer, the float truncated toward zero (clamped
   *    to the 32-bit range, 0 for NaN), 1 for an object, 0 for anything else. */
  int32_t (*integerOf)(const LumovValue* value);
  /* 6. Copies the value's text (kernel text bytes) into buffer, at most
   *    bufferSize - 1 bytes, always followed by a zero byte when bufferSize
   *    is at least 1. Answers the full length of the text, so a result of
   *    bufferSize or more means the text was cut. The kernel never writes
   *    past bufferSize bytes; a NULL buffer or a size below 1 only measures. */
  int32_t (*textOf)(const LumovValue* value, char* buffer, int32_t bufferSize);
  /* 7. Releases destination's object, copies source into it (null when
   *    source is NULL) and counts a new reference to an object. */
  void (*copyValue)(LumovValue* destination, const LumovValue* source);
  /* 8. Releases the value's object and stores the integer. */
  void (*setInteger)(LumovValue* value, int32_t integer);
} LumovModuleTable;

/* The entry point a module library exports. Its result is not used. */
typedef void (*LumovInitModule)(const LumovModuleTable* table);

#ifdef __cplusplus
}
#endif

#endif /* LUMOV_MODULE_H */

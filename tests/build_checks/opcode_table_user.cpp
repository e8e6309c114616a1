// Compiled by opcode_columns.cmake against copies of the opcode table: a
// program that builds the instruction set's tables.
#include "runtime/vm/opcodes.h"

int main() {
  return lumov::OpcodeWords(lumov::Op_Pop) == 1 ? 0 : 1;
}

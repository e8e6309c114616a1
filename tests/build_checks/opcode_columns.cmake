# Run as a test (cmake -P): the opcode table builds as it is, and a line that
# lacks one of its columns, or whose columns disagree, does not build.
#
#   cmake -DCXX=... -DSOURCE_DIR=... -DWORK_DIR=... -P opcode_columns.cmake

file(READ "${SOURCE_DIR}/src/runtime/vm/opcodes.def" table)

# Compiles the table user against `text` as the opcode table; sets `built`.
function(build_with name text)
  set(dir "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(WRITE "${dir}/runtime/vm/opcodes.def" "${text}")
  execute_process(
    COMMAND "${CXX}" -std=c++20 -fsyntax-only -I "${dir}" -I "${SOURCE_DIR}/src"
            "${SOURCE_DIR}/tests/build_checks/opcode_table_user.cpp"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE_RECURSE "${dir}")
  if(result EQUAL 0)
    set(built TRUE PARENT_SCOPE)
  else()
    set(built FALSE PARENT_SCOPE)
  endif()
endfunction()

function(replaced name from to)
  string(FIND "${table}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the table has no line ${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${table}")
  build_with("${name}" "${text}")
  if(built)
    message(FATAL_ERROR "${name}: the table still builds")
  endif()
  message(STATUS "${name}: does not build")
endfunction()

build_with(as-it-is "${table}")
if(NOT built)
  message(FATAL_ERROR "the opcode table as it is does not build")
endif()
replaced("a line without its stack and flow columns"
  "LUMOV_OPCODE(Pop, 1, 1, -1, Next, \"Pop\")" "LUMOV_OPCODE(Pop, 1, \"Pop\")")
replaced("a line without its flow column"
  "LUMOV_OPCODE(Not, 1, 1, 0, Next, \"Not\")" "LUMOV_OPCODE(Not, 1, 1, 0, \"Not\")")
replaced("a jump marked as going to the next instruction"
  "LUMOV_OPCODE(JumpZero, 2, 1, -1, Branch," "LUMOV_OPCODE(JumpZero, 2, 1, -1, Next,")
replaced("a call whose flow is not Call"
  "LUMOV_OPCODE(SCall, 3, 1, 0, Call," "LUMOV_OPCODE(SCall, 3, 1, 0, Next,")
replaced("a length that does not cover the operands"
  "LUMOV_OPCODE(Push, 3, 0, 1, Next," "LUMOV_OPCODE(Push, 2, 0, 1, Next,")
replaced("a stack effect that leaves fewer than no cells"
  "LUMOV_OPCODE(ClearForIn, 1, 4, -4," "LUMOV_OPCODE(ClearForIn, 1, 3, -4,")

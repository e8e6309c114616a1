# Run as a script (cmake -P) at build time: writes OUTPUT, a C++ source that
# holds the bytes of the grammar text files LEXICAL and SYNTAX, so the
# program never reads them at run time.
#
#   cmake -DLEXICAL=... -DSYNTAX=... -DOUTPUT=... -P embed_grammar_texts.cmake

function(bytes_of path out)
  file(READ "${path}" raw)
  string(FIND "${raw}" "\r" carriageReturn)
  if(NOT carriageReturn EQUAL -1)
    message(FATAL_ERROR "${path}: carriage returns are not allowed in a grammar text")
  endif()
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," hex "${hex}")
  # Sixteen bytes a line keeps the generated file readable.
  string(REPEAT "'[^']*'," 16 sixteen)
  string(REGEX REPLACE "(${sixteen})" "\\1\n    " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

bytes_of("${LEXICAL}" lexical)
bytes_of("${SYNTAX}" syntax)
get_filename_component(lexicalName "${LEXICAL}" NAME)
get_filename_component(syntaxName "${SYNTAX}" NAME)

set(text "// Generated at build time from src/frontend/grammar/${lexicalName} and
// ${syntaxName}; edit those files, not this one.
#include \"frontend/grammar_text_data.h\"

namespace lumov {
namespace {

// Each text is followed by a NUL that is not part of it.
constexpr char kLexical[] = {
    ${lexical}'\\0'};
constexpr char kSyntax[] = {
    ${syntax}'\\0'};

}  // namespace

std::string_view EmbeddedLexicalGrammar() {
  return std::string_view(kLexical, sizeof kLexical - 1);
}

std::string_view EmbeddedSyntaxGrammar() {
  return std::string_view(kSyntax, sizeof kSyntax - 1);
}

}  // namespace lumov
")

# Rewrite only on a change, so an unchanged text rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")

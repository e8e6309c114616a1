// Compiling Perl-style texts with PCRE2, and the cache of compiled programs.
#include <unordered_map>

#include "platform/regex/regex_program.h"
#include "platform/regex/regexp.h"

namespace lumov::regex_detail {
namespace {

// Enough for every pattern a game uses in a loop; beyond it the cache starts
// over rather than growing without bound on script-built patterns.
constexpr size_t kCacheLimit = 512;

// One map shared by all callers, built on first use. The keys are full texts with their flags, so
// /a/ and /a/i are separate entries.
std::unordered_map<std::string, std::shared_ptr<TRegexProgram>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<TRegexProgram>> cache;
  return cache;
}

std::shared_ptr<TRegexProgram> Compile(std::string_view text) {
  TPerlText parts = ParsePerlText(text);
  auto program = std::make_shared<TRegexProgram>();
  program->substitution = parts.substitution;
  uint32_t options = 0;
  for (char f : parts.flags) {
    switch (f) {
      case 'i':
        options |= PCRE2_CASELESS;
        break;
      case 'm':
        options |= PCRE2_MULTILINE;
        break;
      case 's':
        options |= PCRE2_DOTALL;
        break;
      case 'x':
        options |= PCRE2_EXTENDED;
        break;
      case 'g':
        program->global = true;
        break;
      default:
        break;
    }
  }
  // As in Perl, a bare "^" splits at every line start.
  if (parts.body == "^") {
    options |= PCRE2_MULTILINE;
    program->multiLineStart = true;
  }
  std::string body = BodyForEngine(parts.body);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  program->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(body.data()), body.size(), options,
                                &errorCode, &errorOffset, nullptr);
  if (!program->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    // The offset counts bytes of the body as BodyForEngine rewrote it, where a double-byte
    // character takes eight.
    throw ERegexError("invalid regular expression " + std::string(text) + ": " +
                      reinterpret_cast<const char*>(message) + " at offset " +
                      std::to_string(errorOffset));
  }
  pcre2_jit_compile(program->code, PCRE2_JIT_COMPLETE);  // interpreted when JIT is unavailable
  program->matchData = pcre2_match_data_create_from_pattern(program->code, nullptr);
  // The program's destructor frees the compiled code when this throws.
  if (!program->matchData) throw ERegexError("out of memory compiling " + std::string(text));
  if (parts.substitution) program->replacement = ParseReplacement(parts.replacement);
  return program;
}

}  // namespace

// Either pointer may still be null when Compile throws partway. The object owns both, so it must
// not be copied.
TRegexProgram::~TRegexProgram() {
  if (matchData) pcre2_match_data_free(matchData);
  if (code) pcre2_code_free(code);
}

std::shared_ptr<TRegexProgram> CompiledProgram(std::string_view text) {
  auto& cache = Cache();
  std::string key(text);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // A text that fails to compile throws here and is not cached.
  auto program = Compile(text);
  // With 512 texts stored, the next new one empties the map and is then stored alone. Programs
  // still in use survive through the shared pointers their callers hold.
  if (cache.size() >= kCacheLimit) cache.clear();
  cache.emplace(std::move(key), program);
  return program;
}

// The spans are copied out of matchData because the next match with the same program overwrites
// it. groups is left untouched when nothing matches. start may equal the size of the text, where
// an empty match is still possible.
bool FindMatch(const TRegexProgram& program, std::string_view text, size_t start, uint32_t options,
               std::vector<TSpan>& groups) {
  if (start > text.size()) return false;
  // The whole text is passed with an offset, not a substring, so that lookbehind and ^ still see
  // what comes before start.
  int rc = pcre2_match(program.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                       options, program.matchData, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(rc, message, sizeof message);
    throw ERegexError(std::string("regular expression failed: ") +
                      reinterpret_cast<const char*>(message));
  }
  uint32_t pairs = pcre2_get_ovector_count(program.matchData);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(program.matchData);
  groups.assign(pairs, TSpan{PCRE2_UNSET, PCRE2_UNSET});
  // rc is one more than the highest group that took part. Matching (a)|(b) against a gives rc 2
  // but three pairs, so group 2 keeps PCRE2_UNSET.
  for (uint32_t i = 0; i < pairs && i < static_cast<uint32_t>(rc); ++i) {
    groups[i] = {ovector[2 * i], ovector[2 * i + 1]};
  }
  // \K in a lookbehind can put the start after the end; never hand that out.
  if (groups[0].begin > groups[0].end) groups[0].begin = groups[0].end;
  return true;
}

}  // namespace lumov::regex_detail

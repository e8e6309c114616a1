// lumov-dev mml IN.mml OUT.vnl: compiles a song to a sequence file the
// kernel plays. Mistakes are printed as IN.mml:LINE:COLUMN: MESSAGE.
#include <cstdio>
#include <string>

#include "app/dev/dev_command.h"
#include "platform/core/host_file_read.h"
#include "platform/core/host_file_write.h"
#include "sound/mml/mml_compiler.h"

namespace lumov {
namespace {

int RunMml(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: lumov-dev mml IN.mml OUT.vnl\n");
    return 1;
  }
  const std::string in = argv[1], out = argv[2];
  std::optional<std::string> text = ReadHostFile(in);
  if (!text) {
    std::fprintf(stderr, "lumov-dev mml: %s: cannot be read\n", in.c_str());
    return 1;
  }
  TMmlSong song;
  TMmlError error;
  if (!CompileMml(*text, song, error)) {
    std::fprintf(stderr, "%s:%d:%d: %s\n", in.c_str(), error.line, error.column,
                 error.message.c_str());
    return 1;
  }
  if (!WriteHostFile(out, VnlFileBytes(song))) {
    std::fprintf(stderr, "lumov-dev mml: %s: cannot be written\n", out.c_str());
    return 1;
  }
  return 0;
}

TDevCommandRegistration reg{
    {"mml", "mml IN.mml OUT.vnl", "compile a song (music text) to a sequence file", RunMml}};

}  // namespace
}  // namespace lumov

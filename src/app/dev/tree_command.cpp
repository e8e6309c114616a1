// lumov-dev tree FILE: reads a resource markup file and prints the names of
// its tree, a line "--", and the markup the tree writes back. Classes,
// generators, pictures and modules are made as the loader makes them, but
// nothing is compiled, no picture is read and no library is loaded.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/dev/dev_command.h"
#include "graphics/pattern_resource.h"
#include "pages/generator.h"
#include "platform/core/text_codec.h"
#include "platform/fs/host_fs.h"
#include "resources/classes/class_resource.h"
#include "resources/modules/module_resource.h"
#include "resources/tree/resource.h"

namespace lumov {
namespace {

void PrintLine(const std::string& kernelText) {
  std::string line = Cp932ToUtf8(kernelText);
  // An entry may hold several lines joined by CR LF.
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
    out.push_back(line[i]);
  }
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
}

int RunTree(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumov-dev tree FILE\n");
    return 1;
  }
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(argv[1], ec);
  if (ec) file = argv[1];
  std::string kernelPath = KernelPathFromHost(file.lexically_normal().string());
  SetResourceBaseDir(ParentDir(kernelPath));
  RegisterClassResourceKind();
  RegisterGeneratorKind();
  RegisterPatternResourceKind();
  RegisterModuleResourceKind(TModuleLoading::kWithoutLibrary);
  std::unique_ptr<TResource> resource;
  try {
    resource = LoadResourceFile(kernelPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", Cp932ToUtf8(e.what()).c_str());
    return 1;
  }
  std::vector<std::string> lines;
  if (resource) resource->ListNames(lines, std::nullopt);
  for (const auto& line : lines) PrintLine(line);
  PrintLine("--");
  lines.clear();
  if (resource) resource->SaveTo(lines, "");
  for (const auto& line : lines) PrintLine(line);
  return 0;
}

TDevCommandRegistration registration{
    {"tree", "tree FILE", "print the resource tree a markup file makes, and its markup", RunTree}};

}  // namespace
}  // namespace lumov

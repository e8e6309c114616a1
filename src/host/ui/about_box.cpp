/*
 * Gathers the about box's texts and numbers through a set of function pointers, so this code needs
 * no knowledge of the project manager or the kernel. SetAboutSources stores the pointers, and each
 * activation calls them afresh.
 */
#include "host/ui/about_box.h"

#include "runtime/lib/random_generator.h"

namespace lumov {
namespace {

TAboutSources sources;

std::string Param(std::string_view name) {
  return sources.projectParam ? sources.projectParam(name) : std::string();
}

}  // namespace

void SetAboutSources(const TAboutSources& s) {
  sources = s;
}

int32_t DisplayNumber(int32_t v) {
  TRandomGenerator& rnd = SharedRandom();
  // Seeding on each call makes the result depend on v alone, whatever was drawn before.
  rnd.SetState(static_cast<uint32_t>(v) ^ kRandomSeedConstant);
  for (int i = 0; i < 4; ++i) rnd.Draw();
  return static_cast<int32_t>(rnd.Draw());
}

TAboutBox ActivateAboutBox() {
  TAboutBox box;
  box.title = Param("title");
  box.version = Param("version");
  box.author = Param("author");
  box.mail = Param("mail");
  box.web = Param("web");
  box.cond = Param("cond");
  box.banner = sources.bannerExists && sources.bannerExists();
  int32_t project = sources.projectFingerprint ? sources.projectFingerprint() : 0;
  int32_t kernel = sources.kernelFingerprint ? sources.kernelFingerprint() : 0;
  // A missing fingerprint counts as 0 and still goes through the generator, so the box shows the
  // number drawn for 0.
  box.appId = std::to_string(DisplayNumber(project));
  box.kernelId = std::to_string(DisplayNumber(kernel));
  box.labelTitle = "Lumov System ver 1.22";
  return box;
}

}  // namespace lumov

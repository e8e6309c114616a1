// Pattern resources: `<cpattern name="$pat_x" src="x.bmp"/>` names a picture
// whose patterns join the pattern list when the resource is initialized; the
// global named like the resource then holds the number of its first pattern.
// Also the loading of the kernel's and the page's patterns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resources/tree/resource.h"

namespace lumov {

// The picture used for a pattern file that does not exist, below the home
// folder.
inline constexpr const char* kMissingPicture = "Kernel\\images\\404.bmp";

class TCPat : public TResource {
 public:
  const char* TypeName() const override { return "TCPat"; }

  // Writes the current pattern count into the global named like the
  // resource, then appends the picture (cut or from the cache) to the pattern
  // list; a missing file is reported and replaced by the missing picture.
  // Complete in one pass; a picture that cannot be read is reported and
  // counts as failed.
  void InitStep(TInitContext& context) override;
  // <cpattern name="NAME" src="REL"/>, REL relative to the resource base
  // directory (the current page's folder), without indent.
  void SaveTo(std::vector<std::string>& lines, const std::string& indent) override;

 private:
  // A page load initializes its patterns twice (its own list, then every
  // list again); a missing file is reported the first time only.
  bool missingReported_ = false;
};

// Registers the markup tag "cpattern" (InstallGraphicsKernelHooks does it).
void RegisterPatternResourceKind();

// The folder (kernel path) that the missing picture is found below; boot sets
// it to the home folder. Unset, the resource base directory is used.
void SetPatternHomeDir(std::string_view homeKernelPath);

// When the tree has both `usr.patterns` and `patterns`: the pattern list is
// emptied and `patterns` (the kernel's), then `usr.patterns` (the page's) are
// initialized again; pictures already cut come from the cache. Raises
// EResourceError when an initialization fails.
void ReloadAllPatterns();

// Boot, after the native routines are bound: remembers the kernel pattern
// count, then reloads all patterns.
void LoadKernelPatterns();
// The pattern count remembered by LoadKernelPatterns (0 before).
int32_t KernelPatternCount();

// A page load: cuts the pattern list back to the kernel's patterns,
// initializes `usr.patterns` when it exists and reloads all patterns. Answers
// whether the page's patterns were initialized (false when the page has
// none, or an empty list). Raises EResourceError when an initialization fails.
bool LoadPagePatterns();

}  // namespace lumov

// Patterns: rectangles cut out of picture files. Authors draw every pattern
// inside a one-pixel frame on a plain background; cutting finds the frames,
// and each frame's inside becomes a pattern whose colour key is the frame's
// colour. All patterns of all loaded pictures are numbered consecutively in
// load order.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/keyed_spans.h"
#include "render/surface.h"

namespace lumov {

// One pattern: its rectangle in the picture (right and bottom exclusive; they
// are the frame's right column and bottom row) and its transparent colour,
// the pixel value of the frame's top-left corner.
struct TPatElem {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint32_t transparentColor = 0;
};

// One cut picture.
struct TPatRects {
  std::vector<TPatElem> elems;
  int64_t currentKey = -2;  // colour key set on the surface; -2 = none yet
  std::unique_ptr<TSurface> surface;
  int64_t fileAge = 0;
  // Each element's drawn pixels as runs, made with its own colour key when
  // the picture is cut (empty for a list made otherwise): a pattern sprite
  // copies the runs and never looks at its transparent pixels.
  std::vector<TKeyedSpans> spans;

  // Encodes the spans of every element.
  void MakeSpans();

  // Makes the element's transparent colour the surface's colour key, unless
  // it already is.
  void UseKey(size_t elem);
};

// A picture that could not be loaded: the message says which and why.
class EImageLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cuts a picture: appends one element per frame found, in scanning order.
// A picture whose frames cannot be followed becomes one element covering it
// from (1, 1), after the console line "fail to q".
void CutPatterns(const TSurface& picture, std::vector<TPatElem>& elems);

// Cut pictures by file name (compared without regard to ASCII case) and
// modification stamp. Lives for the whole run and only grows; an entry is
// replaced when its file changes. Entries are shared with the pattern list,
// so a list entry stays valid when the cache replaces it.
class TPatCache {
 public:
  // The cached cut when the file is unchanged, otherwise a new cut.
  // Throws EImageLoadError when the file cannot be loaded.
  std::shared_ptr<TPatRects> MakeAllSpPats(const std::string& fileName);
  // The cached cut without cutting (null when none); current tells whether
  // the file's stamp still equals the stored one.
  std::shared_ptr<TPatRects> GetWithoutReload(const std::string& fileName, bool* current) const;

 private:
  struct TItem {
    std::string name;
    std::shared_ptr<TPatRects> rects;
  };
  std::vector<TItem> items_;
  size_t Find(const std::string& fileName) const;
};

// The cut pictures in load order; their patterns are numbered consecutively.
class TPatternList {
 public:
  struct TLocation {
    int32_t entry = -1;
    int32_t element = -1;
  };
  struct TSize {
    int32_t width = 0;
    int32_t height = 0;
  };

  void Add(std::shared_ptr<TPatRects> rects);
  // Cuts (or fetches) the picture and appends it. Throws EImageLoadError.
  void AddImage(TPatCache& cache, const std::string& fileName);

  // Both -1 when the number is negative or not below Count(). An entry index
  // above 200 shows a message box with the index followed by "??".
  TLocation Locate(int32_t number) const;
  // Removes the entry holding the pattern, every entry after it and the
  // pattern-less entries directly before it; 0 empties the list.
  void Truncate(int32_t number);
  int32_t Count() const;
  TSize Size(int32_t number) const;
  // The picture and element of a pattern, with the element's colour key made
  // current; null when the number names no pattern.
  TPatRects* Use(int32_t number, const TPatElem** elem);

  size_t Entries() const { return entries_.size(); }
  TPatRects* Entry(size_t index) const { return entries_[index].get(); }

 private:
  std::vector<std::shared_ptr<TPatRects>> entries_;
};

// The process-wide cache and pattern list.
TPatCache& PatternCache();
TPatternList& PatternList();

}  // namespace lumov

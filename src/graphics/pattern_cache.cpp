// Cut pictures cached by file name and modification stamp.
#include "graphics/image_file.h"
#include "graphics/pattern.h"
#include "platform/core/ascii_case.h"
#include "platform/core/kernel_context.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/kernel_host.h"

namespace lumov {

// Keeps spans parallel to elems, since TGrpSprite::DrawBand picks the runs by the element's index.
// It has to run again when elems or the picture's pixels change.
void TPatRects::MakeSpans() {
  spans.clear();
  if (!surface) return;
  spans.reserve(elems.size());
  for (const TPatElem& e : elems) {
    spans.push_back(
        TKeyedSpans::Encode(*surface, {e.left, e.top, e.right, e.bottom}, e.transparentColor));
  }
}

void TPatRects::UseKey(size_t elem) {
  if (elem >= elems.size() || !surface) return;
  const uint32_t key = elems[elem].transparentColor;
  // The stored key is 64 bits wide, so the initial -2 equals no 32-bit colour, not even
  // 0xFFFFFFFE, and the first call sets the key.
  if (currentKey == int64_t{key}) return;
  surface->SetColorKey(key);
  currentKey = key;
}

size_t TPatCache::Find(const std::string& fileName) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (SameIgnoringAsciiCase(items_[i].name, fileName)) return i;
  }
  return items_.size();
}

std::shared_ptr<TPatRects> TPatCache::MakeAllSpPats(const std::string& fileName) {
  // The stamp is read before the picture: a file rewritten during the load is stored under its
  // older stamp and cut again on the next call.
  const int64_t age = ImageFileAge(fileName);
  const size_t found = Find(fileName);
  if (found < items_.size()) {
    if (items_[found].rects->fileAge == age) return items_[found].rects;
    // The stale entry goes before the load, so a load that throws leaves no entry behind and the
    // next call tries again.
    items_.erase(items_.begin() + static_cast<ptrdiff_t>(found));
  }
  KernelHost().StatusText(CatalogueText("Parsing: ") + fileName);
  TImageDecodeResult loaded = LoadImageFile(fileName);
  if (!loaded.surface) throw EImageLoadError(fileName + ": " + loaded.error);
  auto rects = std::make_shared<TPatRects>();
  rects->fileAge = age;
  rects->surface = std::move(loaded.surface);
  items_.push_back({fileName, rects});
  CutPatterns(*rects->surface, rects->elems);
  rects->MakeSpans();
  return rects;
}

std::shared_ptr<TPatRects> TPatCache::GetWithoutReload(const std::string& fileName,
                                                       bool* current) const {
  const size_t found = Find(fileName);
  if (found >= items_.size()) {
    if (current != nullptr) *current = false;
    return nullptr;
  }
  if (current != nullptr) *current = items_[found].rects->fileAge == ImageFileAge(fileName);
  return items_[found].rects;
}

TPatCache& PatternCache() {
  return KernelValue<TPatCache, TKernelSlot::kPatternCache>();
}

}  // namespace lumov

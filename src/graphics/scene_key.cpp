#include "graphics/scene_key.h"

#include "graphics/pattern.h"

namespace lumov {

bool SceneKey(const TSpriteList& list, std::string& key) {
  key.clear();
  if (list.Size() > kKeyedSpritesAtMost) return false;
  // The pictures patterns are drawn from: a reload or a page switch makes
  // new ones.
  const TPatternList& patterns = PatternList();
  for (size_t e = 0; e < patterns.Entries(); ++e) {
    const TPatRects* rects = patterns.Entry(e);
    key.append(reinterpret_cast<const char*>(&rects), sizeof rects);
    key.append(reinterpret_cast<const char*>(&rects->fileAge), sizeof rects->fileAge);
  }
  key.push_back('|');
  for (size_t i = 0; i < list.Size(); ++i) {
    const TfSprite& s = list.At(i);
    key.append(reinterpret_cast<const char*>(&s.depth), sizeof s.depth);
    if (!s.AppendDrawKey(key)) return false;
  }
  return true;
}

}  // namespace lumov

// Kernel links for tests: each call goes to the function a test sets, and
// what is left unset does what the default links do (no alias, no snippet,
// the runtime's collector marks, sprite owners are counted, grammar
// messages are console lines).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/vm/kernel_links.h"

namespace lumov {

class TTestLinks final : public TKernelLinks {
 public:
  std::function<TResource*(std::string_view)> onAlias;
  std::function<void(std::string_view)> onSnippet;
  std::function<void(const TValue&)> onMark;
  std::function<void(uint32_t)> onHoldSpriteOwner;
  std::function<void(uint32_t)> onReleaseSpriteOwner;
  std::function<void(std::string_view)> onGrammarMessage;

  TResource* AliasLookup(std::string_view name) override {
    return onAlias ? onAlias(name) : nullptr;
  }
  bool RunsSnippets() const override { return static_cast<bool>(onSnippet); }
  void RunSnippet(std::string_view snippet) override {
    if (onSnippet) onSnippet(snippet);
  }
  void MarkValue(const TValue& value) override {
    if (onMark) {
      onMark(value);
    } else {
      TKernelLinks::MarkValue(value);
    }
  }
  void HoldSpriteOwner(uint32_t owner) override {
    if (onHoldSpriteOwner) {
      onHoldSpriteOwner(owner);
    } else {
      TKernelLinks::HoldSpriteOwner(owner);
    }
  }
  void ReleaseSpriteOwner(uint32_t owner) override {
    if (onReleaseSpriteOwner) {
      onReleaseSpriteOwner(owner);
    } else {
      TKernelLinks::ReleaseSpriteOwner(owner);
    }
  }
  void GrammarMessage(std::string_view text) override {
    if (onGrammarMessage) {
      onGrammarMessage(text);
    } else {
      TKernelLinks::GrammarMessage(text);
    }
  }
};

// The test links a test sets up afresh, installed by UseTestLinks until
// SetKernelLinks(nullptr) puts back the defaults.
inline TTestLinks& UseTestLinks() {
  static TTestLinks links;
  links = TTestLinks();
  SetKernelLinks(&links);
  return links;
}

}  // namespace lumov

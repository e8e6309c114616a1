// Parse results: a tree of result lists whose leaves are tokens. Every grammar
// node that is a sequence contributes one list of its node's class; the code
// generator is the Generate operation of those classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumov {

class TLexElem;
class TContext;  // the compile context of the code generator
class TResList;

// A list of items, each a nested result list (owned) or a token (owned by
// its token list). Lists are counted while they live.
class TResultList {
 public:
  TResultList();
  virtual ~TResultList();
  TResultList(const TResultList&) = delete;
  TResultList& operator=(const TResultList&) = delete;

  size_t Count() const { return count_; }
  bool IsList(size_t i) const { return (Items()[i] & kTokenTag) == 0; }
  bool IsToken(size_t i) const { return (Items()[i] & kTokenTag) != 0; }
  // Whether item i is a list this list does not own (see AppendShared).
  bool IsShared(size_t i) const { return (Items()[i] & kSharedTag) != 0; }
  // Whether item i is a list the code generator steps over (its
  // IsStepOverGroup, noted when it was appended: asking needs no visit to
  // the item, which may be far away in memory).
  bool IsGroupItem(size_t i) const { return (Items()[i] & kGroupTag) != 0; }
  // The item as a result list (nullptr when it is a token).
  TResultList* ItemAsList(size_t i) const {
    return IsList(i) ? reinterpret_cast<TResultList*>(Items()[i] & ~kListTags) : nullptr;
  }
  // The item as a code-generating list (nullptr when it is a token or a list
  // of another kind).
  TResList* ItemAsResList(size_t i) const;
  // The item as a token (nullptr when it is a list).
  const TLexElem* ItemAsToken(size_t i) const {
    return IsToken(i) ? reinterpret_cast<const TLexElem*>(Items()[i] & ~kTokenTag) : nullptr;
  }

  // Asks the processor to fetch item i's list (nothing for a token).
  void PrefetchItem(size_t i) const {
    if (IsList(i)) __builtin_prefetch(reinterpret_cast<const void*>(Items()[i] & ~kListTags));
  }

  // Takes ownership of list.
  void AppendList(TResultList* list);
  // AppendList or AppendShared for a caller that knows whether the list is
  // a group (list->IsStepOverGroup()) and so need not ask it.
  void AppendList(TResultList* list, bool shared, bool group) {
    if (count_ == capacity_) Grow();
    Items()[count_++] =
        reinterpret_cast<uintptr_t>(list) | (shared ? kSharedTag : 0) | (group ? kGroupTag : 0);
  }
  // Appends a list owned elsewhere that outlives this one: the parser hands
  // every empty result of a grammar node out as that node's one empty list.
  void AppendShared(TResultList* list);
  void AppendToken(const TLexElem* token);
  // Deletes item i (freeing it when it is a list); later items move up.
  void DeleteItem(size_t i);
  // Frees the list at item i now and leaves its slot empty (neither list nor
  // token: ItemAsList answers nullptr), so later items keep their positions.
  void ClearItem(size_t i);
  // Deletes the items from position count on.
  void Truncate(size_t count);
  // Removes the items from position count on without freeing them: whoever
  // took those lists owns them now.
  void Detach(size_t count) {
    if (count < count_) count_ = static_cast<uint32_t>(count);
  }

  // The name of the grammar node that made the list ("" for anonymous groups).
  std::string_view RuleName() const {
    return ruleName_ ? std::string_view(*ruleName_) : std::string_view();
  }
  // name must stay alive as long as the list (the grammar's interned names
  // do).
  void SetRuleName(const std::string* name) { ruleName_ = name; }

  // The first token reachable through the items, depth first; nullptr when
  // the list holds no token at any depth.
  const TLexElem* FirstToken() const;
  // That token's source offset, or -1 when there is none.
  int64_t SourceOffset() const;

  virtual std::string_view ClassName() const { return "TResultList"; }
  // This list as a code-generating list, or nullptr.
  virtual TResList* AsResList() { return nullptr; }
  // Whether the code generator steps over this list to its items (groups of
  // no known rule).
  virtual bool IsStepOverGroup() const { return false; }
  // A new, empty list of the same class.
  virtual TResultList* NewInstance() const { return new TResultList; }

  // Lists are made and freed in great numbers while the parser backtracks;
  // they come from free lists kept per size.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

 private:
  // Lists and tokens are at least 8-byte aligned: the low bits tag items.
  static constexpr uintptr_t kTokenTag = 1;
  static constexpr uintptr_t kSharedTag = 2;
  static constexpr uintptr_t kGroupTag = 4;
  static constexpr uintptr_t kListTags = kSharedTag | kGroupTag;
  static uintptr_t ListWord(TResultList* list) {
    return reinterpret_cast<uintptr_t>(list) | (list->IsStepOverGroup() ? kGroupTag : 0);
  }
  void DeleteOwned(size_t i) {
    if (!IsShared(i)) delete ItemAsList(i);
  }
  static constexpr uint32_t kInlineItems = 3;
  void Grow();

  // The items live inline up to kInlineItems, then on the heap: 48 bytes a
  // list, since a parse makes several lists a token.
  uintptr_t* Items() { return capacity_ > kInlineItems ? heap_ : inline_; }
  const uintptr_t* Items() const { return capacity_ > kInlineItems ? heap_ : inline_; }

  const std::string* ruleName_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = kInlineItems;
  union {
    uintptr_t inline_[kInlineItems];
    uintptr_t* heap_;
  };
};

// A result list that generates code; the default generates nothing.
class TResList : public TResultList {
 public:
  virtual int32_t Generate(TContext& context);
  // Whether a list of this class holding one named list (and nothing else
  // but empty groups) generates exactly what that list generates, returning
  // its result: a compact parse then keeps only the inner list.
  virtual bool PassesThroughLoneItem() const { return false; }

  std::string_view ClassName() const override { return "TResList"; }
  TResList* NewInstance() const override { return new TResList; }
  TResList* AsResList() override { return this; }
};

// Result lists alive in the process.
int64_t LiveResultListCount();

// The tree on one line: a list as ClassName[item, item], a token as its text
// in single quotes.
std::string ResultTreeText(const TResultList& list);

}  // namespace lumov

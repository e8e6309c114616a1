#include "runtime/lib/hash_table.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/vm/counters.h"
#include "runtime/vm/object.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/script_class.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/symbols.h"

namespace lumov {
namespace {

// An entry is two cells; they count with the other cells the kernel allocates.
constexpr int32_t kCellsPerEntry = 2;

TfObject* StringKey(const TValue& v) {
  if (v.tag != tvObject) return nullptr;
  TfObject* o = ObjectAtAddr(v.payload);
  return IsStringObject(o) ? o : nullptr;
}

// The text of a string object whose body is in field bodySlot (-1: none);
// empty when the field holds no string body, as StringObjectText.
std::string_view StringText(TfObject* s, int32_t bodySlot) {
  if (bodySlot < 0) return {};
  auto* body = static_cast<TfString*>(
      LookupHost(NativeOf(s->Field(static_cast<uint32_t>(bodySlot))), THostKind::kString));
  return body ? std::string_view(body->text) : std::string_view();
}

// Releases a cell, keeping the first error for later.
void ReleaseKeepingError(const TValue& cell, std::exception_ptr& first) {
  try {
    Release(cell);
  } catch (const ERuntimeError&) {
    if (!first) first = std::current_exception();
  }
}

size_t PlaceOf(uint32_t hash, size_t mask) {
  // The low bits of a 30-bit hash, mixed: the bucket takes the high ones.
  return static_cast<size_t>((hash * 0x9E3779B1u) >> 7) & mask;
}

}  // namespace

TAbstractHashtable::TAbstractHashtable() : THostObject(THostKind::kHashTable) {}

TAbstractHashtable::~TAbstractHashtable() {
  Counters().elementCellsAllocated -= kCellsPerEntry * size_;
}

const TAbstractHashtable::TChain* TAbstractHashtable::ChainOf(uint32_t hash) const {
  if (index_.empty()) return nullptr;
  size_t mask = index_.size() - 1;
  for (size_t at = PlaceOf(hash, mask);; at = (at + 1) & mask) {
    if (index_[at].hash == hash) return &index_[at];
    if (index_[at].hash == kNoHash) return nullptr;
  }
}

// The chain of hash, made when new; Put has made room for it.
TAbstractHashtable::TChain* TAbstractHashtable::ChainOf(uint32_t hash) {
  size_t mask = index_.size() - 1;
  for (size_t at = PlaceOf(hash, mask);; at = (at + 1) & mask) {
    if (index_[at].hash == hash) return &index_[at];
    if (index_[at].hash == kNoHash) {
      ++indexUsed_;
      index_[at] = TChain{hash, -1, -1};
      return &index_[at];
    }
  }
}

void TAbstractHashtable::GrowIndex() {
  // Rebuilt in insertion order, which every chain keeps; hashes no entry
  // has any more are left out.
  size_t size = 64;
  while (size < static_cast<size_t>(size_) * 4) size *= 2;
  index_.assign(size, TChain{kNoHash, -1, -1});
  indexUsed_ = 0;
  std::vector<int32_t> live;
  live.reserve(static_cast<size_t>(size_));
  for (TBucket& bucket : buckets_) {
    for (int32_t node : bucket.slots) {
      if (node >= 0) live.push_back(node);
    }
  }
  std::sort(live.begin(), live.end(), [this](int32_t a, int32_t b) {
    return nodes_[static_cast<size_t>(a)].order < nodes_[static_cast<size_t>(b)].order;
  });
  for (int32_t node : live) Link(node);
}

void TAbstractHashtable::Link(int32_t node) {
  TNode& n = nodes_[static_cast<size_t>(node)];
  TChain* chain = ChainOf(n.indexHash);
  n.nextSame = -1;
  n.prevSame = chain->tail;
  if (chain->tail >= 0) {
    nodes_[static_cast<size_t>(chain->tail)].nextSame = node;
  } else {
    chain->head = node;
  }
  chain->tail = node;
}

void TAbstractHashtable::Unlink(int32_t node) {
  TNode& n = nodes_[static_cast<size_t>(node)];
  auto* chain =
      const_cast<TChain*>(static_cast<const TAbstractHashtable*>(this)->ChainOf(n.indexHash));
  if (n.prevSame >= 0) {
    nodes_[static_cast<size_t>(n.prevSame)].nextSame = n.nextSame;
  } else {
    chain->head = n.nextSame;
  }
  if (n.nextSame >= 0) {
    nodes_[static_cast<size_t>(n.nextSame)].prevSame = n.prevSame;
  } else {
    chain->tail = n.prevSame;
  }
}

void TAbstractHashtable::Count(const TValue& key, TBucketKinds& kinds, int32_t delta) const {
  if (key.tag == tvFloat) kinds.floats += delta;
  if (StringKey(key)) kinds.strings += delta;
}

int32_t TAbstractHashtable::WalkBucket(const std::vector<int32_t>& slots, const TValue& key) const {
  for (int32_t node : slots) {
    if (node >= 0 && Equal(NodeKey(node), key)) return node;
  }
  return -1;
}

int32_t TAbstractHashtable::Find(const TValue& key, uint32_t hash) const {
  int b = BucketOf(hash);
  const TBucket& bucket = buckets_[static_cast<size_t>(b)];
  uint32_t hashes[kMostCandidates];
  int n = CandidateHashes(key, hash, bucket.kinds, hashes);
  if (n < 0) return WalkBucket(bucket.slots, key);
  // The first equal entry of this bucket in each chain; of those the one
  // earliest in the bucket.
  int32_t found = -1;
  for (int i = 0; i < n; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || hashes[j] == hashes[i];
    if (seen) continue;
    const TChain* chain = ChainOf(hashes[i]);
    for (int32_t node = chain ? chain->head : -1; node >= 0;
         node = nodes_[static_cast<size_t>(node)].nextSame) {
      const TNode& candidate = nodes_[static_cast<size_t>(node)];
      if (BucketOf(candidate.hash) != b) continue;
      if (found >= 0 && candidate.order > nodes_[static_cast<size_t>(found)].order) break;
      if (CandidateEqual(candidate.entry.key, key)) {
        found = node;
        break;
      }
    }
  }
  return found;
}

const TValue* TAbstractHashtable::Get(const TValue& key) const {
  int32_t node = Find(key, Hash(key));
  return node < 0 ? nullptr : &nodes_[static_cast<size_t>(node)].entry.value;
}

void TAbstractHashtable::Put(const TValue& key, const TValue& value) {
  // Room for the two chains a put may start, made before anything is linked:
  // growing rebuilds the index from the buckets.
  if ((indexUsed_ + 2) * 2 > index_.size()) GrowIndex();
  uint32_t hash = Hash(key);
  int32_t node = Find(key, hash);
  if (node < 0) {
    if (freeNodes_.empty()) {
      node = static_cast<int32_t>(nodes_.size());
      nodes_.emplace_back();
    } else {
      node = freeNodes_.back();
      freeNodes_.pop_back();
    }
    TBucket& bucket = buckets_[static_cast<size_t>(BucketOf(hash))];
    TNode& n = nodes_[static_cast<size_t>(node)];
    n.entry = TEntry{NullValue(), NullValue()};
    n.hash = hash;
    n.indexHash = IndexHash(key, hash);
    n.order = nextOrder_++;
    n.slot = static_cast<int32_t>(bucket.slots.size());
    // Linked before it joins its bucket: an index grown meanwhile is rebuilt
    // from the buckets and must not hold it twice.
    Link(node);
    bucket.slots.push_back(node);
    ++bucket.live;
    ++size_;
    Counters().elementCellsAllocated += kCellsPerEntry;
  }
  TNode& n = nodes_[static_cast<size_t>(node)];
  TBucketKinds& kinds = buckets_[static_cast<size_t>(BucketOf(hash))].kinds;
  Count(n.entry.key, kinds, -1);
  AssignValue(n.entry.key, &key);
  AssignValue(n.entry.value, &value);
  Count(n.entry.key, kinds, +1);
  // An entry found through another kind of key (the string "5" by the
  // integer 5) takes the new key and its hash; it stays in its bucket, which
  // both hashes name.
  if (n.hash != hash) {
    Unlink(node);
    n.hash = hash;
    n.indexHash = IndexHash(key, hash);
    LinkInOrder(node);
  }
}

void TAbstractHashtable::LinkInOrder(int32_t node) {
  TNode& n = nodes_[static_cast<size_t>(node)];
  TChain* chain = ChainOf(n.indexHash);
  int32_t after = chain->tail;
  while (after >= 0 && nodes_[static_cast<size_t>(after)].order > n.order) {
    after = nodes_[static_cast<size_t>(after)].prevSame;
  }
  n.prevSame = after;
  n.nextSame = after >= 0 ? nodes_[static_cast<size_t>(after)].nextSame : chain->head;
  if (after >= 0) {
    nodes_[static_cast<size_t>(after)].nextSame = node;
  } else {
    chain->head = node;
  }
  if (n.nextSame >= 0) {
    nodes_[static_cast<size_t>(n.nextSame)].prevSame = node;
  } else {
    chain->tail = node;
  }
}

bool TAbstractHashtable::Take(const TValue& key, TEntry& taken) {
  int32_t node = Find(key, Hash(key));
  if (node < 0) return false;
  TNode& n = nodes_[static_cast<size_t>(node)];
  int b = BucketOf(n.hash);
  TBucket& bucket = buckets_[static_cast<size_t>(b)];
  taken = n.entry;
  Count(n.entry.key, bucket.kinds, -1);
  Unlink(node);
  int32_t slot = n.slot;
  bucket.slots[static_cast<size_t>(slot)] = -1;
  --bucket.live;
  --size_;
  freeNodes_.push_back(node);
  Counters().elementCellsAllocated -= kCellsPerEntry;
  // Entries behind the removed one move up a place: the cursor's index now
  // names the entry that followed the one it named.
  if (b == cursorBucket_ && cursorSlot_ >= 0 && slot <= cursorSlot_) {
    cursorSlot_ = NextLive(b, cursorSlot_ + 1);
  }
  if (static_cast<int32_t>(bucket.slots.size()) - bucket.live > bucket.live + 8) Compact(b);
  return true;
}

void TAbstractHashtable::Compact(int b) {
  TBucket& bucket = buckets_[static_cast<size_t>(b)];
  size_t to = 0;
  for (int32_t node : bucket.slots) {
    if (node < 0) continue;
    nodes_[static_cast<size_t>(node)].slot = static_cast<int32_t>(to);
    bucket.slots[to++] = node;
  }
  bucket.slots.resize(to);
  if (b == cursorBucket_) cursorSlot_ = -1;
}

int32_t TAbstractHashtable::NextLive(int b, int32_t from) const {
  const std::vector<int32_t>& slots = buckets_[static_cast<size_t>(b)].slots;
  for (auto at = static_cast<size_t>(from); at < slots.size(); ++at) {
    if (slots[at] >= 0) return static_cast<int32_t>(at);
  }
  return -1;
}

int32_t TAbstractHashtable::PositionOfRank(int b, int32_t rank) const {
  const std::vector<int32_t>& slots = buckets_[static_cast<size_t>(b)].slots;
  for (size_t at = 0; at < slots.size(); ++at) {
    if (slots[at] >= 0 && rank-- == 0) return static_cast<int32_t>(at);
  }
  return -1;
}

// On an entry when the bucket is real and the index is within its length;
// the slot is found again when it was lost (a compacted bucket, an entry
// appended behind a cursor that had passed the end).
bool TAbstractHashtable::CursorOnEntry() {
  if (cursorBucket_ >= kBuckets || cursorEntry_ < 0) return false;
  if (cursorEntry_ >= buckets_[static_cast<size_t>(cursorBucket_)].live) return false;
  if (cursorSlot_ < 0) cursorSlot_ = PositionOfRank(cursorBucket_, cursorEntry_);
  return true;
}

void TAbstractHashtable::Advance() {
  while (cursorBucket_ < kBuckets) {
    ++cursorEntry_;
    const TBucket& bucket = buckets_[static_cast<size_t>(cursorBucket_)];
    if (cursorEntry_ < bucket.live) {
      cursorSlot_ = cursorEntry_ == 0 || cursorSlot_ < 0
                        ? PositionOfRank(cursorBucket_, cursorEntry_)
                        : NextLive(cursorBucket_, cursorSlot_ + 1);
      return;
    }
    cursorEntry_ = -1;
    cursorSlot_ = -1;
    ++cursorBucket_;
  }
}

void TAbstractHashtable::SettleCursor() {
  if (cursorBucket_ >= kBuckets) return;
  if (!CursorOnEntry()) Advance();
}

void TAbstractHashtable::StartFind() {
  cursorBucket_ = 0;
  cursorEntry_ = -1;
  cursorSlot_ = -1;
  Advance();
}

bool TAbstractHashtable::HasNext() {
  SettleCursor();
  return cursorBucket_ < kBuckets;
}

const TValue* TAbstractHashtable::NextKey() {
  SettleCursor();
  if (cursorBucket_ >= kBuckets) return nullptr;
  int32_t node =
      buckets_[static_cast<size_t>(cursorBucket_)].slots[static_cast<size_t>(cursorSlot_)];
  // Advancing never touches the entries, so the key stays where it is.
  Advance();
  return &nodes_[static_cast<size_t>(node)].entry.key;
}

void TAbstractHashtable::Clear() {
  std::exception_ptr first;
  std::array<TBucket, kBuckets> buckets;
  buckets.swap(buckets_);
  std::vector<TNode> nodes;
  nodes.swap(nodes_);
  Counters().elementCellsAllocated -= kCellsPerEntry * size_;
  size_ = 0;
  freeNodes_.clear();
  index_.clear();
  indexUsed_ = 0;
  nextOrder_ = 0;
  cursorBucket_ = 0;
  cursorEntry_ = -1;
  cursorSlot_ = -1;
  for (const TBucket& b : buckets) {
    for (int32_t node : b.slots) {
      if (node < 0) continue;
      ReleaseKeepingError(nodes[static_cast<size_t>(node)].entry.key, first);
      ReleaseKeepingError(nodes[static_cast<size_t>(node)].entry.value, first);
    }
  }
  if (first) std::rethrow_exception(first);
}

uint32_t THashtable::TextHash(std::string_view text) {
  constexpr uint32_t kByteFactor = 70009u * 48828125u;  // wraps, as every step does
  uint32_t h = 0;
  for (unsigned char b : text) h = (h + b * kByteFactor) & kHashMask;
  return h;
}

uint32_t THashtable::TextIndexHash(std::string_view text) {
  uint32_t h = 2166136261u;  // FNV-1a: every byte in its place
  for (unsigned char b : text) h = (h ^ b) * 16777619u;
  return h == kNoHash ? 0 : h;
}

uint32_t THashtable::IndexHash(const TValue& key, uint32_t hash) const {
  TfObject* s = StringKey(key);
  return s ? TextIndexHash(StringObjectText(s)) : hash;
}

uint32_t THashtable::Hash(const TValue& key) const {
  TfObject* s = StringKey(key);
  if (!s) return TLightHashtable::IdentityHash(key);
  return TextHash(StringObjectText(s));
}

// Who can be Equal to a key (CompareValues(entry key, key) = 0): to a string,
// strings of its text, which hash alike. To an integer, the same integer, the
// float of the same value and a string of its decimal text. To an object, the
// same object and a string of its text. To a native value, an error value or
// a reference, only a string of its text. Null and floats walk their bucket.
int THashtable::CandidateHashes(const TValue& key, uint32_t hash, const TBucketKinds& kinds,
                                uint32_t* hashes) const {
  int n = 0;
  switch (key.tag) {
    case tvInt: {
      hashes[n++] = hash;
      if (kinds.floats > 0) {
        auto f = static_cast<float>(key.AsInt());
        if (static_cast<double>(f) == static_cast<double>(key.AsInt())) {
          hashes[n++] = TLightHashtable::IdentityHash(FloatValue(f));
          if (f == 0.0f) hashes[n++] = TLightHashtable::IdentityHash(FloatValue(-0.0f));
        }
      }
      break;
    }
    case tvObject:
      if (TfObject* s = StringKey(key)) {
        hashes[0] = TextIndexHash(StringObjectText(s));
        return 1;
      }
      hashes[n++] = hash;
      break;
    case tvNative:
    case tvError:
    case tvRef:
      break;
    default:
      return -1;
  }
  if (kinds.strings > 0) hashes[n++] = TextIndexHash(ValueToText(key));
  return n;
}

bool THashtable::CandidateEqual(const TValue& a, const TValue& b) const {
  TfObject* probe = StringKey(b);
  TfObject* entry = StringKey(a);
  if (probe) return entry && StringObjectText(entry) == StringObjectText(probe);
  if (a.tag == tvInt && b.tag == tvInt) return a.payload == b.payload;
  return Equal(a, b);
}

// The same answers as Equal (CompareValues = 0) entry by entry, with the
// probe's text taken once and the string class's body slot looked up once: a
// string entry equals any probe of the same text; any other entry against a
// string probe is never equal.
int32_t THashtable::WalkBucket(const std::vector<int32_t>& slots, const TValue& key) const {
  TfObject* probeString = StringKey(key);
  std::optional<std::string> probeText;
  if (probeString) probeText.emplace(StringObjectText(probeString));
  int32_t bodySlot = -2;  // not looked up yet
  for (int32_t node : slots) {
    if (node < 0) continue;
    const TValue& k = NodeKey(node);
    if (TfObject* s = StringKey(k)) {
      if (!probeText) probeText.emplace(ValueToText(key));
      if (bodySlot == -2) {
        uint32_t cacheWord = 0;
        bodySlot = StringClass()->LookupField(sym::kBody, cacheWord);
      }
      if (StringText(s, bodySlot) == std::string_view(*probeText)) return node;
    } else if (probeString) {
      continue;
    } else if (k.tag == tvInt && key.tag == tvInt) {
      // Two integers differ by a non-zero whole number, which no rounding
      // makes 0.
      if (k.payload == key.payload) return node;
    } else if (CompareValues(k, key) == 0.0f) {
      return node;
    }
  }
  return -1;
}

TAbstractHashtable* HashtableOf(const TValue& v) {
  if (v.tag != tvNative) return nullptr;
  return static_cast<TAbstractHashtable*>(LookupHost(v.payload, THostKind::kHashTable));
}

}  // namespace lumov

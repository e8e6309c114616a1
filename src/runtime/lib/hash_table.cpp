#include "runtime/lib/hash_table.h"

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

}  // namespace

TAbstractHashtable::TAbstractHashtable() : THostObject(THostKind::kHashTable) {}

TAbstractHashtable::~TAbstractHashtable() {
  for (const TBucket& b : buckets_) {
    Counters().elementCellsAllocated -= kCellsPerEntry * static_cast<int32_t>(b.size());
  }
}

int TAbstractHashtable::FindIn(const TBucket& bucket, const TValue& key) const {
  for (size_t i = 0; i < bucket.size(); ++i) {
    if (Equal(bucket[i].key, key)) return static_cast<int>(i);
  }
  return -1;
}

int TAbstractHashtable::Find(const TValue& key, int& bucket) const {
  bucket = BucketOf(Hash(key));
  return FindIn(buckets_[static_cast<size_t>(bucket)], key);
}

const TValue* TAbstractHashtable::Get(const TValue& key) const {
  int b;
  int e = Find(key, b);
  return e < 0 ? nullptr : &buckets_[static_cast<size_t>(b)][static_cast<size_t>(e)].value;
}

void TAbstractHashtable::Put(const TValue& key, const TValue& value) {
  int b;
  int e = Find(key, b);
  TBucket& bucket = buckets_[static_cast<size_t>(b)];
  if (e < 0) {
    bucket.push_back(TEntry{NullValue(), NullValue()});
    Counters().elementCellsAllocated += kCellsPerEntry;
    e = static_cast<int>(bucket.size()) - 1;
  }
  TEntry& entry = bucket[static_cast<size_t>(e)];
  AssignValue(entry.key, &key);
  AssignValue(entry.value, &value);
}

bool TAbstractHashtable::Take(const TValue& key, TEntry& taken) {
  int b;
  int e = Find(key, b);
  if (e < 0) return false;
  TBucket& bucket = buckets_[static_cast<size_t>(b)];
  taken = bucket[static_cast<size_t>(e)];
  bucket.erase(bucket.begin() + e);
  Counters().elementCellsAllocated -= kCellsPerEntry;
  return true;
}

int32_t TAbstractHashtable::Size() const {
  size_t n = 0;
  for (const TBucket& b : buckets_) n += b.size();
  return static_cast<int32_t>(n);
}

void TAbstractHashtable::Advance() {
  while (cursorBucket_ < kBuckets) {
    ++cursorEntry_;
    if (cursorEntry_ < static_cast<int>(buckets_[static_cast<size_t>(cursorBucket_)].size()))
      return;
    cursorEntry_ = -1;
    ++cursorBucket_;
  }
}

void TAbstractHashtable::SettleCursor() {
  if (cursorBucket_ >= kBuckets) return;
  int length = static_cast<int>(buckets_[static_cast<size_t>(cursorBucket_)].size());
  if (cursorEntry_ < 0 || cursorEntry_ >= length) Advance();
}

void TAbstractHashtable::StartFind() {
  cursorBucket_ = 0;
  cursorEntry_ = -1;
  Advance();
}

bool TAbstractHashtable::HasNext() {
  SettleCursor();
  return cursorBucket_ < kBuckets;
}

const TValue* TAbstractHashtable::NextKey() {
  SettleCursor();
  if (cursorBucket_ >= kBuckets) return nullptr;
  const TValue* key =
      &buckets_[static_cast<size_t>(cursorBucket_)][static_cast<size_t>(cursorEntry_)].key;
  // Advancing never touches the entries, so the key stays where it is.
  Advance();
  return key;
}

void TAbstractHashtable::Clear() {
  std::exception_ptr first;
  for (TBucket& b : buckets_) {
    TBucket entries;
    entries.swap(b);
    Counters().elementCellsAllocated -= kCellsPerEntry * static_cast<int32_t>(entries.size());
    for (const TEntry& e : entries) {
      ReleaseKeepingError(e.key, first);
      ReleaseKeepingError(e.value, first);
    }
  }
  cursorBucket_ = 0;
  cursorEntry_ = -1;
  if (first) std::rethrow_exception(first);
}

int TLightHashtable::FindIn(const TBucket& bucket, const TValue& key) const {
  const TEntry* entries = bucket.data();
  for (size_t i = 0, n = bucket.size(); i < n; ++i) {
    if (entries[i].key.payload == key.payload && entries[i].key.tag == key.tag) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

uint32_t THashtable::Hash(const TValue& key) const {
  TfObject* s = StringKey(key);
  if (!s) return TLightHashtable::IdentityHash(key);
  constexpr uint32_t kByteFactor = 70009u * 48828125u;  // wraps, as every step does
  uint32_t h = 0;
  for (unsigned char b : StringObjectText(s)) h = (h + b * kByteFactor) & kHashMask;
  return h;
}

// The same answers as Equal (CompareValues = 0) entry by entry, with the
// probe's text taken once and the string class's body slot looked up once: a
// string entry equals any probe of the same text; any other entry against a
// string probe is never equal.
int THashtable::FindIn(const TBucket& bucket, const TValue& key) const {
  TfObject* probeString = StringKey(key);
  std::optional<std::string> probeText;
  if (probeString) probeText.emplace(StringObjectText(probeString));
  int32_t bodySlot = -2;  // not looked up yet
  for (size_t i = 0; i < bucket.size(); ++i) {
    const TValue& k = bucket[i].key;
    if (TfObject* s = StringKey(k)) {
      if (!probeText) probeText.emplace(ValueToText(key));
      if (bodySlot == -2) {
        uint32_t cacheWord = 0;
        bodySlot = StringClass()->LookupField(sym::kBody, cacheWord);
      }
      if (StringText(s, bodySlot) == std::string_view(*probeText)) return static_cast<int>(i);
    } else if (probeString) {
      continue;
    } else if (k.tag == tvInt && key.tag == tvInt) {
      // Two integers differ by a non-zero whole number, which no rounding
      // makes 0.
      if (k.payload == key.payload) return static_cast<int>(i);
    } else if (CompareValues(k, key) == 0.0f) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TAbstractHashtable* HashtableOf(const TValue& v) {
  if (v.tag != tvNative) return nullptr;
  return static_cast<TAbstractHashtable*>(LookupHost(v.payload, THostKind::kHashTable));
}

}  // namespace lumov

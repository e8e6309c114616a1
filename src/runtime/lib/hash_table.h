// Host hash tables behind the script classes HashTable and LightHashTable:
// 32 buckets of entries in insertion order, each entry a (key, value) pair of
// cells holding counted references. The two kinds differ only in how keys are
// hashed and compared:
//   TLightHashtable  identity: same tag and same 32-bit payload.
//   THashtable       CompareValues(entry key, key) = 0; string objects hash by
//                    their text, so two strings with one text are one key.
// Both hash other values by tag and payload, so the integer 1 and the float
// 1.0, which compare equal, usually land in different buckets and are then two
// keys of a THashtable.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/value.h"

namespace lumov {

class TAbstractHashtable : public THostObject {
 public:
  static constexpr int kBuckets = 32;
  static constexpr uint32_t kHashMask = 0x3FFFFFFF;  // hashes are 30-bit

  struct TEntry {
    TValue key;
    TValue value;
  };
  using TBucket = std::vector<TEntry>;

  TAbstractHashtable();
  // Frees the entries without releasing what they hold (Clear releases).
  ~TAbstractHashtable() override;

  virtual uint32_t Hash(const TValue& key) const = 0;
  virtual bool Equal(const TValue& entryKey, const TValue& key) const = 0;

  static int BucketOf(uint32_t hash) { return static_cast<int>(hash >> 25); }

  // The value stored under key, or nullptr.
  const TValue* Get(const TValue& key) const;
  // Stores counted copies of key and value; an existing entry takes the new
  // key too.
  void Put(const TValue& key, const TValue& value);
  // Takes the entry of key out of the table: answers true and moves it (with
  // the counts of both cells) into taken. False when the key is missing.
  bool Take(const TValue& key, TEntry& taken);
  int32_t Size() const;

  // The iteration cursor (bucket, entry). StartFind rests it on the first
  // entry; NextKey answers the key under it (nullptr at the end) and moves on.
  // Entries may be added and removed meanwhile: the cursor is not adjusted, so
  // removing the key just answered skips the entry that followed it in the
  // same bucket; a cursor left past the end of its bucket moves on to the next
  // bucket's entries.
  void StartFind();
  bool HasNext();
  const TValue* NextKey();

  // Releases every cell and frees every entry. Every cell is released even
  // when a release raises; the first error is raised afterwards.
  void Clear();

  // Calls mark on every key and value (the collector's walk).
  template <class F>
  void ForEachCell(F&& mark) const {
    for (const auto& bucket : buckets_) {
      for (const TEntry& e : bucket) {
        mark(e.key);
        mark(e.value);
      }
    }
  }

 protected:
  // The index of the first entry of the bucket whose key is Equal to key, -1
  // when none. Overridden where a faster walk gives the same answer.
  virtual int FindIn(const TBucket& bucket, const TValue& key) const;

 private:
  // Find: the bucket of key and the entry index in it, -1 when missing.
  int Find(const TValue& key, int& bucket) const;
  void Advance();
  void SettleCursor();

  std::array<TBucket, kBuckets> buckets_;
  int cursorBucket_ = 0;
  int cursorEntry_ = -1;
};

class TLightHashtable : public TAbstractHashtable {
 public:
  const char* TypeName() const override { return "TLightHashtable"; }
  uint32_t Hash(const TValue& key) const override { return IdentityHash(key); }
  bool Equal(const TValue& a, const TValue& b) const override {
    return a.tag == b.tag && a.payload == b.payload;
  }
  // ((tag * 70009 + payload * 7000009) * 48828125) AND $3FFFFFFF, wrapping.
  static uint32_t IdentityHash(const TValue& key) {
    return ((key.tag * 70009u + key.payload * 7000009u) * 48828125u) & kHashMask;
  }

 private:
  int FindIn(const TBucket& bucket, const TValue& key) const override;
};

class THashtable : public TAbstractHashtable {
 public:
  const char* TypeName() const override { return "THashtable"; }
  uint32_t Hash(const TValue& key) const override;
  bool Equal(const TValue& a, const TValue& b) const override {
    return CompareValues(a, b) == 0.0f;
  }

 private:
  int FindIn(const TBucket& bucket, const TValue& key) const override;
};

// The table behind a native value, or nullptr when it names no live table.
TAbstractHashtable* HashtableOf(const TValue& v);

}  // namespace lumov

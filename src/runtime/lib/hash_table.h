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
//
// Beside the buckets an index maps an index hash to the entries that have
// it, in insertion order, so that a key is found without walking its bucket:
// the kind names the few index hashes an entry equal to the key can have
// (for a THashtable the integer 5 may meet the float 5.0 and the string "5"
// when they share its bucket), and the first equal entry of its bucket in
// those chains is the answer. The index hash is the table's hash, except for
// a string in a THashtable: the table's hash adds the bytes in any order
// ("k12" and "k21" have one hash), so the index mixes the bytes in order. Keys whose equals cannot
// be named so (null, floats in a THashtable) walk their bucket as before. Removed entries leave a
// hole in their bucket until holes outnumber entries.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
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
  int32_t Size() const { return size_; }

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

  // Calls mark on every key and value (the collector's walk), in bucket order.
  template <class F>
  void ForEachCell(F&& mark) const {
    for (const TBucket& bucket : buckets_) {
      for (int32_t node : bucket.slots) {
        if (node < 0) continue;
        mark(nodes_[static_cast<size_t>(node)].entry.key);
        mark(nodes_[static_cast<size_t>(node)].entry.value);
      }
    }
  }

 protected:
  // What a bucket holds, for a kind that must know whether its index decides.
  struct TBucketKinds {
    int32_t strings = 0;
    int32_t floats = 0;
  };
  static constexpr int kMostCandidates = 4;
  static constexpr uint32_t kNoHash = 0xFFFFFFFF;  // no index hash is this
  // The index hash of a key whose hash is hash.
  virtual uint32_t IndexHash(const TValue& key, uint32_t hash) const = 0;
  // The index hashes that every entry Equal to key has one of, written into
  // hashes; answers their number, or -1 when the bucket must be walked.
  virtual int CandidateHashes(const TValue& key, uint32_t hash, const TBucketKinds& kinds,
                              uint32_t* hashes) const = 0;
  // Equal, for an entry of one of the candidate hashes.
  virtual bool CandidateEqual(const TValue& entryKey, const TValue& key) const = 0;
  // The first entry of the bucket (the node ids of its slots, -1 for a hole)
  // whose key is Equal to key, -1 when none.
  virtual int32_t WalkBucket(const std::vector<int32_t>& slots, const TValue& key) const;
  const TValue& NodeKey(int32_t node) const { return nodes_[static_cast<size_t>(node)].entry.key; }

 private:
  struct TNode {
    TEntry entry;
    uint32_t hash;       // the table's hash: it names the bucket
    uint32_t indexHash;  // the chain of the index it is in
    uint64_t order;      // insertion order: chains keep it
    int32_t slot;        // position in its bucket's slots
    int32_t nextSame;    // the next node of the same hash in bucket order, -1 none
    int32_t prevSame;
  };
  struct TBucket {
    std::vector<int32_t> slots;  // node ids in insertion order; -1 a hole
    int32_t live = 0;
    TBucketKinds kinds;
  };
  struct TChain {
    uint32_t hash;  // kNoHash: an empty place of the index
    int32_t head;   // -1: no entry has this hash now
    int32_t tail;
  };

  int32_t Find(const TValue& key, uint32_t hash) const;
  TChain* ChainOf(uint32_t hash);
  const TChain* ChainOf(uint32_t hash) const;
  void GrowIndex();
  void Link(int32_t node);
  void LinkInOrder(int32_t node);  // into its chain at its place in bucket order
  void Unlink(int32_t node);
  void Count(const TValue& key, TBucketKinds& kinds, int32_t delta) const;
  void Compact(int bucket);
  // The position of live entry number e of the cursor's bucket (-1 none).
  int32_t PositionOfRank(int bucket, int32_t rank) const;
  int32_t NextLive(int bucket, int32_t from) const;
  bool CursorOnEntry();
  void Advance();
  void SettleCursor();

  std::array<TBucket, kBuckets> buckets_;
  std::vector<TNode> nodes_;
  std::vector<int32_t> freeNodes_;
  std::vector<TChain> index_;
  size_t indexUsed_ = 0;  // places of the index that hold a hash
  uint64_t nextOrder_ = 0;
  int32_t size_ = 0;
  int cursorBucket_ = 0;
  int cursorEntry_ = -1;
  int32_t cursorSlot_ = -1;  // slot of the cursor's entry when known, else -1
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
  uint32_t IndexHash(const TValue&, uint32_t hash) const override { return hash; }
  int CandidateHashes(const TValue&, uint32_t hash, const TBucketKinds&,
                      uint32_t* hashes) const override {
    hashes[0] = hash;
    return 1;
  }
  bool CandidateEqual(const TValue& a, const TValue& b) const override { return Equal(a, b); }
};

class THashtable : public TAbstractHashtable {
 public:
  const char* TypeName() const override { return "THashtable"; }
  uint32_t Hash(const TValue& key) const override;
  bool Equal(const TValue& a, const TValue& b) const override {
    return CompareValues(a, b) == 0.0f;
  }

 private:
  uint32_t IndexHash(const TValue& key, uint32_t hash) const override;
  int CandidateHashes(const TValue& key, uint32_t hash, const TBucketKinds& kinds,
                      uint32_t* hashes) const override;
  bool CandidateEqual(const TValue& a, const TValue& b) const override;
  static uint32_t TextHash(std::string_view text);
  static uint32_t TextIndexHash(std::string_view text);
  int32_t WalkBucket(const std::vector<int32_t>& slots, const TValue& key) const override;
};

// The table behind a native value, or nullptr when it names no live table.
TAbstractHashtable* HashtableOf(const TValue& v);

}  // namespace lumov

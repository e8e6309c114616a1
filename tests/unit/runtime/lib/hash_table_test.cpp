/*
 * Runs every test against two kinds of hash table: one that compares keys by value, and a light
 * one that compares them by identity. All operations go through the natives on the handle in
 * table_, and the answers are checked against fixed values or against a simple model built from
 * the table's own Hash and Equal. Much of the behaviour follows from buckets: keys can meet only
 * inside one bucket, and iteration walks the buckets in order with a cursor kept in the table. The
 * table counts the objects it holds, so the fixture destroys it before the classes and strings it
 * may refer to.
 */
#include "runtime/lib/hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/lib/hash_natives.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/runtime_error.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// Both names are compared, because _n_init exists once for each kind of table.
TNativeRoutine Native(const char* cls, const char* name) {
  for (const auto& e : HashTableNatives()) {
    if (std::strcmp(e.className, cls) == 0 && std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << cls << "." << name;
  return nullptr;
}

const TValue kReceiver = IntValue(777);  // what a native that writes nothing answers

// The bucket a key of a table of either kind lands in when it is no string.
int BucketOf(const TValue& v) {
  return TAbstractHashtable::BucketOf(TLightHashtable::IdentityHash(v));
}

// Integer keys 0, 1, 2 ... that share one bucket, in increasing order.
std::vector<int32_t> KeysInOneBucket(size_t n) {
  std::vector<int32_t> keys;
  // The bucket of 0 is the target, so 0 itself is the first key of the result.
  int bucket = BucketOf(IntValue(0));
  for (int32_t i = 0; keys.size() < n; ++i) {
    if (BucketOf(IntValue(i)) == bucket) keys.push_back(i);
  }
  return keys;
}

class HashTables : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter is true for the light kind; tests branch on it where the two kinds answer
  // differently.
  bool Light() const { return GetParam(); }

  void SetUp() override {
    TNativeInvocation init(kReceiver, {});
    table_ = init.Call(Native(Light() ? "LightHashTable" : "HashTable", "_n_init"));
    // The answer must resolve to a live table, or every later call would fail for the wrong
    // reason.
    ASSERT_NE(HashtableOf(table_), nullptr);
  }
  // Runs before the fixture's members are destroyed, so the objects the table releases still have
  // their classes.
  void TearDown() override { Call("_n_destroy", {table_}); }

  // Calls an AbstractHashTable native; answers its result uncounted (objects
  // in it stay alive through the test's own references).
  TValue Call(const char* name, std::initializer_list<TValue> args) {
    TNativeInvocation call(kReceiver, args);
    // The invocation ends here and drops its count on the answer; what is returned is a plain copy
    // of the value.
    return call.Call(Native("AbstractHashTable", name));
  }
  TValue Get(const TValue& key) { return Call("_n_get", {table_, key}); }
  void Put(const TValue& key, const TValue& value) { Call("_n_put", {table_, key, value}); }
  int32_t Size() { return Call("_n_size", {table_}).AsInt(); }

  // Every key met by an iteration from the start, as texts.
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    // The cursor belongs to the table, so this restarts an iteration already under way.
    Call("_n_startFind", {table_});
    // The end has to be asked with _n_hasNext: null is a valid key, and _n_nextKey also answers
    // null when nothing is left.
    while (Call("_n_hasNext", {table_}).AsInt() == 1)
      keys.push_back(ValueToText(Call("_n_nextKey", {table_})));
    return keys;
  }

  // Makes a new string object on every call, even for a text used before. The tests depend on this
  // to get equal texts with different identities.
  TValue Str(const char* text) {
    TValue v{};
    MakeStringValue(text, v);
    // Allocated one by one, so that a cell holding a count keeps its address when the vector
    // grows.
    held_.emplace_back(std::make_unique<TValue>());
    AssignValue(*held_.back(), &v);  // the test holds one count
    return v;
  }

  void ReleaseHeld() {
    for (auto& v : held_) SetNull(*v);
    held_.clear();
  }
  // By now TearDown has destroyed the table, so these are the last counts. They are dropped while
  // strings_ and things_ still exist.
  ~HashTables() override { ReleaseHeld(); }

  TStringClassScope strings_;
  TTestClass things_{"Thing", {"f"}};  // outlives the table, which holds its objects
  std::vector<std::unique_ptr<TValue>> held_;
  TValue table_{};
};

INSTANTIATE_TEST_SUITE_P(BothKinds, HashTables, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Light" : "ByValue"; });

TEST_P(HashTables, PutGetReplaceAndRemove) {
  // A missing key answers null and is no error. A stored null value looks the same.
  EXPECT_EQ(Get(IntValue(1)).tag, tvNull);
  Put(IntValue(1), IntValue(10));
  Put(IntValue(2), FloatValue(2.5f));
  // Null is a key like any other and counts towards the size.
  Put(NullValue(), IntValue(30));
  EXPECT_EQ(Size(), 3);
  EXPECT_EQ(ValueToText(Get(IntValue(2))), "2.5");
  EXPECT_EQ(ValueToText(Get(NullValue())), "30");

  Put(IntValue(1), IntValue(11));  // replaces; the size stays
  EXPECT_EQ(Size(), 3);
  EXPECT_EQ(ValueToText(Get(IntValue(1))), "11");

  EXPECT_EQ(Call("_n_remove", {table_, IntValue(99)}).tag, tvNull);  // missing: nothing changes
  EXPECT_EQ(Size(), 3);
  // Removing answers the value that was stored, here the 11 of the replacement and not the first
  // 10.
  TValue removed = Call("_n_remove", {table_, IntValue(1)});
  EXPECT_EQ(removed.tag, tvInt);
  EXPECT_EQ(removed.AsInt(), 11);
  EXPECT_EQ(Size(), 2);
  EXPECT_EQ(Get(IntValue(1)).tag, tvNull);
}

TEST_P(HashTables, StringKeysAreOneKeyByTextOnlyInAHashTable) {
  TValue a = Str("key"), b = Str("key");
  // Guards the test itself: with one shared string object both kinds would agree and nothing would
  // be shown.
  ASSERT_NE(a.payload, b.payload);
  Put(a, IntValue(1));
  Put(b, IntValue(2));
  if (Light()) {
    EXPECT_EQ(Size(), 2);
    EXPECT_EQ(ValueToText(Get(a)), "1");
    // A third object with the same text is an unknown key for the light table.
    EXPECT_EQ(Get(Str("key")).tag, tvNull);
  } else {
    EXPECT_EQ(Size(), 1);
    EXPECT_EQ(ValueToText(Get(a)), "2");
    EXPECT_EQ(ValueToText(Get(Str("key"))), "2");
    // The entry took the newer key object.
    Call("_n_startFind", {table_});
    // Comparing payloads tells a and b apart, which their equal texts could not.
    EXPECT_EQ(Call("_n_nextKey", {table_}).payload, b.payload);
  }
}

TEST_P(HashTables, OneAndOnePointZeroMeetOnlyWhenTheyShareABucket) {
  // 1 and 1.0 compare equal, but hash by tag and payload.
  ASSERT_NE(BucketOf(IntValue(1)), BucketOf(FloatValue(1.0f)));
  Put(IntValue(1), IntValue(100));
  // The value table would call the keys equal, but it searches just the bucket of the float and
  // never meets the integer there.
  EXPECT_EQ(Get(FloatValue(1.0f)).tag, tvNull);
  Put(FloatValue(1.0f), IntValue(200));
  EXPECT_EQ(Size(), 2);

  // A whole number whose integer and float land in one bucket: a HashTable
  // finds one through the other, a LightHashTable does not.
  int32_t n = 2;
  while (BucketOf(IntValue(n)) != BucketOf(FloatValue(static_cast<float>(n)))) ++n;
  // Both forms of n now lead to the same bucket, so the key comparison alone decides whether the
  // entry is found.
  Put(IntValue(n), IntValue(300));
  TValue viaFloat = Get(FloatValue(static_cast<float>(n)));
  if (Light()) {
    EXPECT_EQ(viaFloat.tag, tvNull);
  } else {
    EXPECT_EQ(ValueToText(viaFloat), "300");
  }
  // A string with the text of a number is hashed by its text: another key.
  Put(IntValue(5), IntValue(1));
  EXPECT_EQ(Get(Str("5")).tag, tvNull);
}

// Fills the table and the model with the same 203 keys: three special ones and five for each
// number from 0 to 39. The numbers bring an integer, a float, a float with a half, and two string
// objects of one text.
TEST_P(HashTables, LookupsAgreeWithTheKeyComparisonOnMixedKeys) {
  // A model of the table built from the kind's own Hash and Equal: per bucket
  // a list of entries, a put replacing the first Equal entry.
  THashtable byValue;
  TLightHashtable light;
  // The object is used for its Hash and Equal and stays empty; the table under test is table_.
  const TAbstractHashtable& kind =
      Light() ? static_cast<const TAbstractHashtable&>(light) : byValue;
  std::vector<TValue> keys = {NullValue(), ErrorValue(0), NativeValue(12345)};
  for (int32_t i = 0; i < 40; ++i) {
    keys.push_back(IntValue(i));
    keys.push_back(FloatValue(static_cast<float>(i)));
    keys.push_back(FloatValue(i + 0.5f));
    keys.push_back(Str(std::to_string(i).c_str()));
    keys.push_back(Str(std::to_string(i).c_str()));
  }
  std::vector<std::vector<std::pair<TValue, int32_t>>> model(TAbstractHashtable::kBuckets);
  auto find = [&](const TValue& key) -> std::pair<TValue, int32_t>* {
    // The search is limited to the key's own bucket. A search through all entries would find equal
    // keys that the real table never compares.
    for (auto& e : model[static_cast<size_t>(TAbstractHashtable::BucketOf(kind.Hash(key)))]) {
      if (kind.Equal(e.first, key)) return &e;
    }
    return nullptr;
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    // The value is the index of the key, so a wrong answer tells which put it came from.
    Put(keys[i], IntValue(static_cast<int32_t>(i)));
    if (auto* e = find(keys[i])) {
      *e = {keys[i], static_cast<int32_t>(i)};
    } else {
      model[static_cast<size_t>(TAbstractHashtable::BucketOf(kind.Hash(keys[i])))].push_back(
          {keys[i], static_cast<int32_t>(i)});
    }
  }
  size_t entries = 0;
  for (const auto& b : model) entries += b.size();
  EXPECT_EQ(Size(), static_cast<int32_t>(entries));
  // A probe need not find the entry its own put made. If a later key is equal and shares the
  // bucket, the later index is expected; a key unequal even to itself expects null.
  for (const TValue& probe : keys) {
    auto* e = find(probe);
    TValue got = Get(probe);
    if (e) {
      EXPECT_EQ(got.tag, tvInt) << ValueToText(probe);
      EXPECT_EQ(got.AsInt(), e->second) << ValueToText(probe);
    } else {
      EXPECT_EQ(got.tag, tvNull) << ValueToText(probe);
    }
  }
}

// The table as a list of entries per bucket with an index cursor, written
// from the kind's own Hash and Equal: what every operation must answer.
struct TModelTable {
  // Supplies the hashing and the comparison of the kind under test. The model takes no counts on
  // keys, so the test has to keep their objects alive.
  const TAbstractHashtable& kind;
  std::vector<std::vector<std::pair<TValue, int32_t>>> buckets =
      std::vector<std::vector<std::pair<TValue, int32_t>>>(TAbstractHashtable::kBuckets);
  // The cursor rests on the entry to be answered next. Entry -1 means before the first entry of
  // the bucket, which is also a valid start without StartFind.
  int cursorBucket = 0, cursorEntry = -1;

  std::vector<std::pair<TValue, int32_t>>& BucketOf(const TValue& key) {
    return buckets[static_cast<size_t>(TAbstractHashtable::BucketOf(kind.Hash(key)))];
  }
  int Find(const TValue& key) {
    auto& b = BucketOf(key);
    for (size_t i = 0; i < b.size(); ++i) {
      if (kind.Equal(b[i].first, key)) return static_cast<int>(i);
    }
    return -1;
  }
  void Put(const TValue& key, int32_t value) {
    int e = Find(key);
    if (e < 0) {
      BucketOf(key).push_back({key, value});
    } else {
      // The key is replaced along with the value, and the entry keeps its place, so the iteration
      // order does not change.
      BucketOf(key)[static_cast<size_t>(e)] = {key, value};
    }
  }
  bool Remove(const TValue& key) {
    int e = Find(key);
    if (e < 0) return false;
    // Later entries move down by one and the cursor is not adjusted. With a, b, c in a bucket and
    // a just answered, the cursor is at index 1; removing a puts c there, and b is skipped.
    BucketOf(key).erase(BucketOf(key).begin() + e);
    return true;
  }
  // False before the first step, at the end of the table, and after a removal that left the cursor
  // past the end of its bucket.
  bool OnEntry() const {
    return cursorBucket < TAbstractHashtable::kBuckets && cursorEntry >= 0 &&
           cursorEntry < static_cast<int>(buckets[static_cast<size_t>(cursorBucket)].size());
  }
  void Advance() {
    while (cursorBucket < TAbstractHashtable::kBuckets) {
      // Increments first, so from -1 it lands on entry 0. An exhausted bucket sets the index back
      // to -1 before moving on, and after the last bucket cursorBucket stays at kBuckets.
      if (++cursorEntry < static_cast<int>(buckets[static_cast<size_t>(cursorBucket)].size()))
        return;
      cursorEntry = -1;
      ++cursorBucket;
    }
  }
  void StartFind() {
    cursorBucket = 0;
    cursorEntry = -1;
    Advance();
  }
  // Answers a pointer into the bucket, valid until that bucket is changed. At the end it answers
  // null, and the cursor stays there until StartFind.
  const TValue* NextKey() {
    // A removal may have left the cursor past its bucket's end, so it is first moved to an
    // existing entry.
    if (!OnEntry()) Advance();
    if (cursorBucket >= TAbstractHashtable::kBuckets) return nullptr;
    const TValue* key =
        &buckets[static_cast<size_t>(cursorBucket)][static_cast<size_t>(cursorEntry)].first;
    // The cursor moves on before the key is handed out. That is why removing the key just answered
    // affects the entry after it.
    Advance();
    return key;
  }
  int32_t Size() const {
    size_t n = 0;
    for (const auto& b : buckets) n += b.size();
    return static_cast<int32_t>(n);
  }
};

// Runs 30000 pseudo-random steps on the table and the model side by side and compares them after
// each one, so that rare orders of puts, removals and iteration are covered.
TEST_P(HashTables, AnyMixOfPutsRemovesAndIterationsAnswersAsTheBucketListsDo) {
  THashtable byValue;
  TLightHashtable light;
  TModelTable model{Light() ? static_cast<const TAbstractHashtable&>(light) : byValue};
  // Keys that meet across kinds: numbers, their floats, their texts (two
  // string objects per text), null, an error value and objects.
  std::vector<TValue> keys = {NullValue(), ErrorValue(0), UndefinedValue(3)};
  for (int32_t i = 0; i < 300; ++i) {
    // The factor 37 spreads the integers; every tenth one also comes as a float and as text,
    // further down.
    keys.push_back(IntValue(i * 37));
    keys.push_back(Str(("k" + std::to_string(i)).c_str()));
    if (i % 10 == 0) {
      keys.push_back(FloatValue(static_cast<float>(i * 37)));
      keys.push_back(Str(std::to_string(i * 37).c_str()));
      keys.push_back(Str(("k" + std::to_string(i)).c_str()));
      // The text "null" must stay apart from the null key, and it is a new string object each
      // time.
      keys.push_back(Str("null"));
      TfObject* o = NewInstance(&things_);
      held_.emplace_back(std::make_unique<TValue>());
      // The cell in held_ keeps the object alive after the table drops it, since the key may be
      // put again later.
      SetObject(*held_.back(), o);
      keys.push_back(*held_.back());
    }
  }
  // Numbers whose integer shares a bucket with their float or their text,
  // so that a probe of one kind finds an entry of another.
  int sharingFloat = 0, sharingText = 0;
  // Such numbers are rare, so the loop searches until four of each sort are found. A number may
  // count for both.
  for (int32_t n = 1; sharingFloat < 4 || sharingText < 4; ++n) {
    int bucket = BucketOf(IntValue(n));
    bool withFloat = bucket == BucketOf(FloatValue(static_cast<float>(n)));
    bool withText =
        bucket == TAbstractHashtable::BucketOf(byValue.Hash(Str(std::to_string(n).c_str())));
    if ((withFloat && sharingFloat < 4) || (withText && sharingText < 4)) {
      sharingFloat += withFloat ? 1 : 0;
      sharingText += withText ? 1 : 0;
      keys.push_back(IntValue(n));
      keys.push_back(FloatValue(static_cast<float>(n)));
      keys.push_back(Str(std::to_string(n).c_str()));
    }
  }
  // A fixed seed makes every run take the same steps, so the step number in a failure message can
  // be reproduced.
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The lowest bits of this kind of generator repeat after short periods, so they are shifted
    // out before the remainder is taken.
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 30000; ++step) {
    const TValue& key = keys[next(static_cast<uint32_t>(keys.size()))];
    // Of eight equally likely cases three put, one removes, one looks up, one may restart the
    // iteration and two carry it on.
    switch (next(8)) {
      case 0:
      case 1:
      case 2:
        // The step number as value makes each put distinguishable, so a stale value shows up in a
        // later lookup.
        Put(key, IntValue(step));
        model.Put(key, step);
        break;
      case 3: {
        TValue got = Call("_n_remove", {table_, key});
        bool removed = model.Remove(key);
        // All stored values are integers, so an integer answer means that an entry was removed and
        // null that there was none.
        ASSERT_EQ(got.tag, removed ? tvInt : tvNull) << "step " << step;
        break;
      }
      case 4: {
        TValue got = Get(key);
        int e = model.Find(key);
        ASSERT_EQ(got.tag, e < 0 ? tvNull : tvInt) << "step " << step << " " << ValueToText(key);
        if (e >= 0) {
          ASSERT_EQ(got.AsInt(), model.BucketOf(key)[static_cast<size_t>(e)].second);
        }
        break;
      }
      case 5:
        // Restarts in one of twenty such cases, which leaves time for an iteration to get some way
        // through the table.
        if (next(20) == 0) {
          Call("_n_startFind", {table_});
          model.StartFind();
        }
        break;
      default: {  // the iteration goes on, removing some of what it meets
        // The peek runs on a copy, because NextKey moves the cursor and asking for the end must
        // not.
        TModelTable ahead = model;
        int32_t hasNext = ahead.NextKey() != nullptr ? 1 : 0;
        ASSERT_EQ(Call("_n_hasNext", {table_}).AsInt(), hasNext) << "step " << step;
        TValue got = Call("_n_nextKey", {table_});
        const TValue* expected = model.NextKey();
        ASSERT_EQ(got.tag, expected ? expected->tag : tvNull) << "step " << step;
        if (expected) {
          ASSERT_EQ(got.payload, expected->payload) << "step " << step;
        }
        if (expected && next(3) == 0) {
          // A copy, because expected points into the model's bucket, and Remove erases the entry
          // while still using the key.
          TValue k = *expected;
          Call("_n_remove", {table_, k});
          model.Remove(k);
        }
        break;
      }
    }
    ASSERT_EQ(Size(), model.Size()) << "step " << step;
  }
  // A fresh walk from the start must meet every entry once, wherever the random steps left the
  // cursor.
  EXPECT_EQ(Keys().size(), static_cast<size_t>(model.Size()));
}

TEST_P(HashTables, NativeValuesAreNeverEqualInAHashTable) {
  TValue h = NativeValue(table_.payload);
  Put(h, IntValue(1));
  Put(h, IntValue(2));
  // In the value table a native value is not even equal to itself, so each put adds an entry that
  // no lookup finds. The light table compares identity and keeps one.
  EXPECT_EQ(Size(), Light() ? 1 : 2);
  EXPECT_EQ(Get(h).tag, Light() ? tvInt : tvNull);
}

TEST_P(HashTables, IterationGoesBucketByBucketInInsertionOrder) {
  // An empty table is at its end at once, and asking for a key there is allowed.
  Call("_n_startFind", {table_});
  EXPECT_EQ(Call("_n_hasNext", {table_}).AsInt(), 0);
  EXPECT_EQ(Call("_n_nextKey", {table_}).tag, tvNull);

  std::vector<int32_t> keys;
  // Inserted from 280 down to 0, so insertion order cannot be mistaken for numeric order.
  for (int32_t i = 40; i >= 0; --i) keys.push_back(i * 7);
  for (int32_t k : keys) Put(IntValue(k), NullValue());
  // The sort must be stable: keys of one bucket have to keep their order of insertion.
  std::stable_sort(keys.begin(), keys.end(), [](int32_t a, int32_t b) {
    return BucketOf(IntValue(a)) < BucketOf(IntValue(b));
  });
  std::vector<std::string> expected;
  for (int32_t k : keys) expected.push_back(std::to_string(k));
  EXPECT_EQ(Keys(), expected);
}

TEST_P(HashTables, RemovingTheKeyJustAnsweredSkipsItsFollowerOnly) {
  // Four keys are the fewest that show both cases: a follower skipped inside the bucket, and a
  // cursor left behind its end.
  std::vector<int32_t> same = KeysInOneBucket(4);
  int32_t later = 0;  // a key of a later bucket
  while (BucketOf(IntValue(later)) <= BucketOf(IntValue(same[0]))) ++later;
  for (int32_t k : same) Put(IntValue(k), NullValue());
  Put(IntValue(later), NullValue());

  // Removing same[0] when answered skips same[1]; removing same[2] when
  // answered leaves the cursor past the end of the bucket, and the iteration
  // goes on with the later bucket.
  std::vector<std::string> met;
  Call("_n_startFind", {table_});
  while (Call("_n_hasNext", {table_}).AsInt() == 1) {
    TValue k = Call("_n_nextKey", {table_});
    met.push_back(ValueToText(k));
    // After same[0] goes, the bucket holds same[1] to same[3] and the cursor at index 1 is on
    // same[2]. Once that is answered the cursor is at 2, and removing same[2] leaves two entries,
    // so same[3] is passed over as well.
    if (k.AsInt() == same[0] || k.AsInt() == same[2]) Call("_n_remove", {table_, k});
  }
  std::vector<std::string> expected = {std::to_string(same[0]), std::to_string(same[2]),
                                       std::to_string(later)};
  EXPECT_EQ(met, expected);
  // Five keys went in and two were removed; the skipped ones are still in the table.
  EXPECT_EQ(Size(), 3);
}

TEST_P(HashTables, EntriesAddedToBucketsNotYetPassedAreMet) {
  // Keys of three buckets in increasing order; the last is added while the
  // cursor rests on the second.
  int32_t first = 0, second = 1, late = 2;
  while (BucketOf(IntValue(second)) <= BucketOf(IntValue(first))) ++second;
  // The search starts after second, so the three keys are distinct as well as in rising buckets.
  late = second + 1;
  while (BucketOf(IntValue(late)) <= BucketOf(IntValue(second))) ++late;
  Put(IntValue(first), NullValue());
  Put(IntValue(second), NullValue());
  Call("_n_startFind", {table_});
  EXPECT_EQ(Call("_n_nextKey", {table_}).AsInt(), first);
  // Answering first already moved the cursor to second. The put does not disturb it, and the new
  // bucket is reached when the cursor moves on.
  Put(IntValue(late), NullValue());
  EXPECT_EQ(Call("_n_nextKey", {table_}).AsInt(), second);
  EXPECT_EQ(Call("_n_nextKey", {table_}).AsInt(), late);
  EXPECT_EQ(Call("_n_hasNext", {table_}).AsInt(), 0);
  EXPECT_EQ(Call("_n_nextKey", {table_}).tag, tvNull);
}

// Follows the reference counts through put, replace, get, remove and destroy. The three local
// cells hold one count each, so 1 means that the table has let go.
TEST_P(HashTables, HeldObjectsStayCountedUntilRemovedReplacedOrDestroyed) {
  TValue key{}, value{}, other{};
  SetObject(key, NewInstance(&things_));
  SetObject(value, NewInstance(&things_));
  SetObject(other, NewInstance(&things_));
  auto count = [](const TValue& v) { return ObjectOf(v)->refcount; };
  // The counter is shared by the whole process, so differences from this start are compared.
  int32_t cells = Counters().elementCellsAllocated;

  Put(key, value);
  EXPECT_EQ(count(key), 2);
  EXPECT_EQ(count(value), 2);
  // An entry allocates two cells, one for the key and one for the value.
  EXPECT_EQ(Counters().elementCellsAllocated, cells + 2);
  Put(key, other);  // the old value is released
  EXPECT_EQ(count(value), 1);
  EXPECT_EQ(count(other), 2);
  EXPECT_EQ(Get(key).payload, other.payload);
  EXPECT_EQ(count(other), 2);  // the answer's count went with the call

  EXPECT_EQ(Call("_n_remove", {table_, key}).payload, other.payload);
  EXPECT_EQ(count(key), 1);
  EXPECT_EQ(count(other), 1);
  EXPECT_EQ(Counters().elementCellsAllocated, cells);

  // Destroying a table releases what it still holds.
  TNativeInvocation init(kReceiver, {});
  TValue second = init.Call(Native(Light() ? "LightHashTable" : "HashTable", "_n_init"));
  Call("_n_put", {second, key, value});
  Call("_n_put", {second, IntValue(3), value});
  // One from the local cell and two from the second table, where the same object is the value of
  // two entries.
  EXPECT_EQ(count(value), 3);
  // Taken after the second table was made, so its destruction lowers the number by exactly one.
  int32_t hosts = static_cast<int32_t>(LiveHostObjects());
  Call("_n_destroy", {second});
  EXPECT_EQ(count(key), 1);
  EXPECT_EQ(count(value), 1);
  EXPECT_EQ(static_cast<int32_t>(LiveHostObjects()), hosts - 1);
  EXPECT_EQ(Counters().elementCellsAllocated, cells);

  // Released by hand: plain TValue locals drop no count when they go out of scope, and things_
  // must outlive its instances.
  SetNull(key);
  SetNull(value);
  SetNull(other);
}

TEST_P(HashTables, MarkingReachesEveryKeyAndValue) {
  TValue key{}, value{};
  SetObject(key, NewInstance(&things_));
  SetObject(value, NewInstance(&things_));
  // The objects sit once as a key and once as a value, each next to an integer, so both sides of
  // an entry are tested.
  Put(key, IntValue(1));
  Put(IntValue(2), value);
  MarkHashTable(table_);
  EXPECT_EQ(ObjectOf(key)->marks, 1);
  EXPECT_EQ(ObjectOf(value)->marks, 1);
  // The marks are set back so that the second marking cannot pass on what the first one left.
  ObjectOf(key)->marks = 0;
  ObjectOf(value)->marks = 0;

  // The same through the optional native.
  TNativeInvocation mark(kReceiver, {table_});
  mark.Call(HashTableMarkNatives().at(0).routine);
  EXPECT_EQ(ObjectOf(value)->marks, 1);
  ObjectOf(key)->marks = 0;
  ObjectOf(value)->marks = 0;
  MarkHashTable(IntValue(12345));  // names no table: nothing happens
  SetNull(key);
  SetNull(value);
}

TEST_P(HashTables, TooFewArgumentsDoNothing) {
  Put(IntValue(1), IntValue(1));
  // Each call has one argument fewer than the native needs. For _n_destroy and the others without
  // a key that means none at all.
  struct {
    const char* name;
    std::vector<TValue> args;
  } cases[] = {
      {"_n_get", {table_}},    {"_n_put", {table_, IntValue(2)}},
      {"_n_remove", {table_}}, {"_n_size", {}},
      {"_n_startFind", {}},    {"_n_hasNext", {}},
      {"_n_nextKey", {}},      {"_n_destroy", {}},
  };
  for (const auto& c : cases) {
    TNativeInvocation call(kReceiver, c.args);
    TValue r = call.Call(Native("AbstractHashTable", c.name));
    EXPECT_EQ(r.tag, tvInt) << c.name;
    // 777 is the receiver, so getting it back shows that no answer was written.
    EXPECT_EQ(r.AsInt(), 777) << c.name;
  }
  // The entry from the start is still there, so neither the short put nor the short remove took
  // effect.
  EXPECT_EQ(Size(), 1);
}

TEST_P(HashTables, AValueThatNamesNoTableFailsTheCallNeverReadsIt) {
  TList list;
  TNativeInvocation init(kReceiver, {});
  // After the destroy below, gone keeps a handle that once named a table, the stale case of the
  // list.
  TValue gone = init.Call(Native(Light() ? "LightHashTable" : "HashTable", "_n_init"));
  Call("_n_destroy", {gone});
  Call("_n_destroy", {gone});  // destroying twice does nothing

  // Covers a handle never given out, the same number as an integer, null, the handle of a live
  // object that is no table, and the stale handle.
  const TValue forged[] = {NativeValue(12345), IntValue(12345), NullValue(),
                           NativeValue(list.Handle()), gone};
  const char* natives[] = {"_n_get",       "_n_put",     "_n_remove", "_n_size",
                           "_n_startFind", "_n_hasNext", "_n_nextKey"};
  for (const TValue& h : forged) {
    for (const char* name : natives) {
      // Three arguments are enough for every native here, so a call cannot pass by as one with too
      // few arguments.
      TNativeInvocation call(kReceiver, {h, IntValue(1), IntValue(2)});
      EXPECT_THROW(call.Call(Native("AbstractHashTable", name)), ERuntimeError)
          << name << " on " << ValueToText(h);
    }
    // Destroying is the exception: on such values it does nothing and throws nothing.
    Call("_n_destroy", {h});
  }
  // The list was offered to _n_destroy through its handle and must still be alive and empty.
  EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
}  // namespace lumov::testing

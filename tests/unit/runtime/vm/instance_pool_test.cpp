/*
 * Checks how script objects are made in their class's pool, counted, recycled and destroyed, along
 * with the handles, heap and symbols they rest on. An object whose count falls to 0 stays whole in
 * its block until a later NewInstance takes the block and destroys it first. SetObject,
 * AssignValue and SetNull keep the counts, while a plain write to a TValue does not; several tests
 * use that to set up counts on purpose. The fixture sends destructor calls and console lines to
 * two global lists, which SetUp empties for each test.
 */
#include "runtime/vm/instance_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/counters.h"
#include "runtime/vm/runtime_error.h"
#include "support/test_host.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

std::vector<std::string> destroyed;
// Keeps the handle as text rather than the pointer, because the block is soon taken by another
// object.
void RecordDestructor(TfObject* o, TFunction*) {
  destroyed.push_back(std::to_string(o->Handle()));
}

std::vector<std::string> consoleLines;
void RecordConsole(std::string_view text) {
  consoleLines.emplace_back(text);
}

class InstancePool : public ::testing::Test {
 protected:
  void SetUp() override {
    destroyed.clear();
    consoleLines.clear();
    SetDestructorRunner(RecordDestructor);
    UseTestHost().onLine = RecordConsole;
  }
  void TearDown() override {
    SetDestructorRunner(nullptr);
    ResetTestHost();
  }
};

TEST_F(InstancePool, NewObjectsHaveCountZeroAndUndefinedFields) {
  TTestClass cls("Point", {"x", "y"});
  // Only the difference is checked, as objects from elsewhere may be counted too.
  int32_t live = Counters().liveObjects;
  TfObject* o = NewInstance(&cls);
  EXPECT_EQ(o->refcount, 0);
  EXPECT_EQ(o->marks, 0);
  EXPECT_EQ(o->Class(), &cls);
  // A header of 12 bytes and 8 for each field: 28 for the two fields here.
  EXPECT_EQ(cls.instanceSize, 12 + 8 * 2);
  EXPECT_EQ(o->Field(0).tag, tvUndefined);
  // An undefined field carries the symbol of its own name as payload.
  EXPECT_EQ(SymbolName(o->Field(0).AsInt()), "x");
  EXPECT_EQ(Counters().liveObjects, live + 1);
  EXPECT_EQ(cls.instancesCreated, 1u);
}

TEST_F(InstancePool, ABlockWithCountZeroIsDestroyedAndReusedKeepingTheHandle) {
  TTestClass cls("Point", {"x"});
  cls.AddMethod<TDestructor>(InternSymbol("destructor"));
  TValue keep{}, drop{};
  SetObject(keep, NewInstance(&cls));
  SetObject(drop, NewInstance(&cls));
  // Read before SetNull, which empties the cell.
  THeapAddr dropped = drop.payload;
  SetNull(drop);  // count 0: nothing is freed yet
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(ObjectAtAddr(dropped)->refcount, 0);

  TValue again{};
  SetObject(again, NewInstance(&cls));
  EXPECT_EQ(again.payload, dropped);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0], std::to_string(dropped));
  EXPECT_EQ(cls.pool.size(), 2u);

  // A referenced block is never taken.
  TfObject* third = NewInstance(&cls);
  // Block one is held by keep and block two by again, so the pool has to grow to three.
  EXPECT_NE(third->Handle(), keep.payload);
  EXPECT_EQ(cls.pool.size(), 3u);
  SetNull(keep);
  SetNull(again);
}

// The block a new object takes is the first of the pool, in the order the
// blocks were made, whose count is 0 or less: found here by walking the pool.
TfObject* FirstTakableBlock(const TScriptClass& cls) {
  // A plain walk that serves as the yardstick for NewInstance. Destroyed blocks have a count of
  // -1, so the test has to be for 0 or less, not just 0.
  for (THeapAddr block : cls.pool) {
    if (ObjectAtAddr(block)->refcount <= 0) return ObjectAtAddr(block);
  }
  return nullptr;
}

TEST_F(InstancePool, DroppedBlocksAreTakenInPoolOrderWhateverOrderTheyWereDropped) {
  TTestClass cls("Node", {"left"});
  std::vector<TValue> held(300);
  // Each object is held before the next is made, so no block is reused and held[i] is the object
  // in pool block i.
  for (TValue& cell : held) SetObject(cell, NewInstance(&cls));
  // Dropped out of order, some taken up again before the next allocation.
  for (size_t i : {250u, 3u, 77u, 199u, 64u, 65u, 128u}) SetNull(held[i]);
  TValue revived{};
  // Raises the count of block 1 to 2, so the SetNull below leaves it at 1 and the block is not
  // free.
  AssignValue(revived, &held[1]);
  SetNull(held[1]);                                 // still counted by revived
  SetObject(held[64], ObjectAtAddr(cls.pool[64]));  // dropped and counted again
  std::vector<size_t> taken;
  // Of the seven blocks dropped, 64 is in use again, which leaves six. The seventh allocation
  // finds none and adds block 300 at the end of the pool.
  for (int n = 0; n < 7; ++n) {
    TfObject* o = NewInstance(&cls);
    for (size_t i = 0; i < cls.pool.size(); ++i) {
      if (cls.pool[i] == o->Handle()) taken.push_back(i);
    }
    TValue keep{};
    SetObject(keep, o);
    // A plain overwrite skips the release, so the count stays 1 after the cell is gone and the
    // next round cannot take this block.
    keep = NullValue();  // stays counted: the block is in use
  }
  EXPECT_EQ(taken, (std::vector<size_t>{3, 65, 77, 128, 199, 250, 300}));
  SetNull(revived);
  for (TValue& cell : held) SetNull(cell);
}

TEST_F(InstancePool, AnyMixOfCountsAndDestructionsTakesTheFirstBlockWithCountZeroOrLess) {
  TTestClass cls("Leaf", {"v"});
  std::vector<TValue> cells(64);
  uint32_t seed = 12345;
  // A fixed seed makes a failing step repeatable. The low eight bits are dropped because in a
  // generator of this kind they repeat after short cycles.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 20000; ++step) {
    TValue& cell = cells[next(static_cast<uint32_t>(cells.size()))];
    switch (next(5)) {
      case 0:
      case 1: {  // a new object in this cell
        // Has to be found before NewInstance, which changes the state of the pool.
        TfObject* expected = FirstTakableBlock(cls);
        TfObject* o = NewInstance(&cls);
        if (expected) {
          ASSERT_EQ(o, expected) << "step " << step;
        } else {
          // No block was free, so the new one must be the last of the pool.
          ASSERT_EQ(o->Handle(), cls.pool.back()) << "step " << step;
        }
        // Gives the new object its first count and releases what the cell held, which may free
        // another block for a later step.
        SetObject(cell, o);
        break;
      }
      case 2:  // a copy from another cell
        // Both cells are drawn at random and may be the same one, so assigning a cell to itself is
        // covered too.
        AssignValue(cell, &cells[next(static_cast<uint32_t>(cells.size()))]);
        break;
      case 3:
        SetNull(cell);
        break;
      case 4:  // destroyed while referenced (as a collection may do)
        if (TfObject* o = ObjectOf(cell); o && next(4) == 0) {
          // The cells are overwritten without a release, since the object is destroyed whatever
          // its count. A cell left behind would later release a destroyed object or a new one in
          // the same block.
          for (TValue& other : cells) {
            if (ObjectOf(other) == o) other = NullValue();
          }
          DestroyInstance(o);
        }
        break;
    }
  }
  // The 64 cells can hold at most 64 objects, while about 8000 are made (two draws in five of
  // 20000). The pool stays this small only if blocks are reused.
  EXPECT_LT(cls.pool.size(), 200u);
  for (TValue& cell : cells) SetNull(cell);
}

TEST_F(InstancePool, ReleasingBelowZeroRaisesAndKeepsTheObjectIntact) {
  TTestClass cls("Thing", {});
  TfObject* o = NewInstance(&cls);
  TValue v{tvObject, {0, 0, 0}, o->Handle()};  // an uncounted temporary
  try {
    // The count is 0, so this release would take it to -1. The check after the catch shows that it
    // is still 0 once the error is raised.
    Release(v);
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    std::string expected = "Thing@" + std::to_string(o->Handle()) + ":negative reference count ";
    EXPECT_EQ(e.Message(), expected);
  }
  EXPECT_EQ(o->refcount, 0);
}

TEST_F(InstancePool, AClassThatIsNotCompiledMakesNoInstances) {
  TTestClass cls("Pending", {});
  cls.compiled = false;
  try {
    NewInstance(&cls);
    FAIL() << "no error";
  } catch (const ERuntimeError& e) {
    // rfind with position 0 matches only at the start, so this checks how the message begins and
    // leaves the rest open.
    EXPECT_EQ(e.Message().rfind(CatalogueText("Class") + cls.ClassText(), 0), 0u) << e.Message();
  }
}

TEST_F(InstancePool, DestroyReleasesFieldsAndReportsAFailedRelease) {
  TTestClass holder("Holder", {"a", "b", "c"});
  TTestClass item("Item", {});
  TTestClass other("Other", {});
  TfObject* h = NewInstance(&holder);
  TfObject* i = NewInstance(&item);
  SetObject(h->Field(0), i);
  EXPECT_EQ(i->refcount, 1);
  // Field b holds an uncounted reference: its release fails and stops the
  // releases, but the destruction completes.
  TfObject* j = NewInstance(&other);
  // The plain write leaves j's count at 0, so releasing this field would go below zero.
  h->Field(1) = TValue{tvObject, {0, 0, 0}, j->Handle()};
  // Field a counts i by now, so this allocation cannot take its block although both are of the
  // same class.
  TfObject* k = NewInstance(&item);
  SetObject(h->Field(2), k);

  DestroyInstance(h);
  // A count of -1 marks a destroyed block.
  EXPECT_EQ(h->refcount, -1);
  EXPECT_EQ(i->refcount, 0);
  EXPECT_EQ(k->refcount, 1);  // not released: releasing stopped at b
  ASSERT_EQ(consoleLines.size(), 1u);
  EXPECT_EQ(consoleLines[0], "Decref failed at Holder.b");
}

TEST_F(InstancePool, ObjectHandlesFromScriptsAreValidatedBeforeUse) {
  TTestClass cls("Thing", {"a", "b"});
  TfObject* o = NewInstance(&cls);
  EXPECT_EQ(ValidatedObject(o->Handle()), o);
  EXPECT_EQ(ValidatedObject(0), nullptr);
  EXPECT_EQ(ValidatedObject(12345), nullptr);            // misaligned
  EXPECT_EQ(ValidatedObject(o->Handle() + 8), nullptr);  // inside the block
  EXPECT_EQ(ValidatedObject(0xFFFFFFF8u), nullptr);      // beyond what was handed out
  DestroyInstance(o);
  EXPECT_EQ(ValidatedObject(o->Handle()), nullptr);  // a free block
  // Read while the block still exists; after FreePool the object must not be touched.
  THeapAddr block = o->Handle();
  cls.FreePool();
  EXPECT_EQ(ValidatedObject(block), nullptr);
}

TEST(HostHandles, StaleForgedAndWrongKindHandlesFindNothing) {
  auto* s = new TfString("abc");
  // Saved because s cannot be asked for it after the delete.
  THostHandle h = s->Handle();
  EXPECT_EQ(LookupHost(h), s);
  EXPECT_EQ(LookupHost(h, THostKind::kString), s);
  EXPECT_EQ(LookupHost(h, THostKind::kList), nullptr);
  EXPECT_EQ(LookupHostAs<TfString>(h), s);
  EXPECT_EQ(LookupHost(0), nullptr);
  EXPECT_EQ(LookupHost(0xFFFFFF01u), nullptr);
  delete s;
  EXPECT_EQ(LookupHost(h), nullptr);
  auto* reused = new TfString("def");  // may take another slot; never the stale handle
  EXPECT_EQ(LookupHost(h), nullptr);
  delete reused;
}

TEST(ScriptHeap, BlocksAreZeroFilledAndReused) {
  THeapAddr a = HeapAlloc(24);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(a % 8, 0u);
  // Dirties bytes 16 to 23 of the block. The next request is for only 20 bytes, yet this whole
  // word must read 0, so the block is cleared up to its size class and not just to the size asked
  // for.
  HeapPtr<uint64_t>(a)[2] = 0xDEADBEEF;
  HeapFree(a, 24);
  THeapAddr b = HeapAlloc(20);  // same size class
  EXPECT_EQ(b, a);
  EXPECT_EQ(HeapPtr<uint64_t>(b)[2], 0u);
  THeapAddr big = HeapAlloc(100000);
  HeapPtr<uint8_t>(big)[99999] = 1;
  HeapFree(big, 100000);
  // Blocks far above the small sizes are reused and cleared as well, up to their last byte.
  THeapAddr big2 = HeapAlloc(100000);
  EXPECT_EQ(big2, big);
  EXPECT_EQ(HeapPtr<uint8_t>(big2)[99999], 0);
  EXPECT_TRUE(HeapRangeValid(b, 24));
  EXPECT_FALSE(HeapRangeValid(0, 8));
  EXPECT_FALSE(HeapRangeValid(0xFFFFFFF0u, 8));
  // Asked for with 20 bytes but freed with 24, which works because both sizes fall into one class.
  HeapFree(b, 24);
  HeapFree(big2, 100000);
}

TEST(Symbols, WellKnownNamesComeFirstAndNamesIgnoreCase) {
  // These four names have the same ids whatever was entered before, so code may use them as
  // constants.
  EXPECT_EQ(InternSymbol("_body"), 0);
  EXPECT_EQ(InternSymbol("gc_mark"), 1);
  EXPECT_EQ(InternSymbol("_generator"), 2);
  EXPECT_EQ(InternSymbol("_errorHook"), 3);
  int32_t id = InternSymbol("SomeFieldName");
  EXPECT_EQ(InternSymbol("somefieldname"), id);
  // The spelling entered first is the one kept.
  EXPECT_EQ(SymbolName(id), "SomeFieldName");
  // Ids are handed out in sequence. This holds only as long as nothing else in the process enters
  // either name earlier.
  EXPECT_EQ(InternSymbol("AnotherName"), id + 1);
  EXPECT_EQ(SymbolName(-1), "");
  EXPECT_EQ(SymbolName(1 << 30), "");
  // FindSymbol only looks a name up, while InternSymbol would enter it.
  EXPECT_EQ(FindSymbol("never-entered"), -1);
}

}  // namespace
}  // namespace lumov::testing

// Whole collections: the roots, the sweep of unreachable objects (rings
// included), the order destructors run in, and the checking mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/vm/collector.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/object.h"
#include "runtime/vm/process.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

struct TRecord {
  int tag;
  bool nextAlive;  // the object in `next` was not destroyed yet
};

std::vector<TRecord>* records = nullptr;
std::vector<std::string>* reports = nullptr;
TTestClass* nodeClass = nullptr;
TValue* globalCell = nullptr;

// The destructor's body: notes the object's tag and whether what it refers
// to is still whole.
void Note(TValue* receiver, int32_t, int32_t) {
  TfObject* o = ObjectOf(*receiver);
  TfObject* next = ObjectOf(o->Field(0));
  records->push_back({ValueToInt(o->Field(1)), next == nullptr || next->refcount >= 0});
  // An allocation while destructors run (a temporary, as a print makes).
  if (ValueToInt(o->Field(1)) != 99) SetInt(NewInstance(nodeClass)->Field(1), 99);
}

// As the tree does: its globals, and in check mode every instance once.
void MarkGlobal() {
  MarkValue(*globalCell);
  if (!CollectorCheckMode()) return;
  for (THeapAddr block : nodeClass->pool) {
    TfObject* o = ObjectAtAddr(block);
    if (o->refcount >= 0) MarkObject(o);
  }
}
void SweepPool() {
  for (THeapAddr block : std::vector<THeapAddr>(nodeClass->pool)) {
    TfObject* o = ObjectAtAddr(block);
    if (o->refcount >= 0) SweepObject(o);
  }
}
std::vector<TScriptClass*> Classes() {
  return {nodeClass};
}

class CollectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records = &rec;
    reports = &rep;
    nodeClass = &node;
    globalCell = &global;
    auto* note = node.AddNative("note", Note);
    TCodeBuilder body;
    body.Op(Op_PushThis).Op(Op_NativeCall, {0, note->Handle()}).Op(Op_Pop);
    node.AddCode<TDestructor>("dispose", body);
    node.SetMain(TCodeBuilder());
    TCollectRoots roots;
    roots.markTree = MarkGlobal;
    roots.sweepTree = SweepPool;
    roots.treeClasses = Classes;
    SetCollectRoots(roots);
    SetCheckReportHook([](const std::string& line) { reports->push_back(line); });
  }
  void TearDown() override {
    for (TValue& v : held) ClearValue(v);
    ClearValue(global);
    for (THeapAddr block : std::vector<THeapAddr>(node.pool)) {
      TfObject* o = ObjectAtAddr(block);
      if (o->refcount >= 0) {
        ClearValue(o->Field(0));
        o->refcount = 0;
      }
    }
    Collect(false);
    SetCollectRoots({});
    SetCheckReportHook(nullptr);
    SetCollectorCheckMode(false);
    records = nullptr;
    reports = nullptr;
    nodeClass = nullptr;
    globalCell = nullptr;
  }

  // A node, held by the test until Release() so that making the next one
  // does not recycle its block (a count of 0 frees the block for reuse).
  TfObject* Node(int tag, TfObject* next = nullptr) {
    TfObject* o = NewInstance(&node);
    held.emplace_back();
    SetObject(held.back(), o);
    SetInt(o->Field(1), tag);
    if (next) SetObject(o->Field(0), next);
    return o;
  }
  void Release() {
    for (TValue& v : held) SetNull(v);
    held.clear();
  }

  std::vector<int> Tags() const {
    std::vector<int> tags;
    for (const TRecord& r : rec) tags.push_back(r.tag);
    return tags;
  }

  TTestClass node{"Node", {"next", "tag"}};
  TValue global = NullValue();
  std::vector<TRecord> rec;
  std::vector<std::string> rep;
  std::vector<TValue> held;
};

TEST_F(CollectTest, ARingNothingReachesIsDestroyedAndWhatTheRootsReachStays) {
  TfObject* a = Node(1);
  TfObject* b = Node(2, a);
  SetObject(a->Field(0), b);  // a <-> b, each count 1
  TfObject* kept = Node(3, Node(4));
  SetObject(global, kept);
  Release();

  Collect(false);

  EXPECT_LT(a->refcount, 0);
  EXPECT_LT(b->refcount, 0);
  std::vector<int> tags = Tags();
  std::sort(tags.begin(), tags.end());
  // Each destructor of the ring once; the temporaries the destructors made
  // are garbage too and go in the same sweep.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 1), 1);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 2), 1);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 3), 0);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), 4), 0);
  EXPECT_GE(kept->refcount, 1);
  EXPECT_EQ(kept->marks, 0);
  EXPECT_EQ(ObjectOf(kept->Field(0))->marks, 0);
}

TEST_F(CollectTest, DestructorsRunBeforeAnythingIsFreedReferrersFirst) {
  // Allocated first, so the sweep meets the referred-to object first.
  TfObject* target = Node(10);
  TfObject* holder = Node(11, target);
  TfObject* loose = Node(12);
  Release();
  ASSERT_EQ(loose->refcount, 0);  // its block is free for reuse

  Collect(false);

  // The temporaries (99) the destructors made are left out here.
  std::vector<TRecord> own;
  for (const TRecord& r : rec) {
    if (r.tag != 99) own.push_back(r);
  }
  ASSERT_EQ(own.size(), 3u);
  // The holder's destructor ran while the object it refers to was whole.
  EXPECT_EQ(own[0].tag, 11);
  EXPECT_TRUE(own[0].nextAlive);
  EXPECT_EQ(own[1].tag, 10);
  // The loose object kept its block (and tag) although destructors
  // allocated before its turn.
  EXPECT_EQ(own[2].tag, 12);
  EXPECT_LT(holder->refcount, 0);
}

TEST_F(CollectTest, TheRootProcessStackIsARoot) {
  TfObject* onStack = Node(20);
  TProcess* p = CreateProcess(onStack, nullptr);
  Release();
  RunState().rootProcess = p;
  Collect(false);
  EXPECT_TRUE(rec.empty());
  EXPECT_GE(onStack->refcount, 1);
  RunState().rootProcess = nullptr;
  Destroy(p);
  Collect(false);
  EXPECT_EQ(onStack->refcount, -1);
}

TEST_F(CollectTest, CheckModeReportsCountsBelowTheReferencesFound) {
  TfObject* shared = Node(30);
  TfObject* first = Node(31, shared);
  TfObject* second = Node(32, shared);
  TfObject* list = Node(33, first);
  SetObject(second->Field(0), shared);
  SetObject(global, list);
  SetObject(first->Field(1), second);  // list -> first -> {shared, second -> shared}
  Release();
  shared->refcount = 1;  // one count lost

  Collect(true);

  EXPECT_TRUE(rec.empty());  // nothing is destroyed in check mode
  ASSERT_EQ(rep.size(), 1u);
  EXPECT_EQ(rep[0], node.ClassText() + ":r=2,f=1," +
                        std::to_string(static_cast<int32_t>(shared->Handle())));
  EXPECT_EQ(shared->marks, 0);
  shared->refcount = 2;
}

}  // namespace
}  // namespace lumov::testing

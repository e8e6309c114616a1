#include "runtime/vm/string_object.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/vm/counters.h"
#include "runtime/vm/instance_pool.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// The string class with the kernel's destructor: dispose() { _free_body(_body); }
class StringRecycling : public ::testing::Test {
 protected:
  void SetUp() override {
    TTestClass& cls = strings_.Class();
    TNativeFunction* freeBody = cls.AddNative("_free_body", FreeStringBodyNative);
    TCodeBuilder dispose;
    dispose.Op(Op_PushThis)
        .Op(Op_PushThis_SMemberValPtr_Deref, {Op_SMemberValPtr, 0, Op_Deref})
        .Op(Op_NativeCall, {1, freeBody->Handle()})
        .Op(Op_Pop)
        .Op(Op_PushThis)
        .Op(Op_Ret);
    cls.AddCode<TDestructor>("dispose", std::move(dispose));
  }

  static TfString* Body(TfObject* o) { return StringBodyOf(o); }

  TStringClassScope strings_;
};

TEST_F(StringRecycling, ADeadStringsBlockAndBodyCarryTheNextString) {
  TValue a{};
  SetObject(a, NewString(std::string(200, 'x')));
  TfObject* dead = ObjectOf(a);
  TfString* body = Body(dead);
  THostHandle oldHandle = body->Handle();
  int32_t liveStrings = Counters().liveStrings;
  SetNull(a);  // count 0: the object waits in its block

  TValue b{};
  SetObject(b, NewString("ab"));
  EXPECT_EQ(ObjectOf(b), dead);
  EXPECT_EQ(Body(dead), body);
  EXPECT_EQ(StringObjectText(dead), "ab");
  EXPECT_EQ(LookupHost(oldHandle), nullptr);  // handles to its old use are stale
  EXPECT_EQ(LookupHost(body->Handle(), THostKind::kString), body);
  EXPECT_EQ(Counters().liveStrings, liveStrings);
  EXPECT_EQ(dead->refcount, 1);

  // Empty and double-byte texts, and a string that is still held: the next
  // string goes to another block and the held one keeps its text.
  TValue c{};
  SetObject(c, NewString(std::string("\x82\xa0\x82\xa2")));
  EXPECT_NE(ObjectOf(c), ObjectOf(b));
  EXPECT_EQ(StringObjectText(ObjectOf(b)), "ab");
  SetNull(c);
  SetObject(c, NewString(""));
  EXPECT_EQ(StringObjectText(ObjectOf(c)), "");
  SetNull(b);
  SetNull(c);
}

TEST_F(StringRecycling, ALargeBodyIsNotKeptForTheNextString) {
  TValue a{};
  SetObject(a, NewString(std::string(100000, 'y')));
  TfObject* dead = ObjectOf(a);
  THostHandle oldHandle = Body(dead)->Handle();
  SetNull(a);
  TValue b{};
  SetObject(b, NewString("small"));
  EXPECT_EQ(ObjectOf(b), dead);
  EXPECT_EQ(LookupHost(oldHandle), nullptr);
  EXPECT_LE(Body(dead)->text.capacity(), 256u);
  EXPECT_EQ(StringObjectText(dead), "small");
  SetNull(b);
}

}  // namespace
}  // namespace lumov::testing

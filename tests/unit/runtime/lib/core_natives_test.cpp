/*
 * Calls the runtime's native routines straight from their tables, with no script running. Find
 * picks a routine by name, and TNativeInvocation supplies the receiver and the arguments and holds
 * the answer. The receiver's cell is also the answer's cell, so a native that writes nothing
 * appears to answer its receiver; several checks rely on this. Lists travel as handles in native
 * values, the way scripts hold them, and the test that made or received a list frees it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/core/key_hold_counters.h"
#include "runtime/lib/array_natives.h"
#include "runtime/lib/key_state.h"
#include "runtime/lib/object_natives.h"
#include "runtime/lib/process_natives.h"
#include "runtime/lib/string_natives.h"
#include "runtime/vm/host_list.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/kernel_host.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/runtime_error.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

// The class name is not compared, so the first entry with the name wins within the group. A miss
// is recorded as a failure and gives null.
TNativeRoutine Find(const TNativeGroup& group, const char* name) {
  for (const auto& e : group) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

class CoreNatives : public ::testing::Test {
 protected:
  TValue Str(const char* text) {
    TValue v{};
    MakeStringValue(text, v);
    return v;
  }
  // The text of a string native's answer on the receiver text s.
  std::string OnString(const char* native, const char* s, std::initializer_list<TValue> args) {
    TNativeInvocation call(Str(s), args);
    return ValueToText(call.Call(Find(StringNatives(), native)));
  }
  // Keeps a string class in place for the whole test; Str and the string natives need one.
  TStringClassScope strings_;
};

// The runtime's natives of classes.lang.Object come from one table, each
// name once, and the process table holds the Process class's only.
TEST(NativeTables, ObjectHasOneTableOfItsOwnInTheRuntime) {
  std::set<std::string> names;
  for (const TNativeEntry& e : ObjectNatives()) {
    EXPECT_STREQ(e.className, "classes.lang.Object") << e.name;
    // insert reports false in second when the name is already there, which is how a duplicate
    // shows up.
    EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
  }
  for (const char* name : {"print", "getkey", "sin", "valueOf", "_n_getValueByIndex", "isFloat",
                           "suspend", "currentProcess"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  for (const TNativeEntry& e : ProcessNatives()) {
    EXPECT_STREQ(e.className, "classes.lang.Process") << e.name;
  }
}

TEST_F(CoreNatives, SubstringsCountBytesOrCharacters) {
  EXPECT_EQ(OnString("native_substring", "abcdef", {IntValue(2)}), "cdef");
  // native_substring takes an inclusive end: -1 and 2 give the three characters 0 to 2. A start
  // below zero counts as 0, an end past the text stops at the last character, and an end before
  // the start gives the empty text.
  EXPECT_EQ(OnString("native_substring", "abcdef", {IntValue(4), IntValue(2)}), "");
  EXPECT_EQ(OnString("native_substring", "abcdef", {IntValue(-1), IntValue(2)}), "abc");
  EXPECT_EQ(OnString("native_substring", "abcdef", {IntValue(3), IntValue(99)}), "def");
  // The answer is the character's code, 98 for b, and not a string of one character.
  EXPECT_EQ(OnString("native_charAt", "abc", {IntValue(1)}), "98");
  EXPECT_EQ(OnString("native_charAt", "abc", {IntValue(10)}), "abc");  // nothing answered
  EXPECT_EQ(OnString("native_length", "abc", {}), "3");
  EXPECT_EQ(OnString("native_strcat", "ab", {IntValue(7)}), "ab7");

  // Two half-width katakana bytes: one character for _n_wlength, two
  // one-byte characters for _n_wsubstring.
  const char* kana = "\xB1\xB2";
  EXPECT_EQ(OnString("_n_wlength", kana, {}), "1");
  // Here the end is exclusive, unlike native_substring: 0 and 1 give one character, and 1 and 2
  // below give just the character at index 1.
  EXPECT_EQ(OnString("_n_wsubstring", kana, {IntValue(0), IntValue(1)}), "\xB1");
  // A two-byte character (lead byte 0x82) is one character for both.
  const char* mixed = "a\x82\xa0z";
  EXPECT_EQ(OnString("_n_wlength", mixed, {}), "3");
  EXPECT_EQ(OnString("_n_wsubstring", mixed, {IntValue(1), IntValue(2)}), "\x82\xa0");
  // The index counts characters: z is character 2, though it is byte 3.
  EXPECT_EQ(OnString("_n_wsubstring", mixed, {IntValue(2)}), "z");
}

TEST_F(CoreNatives, SplitGivesTheFieldsAndAnEmptyListForTheEmptyText) {
  auto split = [&](const char* s) {
    TNativeInvocation call(Str(s), {});
    // r refers to a cell inside call, so the invocation must live until the list has been read.
    TValue& r = call.Call(Find(StringNatives(), "_n_split"));
    TList* list = ListOf(r);
    std::vector<std::string> parts;
    if (list) {
      for (uint32_t i = 0; i < list->Count(); ++i)
        parts.push_back(ValueToText(list->AtUnchecked(i)));
      // The native leaves the list to its caller. Clear releases the elements before the list
      // itself goes.
      list->Clear();
      delete list;
    }
    return parts;
  };
  EXPECT_EQ(split("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
  // The empty text has no fields, not one empty field, while an empty field between two commas is
  // kept.
  EXPECT_EQ(split(""), std::vector<std::string>{});
}

struct TListFixture {
  TList* list = new TList();
  // The list is passed by handle, which the natives resolve again on every call.
  TValue Value() const { return NativeValue(list->Handle()); }
  ~TListFixture() {
    list->Clear();
    delete list;
  }
};

TEST_F(CoreNatives, ArrayElementsCountAndCompare) {
  TListFixture l;
  const TNativeGroup& a = ArrayNatives();
  {
    // The list is the first argument of these natives; the receiver plays no part.
    TNativeInvocation size(NullValue(), {l.Value()});
    TValue& r = size.Call(Find(a, "native_size"));
    EXPECT_EQ(r.tag, tvFloat);  // a float, even for an empty list
    EXPECT_EQ(r.AsFloat(), 0.0f);
  }
  // The indexes matter below: 1.5 is 0, 0.5 is 1, the integer 0 is 2, the string "5" is 3 and null
  // is 4.
  for (TValue v : {FloatValue(1.5f), FloatValue(0.5f), IntValue(0), Str("5"), NullValue()}) {
    TNativeInvocation add(NullValue(), {l.Value(), v});
    add.Call(Find(a, "native_add"));
  }
  {
    TNativeInvocation indexOf(NullValue(), {l.Value(), IntValue(5)});
    // The integer 5 matches the string "5" by value at index 3. The light search does not convert
    // between kinds and finds nothing.
    EXPECT_EQ(ValueToInt(indexOf.Call(Find(a, "native_indexof"))), 3);
    TNativeInvocation light(NullValue(), {l.Value(), IntValue(5)});
    EXPECT_EQ(ValueToInt(light.Call(Find(a, "native_lightindexof"))), -1);
  }
  {
    // Packing drops 0.5 along with 0 and null, as if it were cut to the integer 0 first, while 1.5
    // stays.
    TNativeInvocation pack(NullValue(), {l.Value(), NullValue()});
    pack.Call(Find(a, "_n_pack"));
  }
  ASSERT_EQ(l.list->Count(), 2u);  // 1.5 and the string "5" (true as an object)
  EXPECT_EQ(ValueToText(l.list->AtUnchecked(0)), "1.5");
  {
    TNativeInvocation get(NullValue(), {l.Value(), IntValue(7)});
    EXPECT_THROW(get.Call(Find(a, "native_get")), ERuntimeError);  // index error
    TNativeInvocation del(NullValue(), {l.Value(), IntValue(1)});
    // The pointer is taken before the deletion, because afterwards the list no longer leads to the
    // object.
    TfObject* five = ObjectOf(l.list->AtUnchecked(1));
    EXPECT_EQ(ValueToText(del.Call(Find(a, "native_delete"))), "5");
    EXPECT_EQ(five->refcount, 1);  // now held by the answer only
  }
  EXPECT_EQ(l.list->Count(), 1u);
}

TEST_F(CoreNatives, ForgedHandlesAreIgnored) {
  const TNativeGroup& a = ArrayNatives();
  TValue forged = NativeValue(12345);
  for (const char* name : {"native_add", "native_get", "native_size", "native_free", "_n_pack"}) {
    // The receiver 9 is the marker: getting "9" back shows that the native wrote no answer.
    TNativeInvocation call(IntValue(9), {forged, IntValue(0), IntValue(1)});
    EXPECT_EQ(ValueToText(call.Call(Find(a, name))), "9") << name;
  }
  TNativeInvocation refcount(NullValue(), {IntValue(12345)});
  EXPECT_EQ(ValueToInt(refcount.Call(Find(ObjectNatives(), "_n_refcount"))), 0);
  TNativeInvocation freeBody(NullValue(), {forged});
  // There is no answer to compare; the test passes when the call returns.
  freeBody.Call(Find(StringNatives(), "_free_body"));
}

TEST_F(CoreNatives, GetKeyCountsHeldFramesOncePerFrame) {
  // Static because a member function of a local class cannot use the enclosing function's
  // automatic variables.
  static std::set<int32_t> down;
  // A host whose keys down are the set, counted as a display counts them.
  class TKeysHost final : public TKernelHost {
   public:
    int32_t KeyHold(int32_t k, bool everyPoll) override {
      return holds.Poll(k, everyPoll, [](int32_t key) { return down.count(key) > 0; });
    }
    void NewKeyFrame() override { holds.NewFrame(); }
    TKeyHoldCounters holds;
  } host;
  TKernelHostScope useHost(host);
  auto getkey = [&](std::initializer_list<TValue> args) {
    TNativeInvocation call(NullValue(), args);
    return ValueToInt(call.Call(Find(ObjectNatives(), "getkey")));
  };
  // Without arguments getkey starts a new key frame. A held key's count rises by at most one
  // between two such calls.
  getkey({});
  down = {65};
  EXPECT_EQ(getkey({IntValue(65)}), 1);
  EXPECT_EQ(getkey({IntValue(65)}), 1);  // same frame: same answer
  // The float is cut to 65, and the frame is still the same, so the count stays 1.
  EXPECT_EQ(getkey({FloatValue(65.7f)}), 1);
  getkey({});
  EXPECT_EQ(getkey({IntValue(65)}), 2);
  down = {0};
  EXPECT_EQ(getkey({IntValue(300)}), 1);  // out of range reads key 0
  getkey({});
  down = {};
  // One frame without the key brings the count back to 0.
  EXPECT_EQ(getkey({IntValue(65)}), 0);
  // While the application is inactive a key reads 0 even though the host reports it down. The flag
  // is shared state, so it is set back at the end for later tests.
  KeyInput().applicationActive = false;
  down = {65};
  getkey({});
  EXPECT_EQ(getkey({IntValue(65)}), 0);
  KeyInput().applicationActive = true;
  getkey({});
}

TEST_F(CoreNatives, ObjectIntrospection) {
  TTestClass cls("Gadget", {"a", "b"});
  TValue o{};
  SetObject(o, NewInstance(&cls));
  TNativeInvocation name(o, {});
  EXPECT_EQ(ValueToText(name.Call(Find(ObjectNatives(), "_getClassName"))), "Gadget");
  TNativeInvocation clear(o, {});
  clear.Call(Find(ObjectNatives(), "_n_clearAllValues"));
  // Clearing leaves the integer 0 in the fields, not null.
  EXPECT_EQ(ValueToText(ObjectOf(o)->Field(1)), "0");
  TNativeInvocation is(o, {NativeValue(cls.Handle())});
  EXPECT_EQ(ValueToInt(is.Call(Find(ObjectNatives(), "native_is"))), 1);
  TNativeInvocation handle(NullValue(), {o});
  // The payload is unsigned but the native answers a signed integer, so the answer is cast back
  // before comparing.
  EXPECT_EQ(static_cast<uint32_t>(ValueToInt(handle.Call(Find(ObjectNatives(), "_n_objhandle")))),
            o.payload);
  TNativeInvocation count(NullValue(), {IntValue(static_cast<int32_t>(o.payload))});
  // The invocations above are still alive. name and is have overwritten their receiver cells with
  // answers, which leaves the receiver of clear and the argument of handle, plus o itself: three.
  EXPECT_EQ(ValueToInt(count.Call(Find(ObjectNatives(), "_n_refcount"))), 3);  // o + two cells
  SetNull(o);
}

}  // namespace
}  // namespace lumov::testing

#include "runtime/lib/reflection_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/lib/object_natives.h"
#include "runtime/vm/instance_pool.h"
#include "runtime/vm/native_invoke.h"
#include "runtime/vm/runtime_error.h"
#include "unit/runtime/vm/test_classes.h"

namespace lumov::testing {
namespace {

TNativeRoutine Native(const char* name) {
  for (const auto& e : ObjectNatives()) {
    if (std::strcmp(e.name, name) == 0) return e.routine;
  }
  ADD_FAILURE() << "no native " << name;
  return nullptr;
}

class Reflection : public ::testing::Test {
 protected:
  Reflection() : point_("Point", {"x", "y", "label"}) {}
  void SetUp() override { SetObject(self_, NewInstance(&point_)); }
  // Runs before the members are destroyed, so the instance gives up its count while point_ still
  // exists.
  void TearDown() override { SetNull(self_); }

  TfObject* Self() { return ObjectOf(self_); }

  // The answer with its tag ("int 3", "float 1.5", "str abc", "self", or the
  // text of any other value).
  std::string Call(const TValue& receiver, const char* name, std::initializer_list<TValue> args) {
    // The answer holds a count on an object only as long as the invocation lives, so its text is
    // made before this goes out of scope.
    TNativeInvocation call(receiver, args);
    const TValue& r = call.Call(Native(name));
    // Must come before the tag tests: a receiver of IntValue(12345) that is answered back has to
    // read "self", not "int 12345".
    if (r.tag == receiver.tag && r.payload == receiver.payload) return "self";
    if (r.tag == tvInt) return "int " + ValueToText(r);
    if (r.tag == tvFloat) return "float " + ValueToText(r);
    if (TfObject* o = ObjectOf(r); o && IsStringObject(o)) return "str " + ValueToText(r);
    return ValueToText(r);
  }
  std::string Call(const char* name, std::initializer_list<TValue> args) {
    return Call(self_, name, args);
  }
  TValue Str(const char* text) {
    TValue v{};
    MakeStringValue(text, v);
    return v;
  }

  // Declared first, so the string class is installed before the other members are built and
  // removed after they are gone.
  TStringClassScope strings_;
  TTestClass point_;
  TValue self_{};
};

TEST_F(Reflection, FieldsByIndex) {
  EXPECT_EQ(Call("_n_getValueCount", {}), "int 3");
  EXPECT_EQ(Call("_n_getValueByIndex", {IntValue(0)}), "Variablex");  // a fresh field
  EXPECT_EQ(Call("_n_setValueByIndex", {IntValue(1), FloatValue(2.5f)}), "self");
  EXPECT_EQ(Call("_n_getValueByIndex", {FloatValue(1.7f)}), "float 2.5");  // index truncated
  // Looks at the field itself, so a getter and a setter that agreed on a wrong slot would still be
  // caught.
  EXPECT_EQ(Self()->Field(1).tag, tvFloat);
  EXPECT_EQ(Call("_n_getValueName", {IntValue(2)}), "str label");
}

TEST_F(Reflection, FieldIndexByNameIgnoresCaseAndAnswersMinusOneWhenAbsent) {
  EXPECT_EQ(Call("_n_getValueIndex", {Str("y")}), "int 1");
  EXPECT_EQ(Call("_n_getValueIndex", {Str("LABEL")}), "int 2");
  // The name looked up next must be new to the symbol table; had anything in this process interned
  // it earlier, the count would not rise by one.
  int32_t symbols = SymbolCount();
  EXPECT_EQ(Call("_n_getValueIndex", {Str("reflectionNoSuchField")}), "int -1");
  EXPECT_EQ(SymbolCount(), symbols + 1);  // the name was entered

  // A name listed twice: entry 0 when it bears the name, else the last entry.
  TTestClass twiceFirst("A", {"dup", "b", "dup"});
  TTestClass twiceLater("B", {"b", "dup", "dup"});
  // In A the name stands at 0 and 2 and the answer is 0. In B it stands at 1 and 2 and the answer
  // is 2, not the first match.
  for (auto [cls, expected] : {std::pair{&twiceFirst, "int 0"}, std::pair{&twiceLater, "int 2"}}) {
    TValue o{};
    SetObject(o, NewInstance(cls));
    EXPECT_EQ(Call(o, "_n_getValueIndex", {Str("dup")}), expected) << cls->ClassName();
    SetNull(o);
  }
}

TEST_F(Reflection, CopiesAndAssignmentsKeepCounts) {
  TTestClass thing("Thing", {});
  TValue a{}, b{};
  SetObject(a, NewInstance(&thing));
  SetObject(b, NewInstance(&thing));
  Call("_n_setValueByIndex", {IntValue(0), a});
  EXPECT_EQ(ObjectOf(a)->refcount, 2);
  {
    // The inner block ends the invocation and with it the answer's count: cell a, field 0 and the
    // answer make 3, then 2 again.
    TNativeInvocation get(self_, {IntValue(0)});
    EXPECT_EQ(get.Call(Native("_n_getValueByIndex")).payload, a.payload);
    EXPECT_EQ(ObjectOf(a)->refcount, 3);  // the answer counts it
  }
  EXPECT_EQ(ObjectOf(a)->refcount, 2);
  Call("_n_setValueByIndex", {IntValue(0), b});  // the old value is released
  EXPECT_EQ(ObjectOf(a)->refcount, 1);
  EXPECT_EQ(ObjectOf(b)->refcount, 2);
  // self_ outlives the local class thing, so field 0 has to let go of its instance before the test
  // returns. This takes b from 2 to 1, and SetNull takes it to 0.
  Call("_n_setValueByIndex", {IntValue(0), NullValue()});
  SetNull(a);
  SetNull(b);
}

TEST_F(Reflection, IndexesOutsideTheFieldsFailWithoutTouchingMemory) {
  // 3 is the first index past the last field. 1 << 30 times 8, for instance, wraps to 0 in 32
  // bits, so a check on a scaled offset would let it through.
  for (int32_t i : {3, -1, 1 << 30}) {
    EXPECT_THROW(Call("_n_getValueByIndex", {IntValue(i)}), ERuntimeError) << i;
    EXPECT_THROW(Call("_n_setValueByIndex", {IntValue(i), IntValue(5)}), ERuntimeError) << i;
    EXPECT_THROW(Call("_n_getValueName", {IntValue(i)}), ERuntimeError) << i;
  }
  try {
    Call("_n_getValueName", {IntValue(5)});
    ADD_FAILURE() << "no error";
  } catch (const ERuntimeError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
}

TEST_F(Reflection, TooFewArgumentsOrNoObjectReceiverAnswerTheReceiver) {
  EXPECT_EQ(Call("_n_getValueByIndex", {}), "self");
  EXPECT_EQ(Call("_n_setValueByIndex", {IntValue(0)}), "self");
  // A setter given an index but no value must not have written the field.
  EXPECT_EQ(Self()->Field(0).tag, tvUndefined);
  EXPECT_EQ(Call("_n_getValueName", {}), "self");
  EXPECT_EQ(Call("_n_getValueIndex", {}), "self");
  EXPECT_EQ(Call("isInt", {}), "self");
  EXPECT_EQ(Call("isFloat", {}), "self");

  // The nonzero numbers show that a receiver is judged by its tag and its payload is not followed
  // as an object handle.
  const TValue notObjects[] = {IntValue(12345), NullValue(), NativeValue(12345)};
  for (const TValue& r : notObjects) {
    for (const char* name : {"_n_getValueCount", "_getParentClassName", "_n_getValueByIndex",
                             "_n_getValueName", "_n_getValueIndex", "_n_setValueByIndex"}) {
      // Two arguments are enough for each of these natives, so only the receiver can be the reason
      // for "self".
      EXPECT_EQ(Call(r, name, {IntValue(0), IntValue(1)}), "self") << name;
    }
  }
}

TEST_F(Reflection, TypeTests) {
  struct {
    const char* native;
    TValue v;
    const char* expected;
  } cases[] = {
      {"isInt", IntValue(1), "int 1"},        {"isInt", FloatValue(1.0f), "int 0"},
      {"isFloat", FloatValue(1.0f), "int 1"}, {"isFloat", IntValue(1), "int 0"},
      {"isInt", NullValue(), "int 0"},        {"isInt", ErrorValue(0), "int 0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Call(c.native, {c.v}), c.expected) << c.native << " " << ValueToText(c.v);
  EXPECT_EQ(Call("isInt", {Str("1")}), "int 0");
}

TEST_F(Reflection, ParentClassNameIsTheSuperclassShortName) {
  TTestClass base("Base", {});
  TTestClass dotted("classes.game.Char", {});
  TTestClass child("Child", {});
  TTestClass grandchild("Grandchild", {});
  child.InheritFrom(base);
  grandchild.InheritFrom(dotted);
  struct {
    TTestClass* cls;
    // A dotted name is cut to its last part, so classes.game.Char gives Char. A class without a
    // parent answers an empty string, not the receiver.
    const char* expected;
  } cases[] = {{&child, "str Base"}, {&grandchild, "str Char"}, {&base, "str "}};
  for (const auto& c : cases) {
    TValue o{};
    SetObject(o, NewInstance(c.cls));
    EXPECT_EQ(Call(o, "_getParentClassName", {}), c.expected) << c.cls->ClassName();
    SetNull(o);
  }
}

}  // namespace
}  // namespace lumov::testing

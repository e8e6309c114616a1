#include "resources/tree/cmml_natives.h"

#include <string>
#include <unordered_map>

#include "platform/core/kernel_context.h"
#include "resources/markup/markup.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

class TMarkupDocument;

// The handle of one element of a document.
class TMarkupNode : public THostObject {
 public:
  TMarkupNode(TMarkupDocument& document, TSGML& element, int depth)
      : THostObject(THostKind::kElement), document(document), element(element), depth(depth) {}
  const char* TypeName() const override { return "TSGML"; }

  // Both references stay valid because the document owns this node as well as the element, and
  // drops them together.
  TMarkupDocument& document;
  TSGML& element;
  int depth;  // 0 for the root
};

class TMarkupDocument {
 public:
  explicit TMarkupDocument(std::unique_ptr<TSGML> root) : root_(std::move(root)) {}
  TMarkupNode& RootNode() { return NodeFor(*root_, 0); }
  // The depth counts only when the element is first seen; later calls answer the existing node, so
  // an element keeps one handle for the life of its document.
  TMarkupNode& NodeFor(TSGML& element, int depth) {
    auto& node = nodes_[&element];
    if (!node) node = std::make_unique<TMarkupNode>(*this, element, depth);
    return *node;
  }

 private:
  std::unique_ptr<TSGML> root_;
  // Declared after root_ so that it is destroyed first: nodes hold references into the element
  // tree.
  std::unordered_map<const TSGML*, std::unique_ptr<TMarkupNode>> nodes_;
};

using TDocuments = std::unordered_map<TMarkupDocument*, std::unique_ptr<TMarkupDocument>>;
TDocuments& Documents() {
  return KernelValue<TDocuments, TKernelSlot::kMarkupDocuments>();
}

// The tag is tested before the payload is taken as a handle, and asking for kElement is what makes
// the downcast valid. Callers get nullptr for other values and must test for it.
TMarkupNode* NodeOf(const TValue& v) {
  return v.tag == tvNative ? static_cast<TMarkupNode*>(LookupHost(v.payload, THostKind::kElement))
                           : nullptr;
}

// need counts the handle itself, so a native taking a handle and a name passes 2. The count is
// tested first, so a missing argument is not read.
TMarkupNode* NodeArg(TValue* receiver, int32_t count, int32_t need) {
  return count >= need ? NodeOf(*NativeArg(receiver, 1)) : nullptr;
}

TValue* GlobalCell(std::string_view name) {
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup(name) : nullptr;
  return global ? global->ValueRef() : nullptr;
}

// Reads one element with the strict reader; its failures become run-time
// errors of the calling script.
std::unique_ptr<TSGML> ReadElementText(std::string_view text) {
  TMarkupCursor cursor{text, 0};
  try {
    return ReadElement(cursor);
  } catch (const EMarkupError& e) {
    RaiseRuntimeError(CatalogueText(e.what()));
  }
}

// The CMML snippet's statements for the element in $_tmp_cmml2.
constexpr const char* kNewCmml = "$_tmp_cmml=new CMML($_tmp_cmml2);";

// Writes result only after the snippet has succeeded; on failure it answers false and leaves
// result as it was.
bool NewCmmlObject(TMarkupNode& node, TValue& result) {
  TValue* handleCell = GlobalCell("$_tmp_cmml2");
  TValue* objectCell = GlobalCell("$_tmp_cmml");
  if (!handleCell || !objectCell) return false;
  SetNative(*handleCell, node.Handle());
  // Cleared so that an object left by an earlier call cannot be taken for the new one.
  SetNull(*objectCell);
  if (!EvaluateSnippet(kNewCmml)) return false;
  AssignValue(result, objectCell);
  return true;
}

void GetTagName(TValue* receiver, int32_t count, int32_t) {
  if (TMarkupNode* node = NodeArg(receiver, count, 1)) {
    SetObject(*receiver, NewString(node->element.GetTagName()));
  }
}

void GetAttr(TValue* receiver, int32_t count, int32_t) {
  if (TMarkupNode* node = NodeArg(receiver, count, 2)) {
    SetObject(*receiver, NewString(node->element.GetAttr(ValueToText(*NativeArg(receiver, 2)))));
  }
}

void SetAttrNative(TValue* receiver, int32_t count, int32_t) {
  if (TMarkupNode* node = NodeArg(receiver, count, 3)) {
    node->element.SetAttr(ValueToText(*NativeArg(receiver, 2)),
                          ValueToText(*NativeArg(receiver, 3)));
  }
}

void SetTagName(TValue* receiver, int32_t count, int32_t) {
  if (TMarkupNode* node = NodeArg(receiver, count, 2)) {
    node->element.SetTagName(ValueToText(*NativeArg(receiver, 2)));
  }
}

void AddSubItem(TValue* receiver, int32_t count, int32_t) {
  TMarkupNode* node = NodeArg(receiver, count, 2);
  if (!node) return;
  // Deeper trees could not be written or read back.
  if (node->depth + 1 >= kMaxMarkupDepth) RaiseRuntimeError(CatalogueText("Tag Error"));
  // Read before the tree is touched: a tag the reader rejects raises here and leaves the parent
  // unchanged.
  std::unique_ptr<TSGML> child = ReadElementText("<" + ValueToText(*NativeArg(receiver, 2)) + "/>");
  // The reference is taken before the move empties child; the element keeps its address under its
  // new owner.
  TSGML& added = *child;
  node->element.AddChild(std::move(child));
  TMarkupNode& childNode = node->document.NodeFor(added, node->depth + 1);
  NewCmmlObject(childNode, *receiver);
}

void GetSubItems(TValue* receiver, int32_t count, int32_t) {
  TMarkupNode* node = NodeArg(receiver, count, 1);
  // These cell pointers may be held across the script runs below, since the cell of a global is
  // never given back.
  TValue* listCell = GlobalCell("$_tmp_cmml_list");
  TValue* handleCell = GlobalCell("$_tmp_cmml2");
  if (!node || !listCell || !handleCell) return;
  SetNull(*listCell);
  // Only the handle is kept over the snippets; a node pointer would dangle if a script freed the
  // document.
  THostHandle handle = node->Handle();
  if (!EvaluateSnippet("$_tmp_cmml_list=new Array();")) return;
  // Script code runs between the steps: the element is looked up anew each
  // time, in case that code freed its document.
  for (int i = 0; (node = NodeOf(NativeValue(handle))) && i < node->element.ChildCount(); ++i) {
    // The parent's depth plus one: children of the root get 1, theirs get 2. The child count is
    // also read again on each round, so the loop follows changes a script makes.
    TMarkupNode& child = node->document.NodeFor(*node->element.Child(i), node->depth + 1);
    SetNative(*handleCell, child.Handle());
    EvaluateSnippet(std::string(kNewCmml) + "$_tmp_cmml_list.add($_tmp_cmml);");
  }
  AssignValue(*receiver, listCell);
}

// The new document outlives the call and stays until _n_free. If the reader raises, no document
// has been registered and the receiver is not written.
void Parse(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetNative(*receiver, AdoptMarkupDocument(ReadElementText(ValueToText(*NativeArg(receiver, 1)))));
}

void ToText(TValue* receiver, int32_t count, int32_t) {
  if (TMarkupNode* node = NodeArg(receiver, count, 1)) {
    SetObject(*receiver, NewString(node->element.WriteElement("")));
  }
}

// A handle of any element will do, not just the root's, and the whole document goes with it.
void Free(TValue* receiver, int32_t count, int32_t) {
  if (count >= 1) FreeMarkupDocument(NativeOf(*NativeArg(receiver, 1)));
}

}  // namespace

THostHandle AdoptMarkupDocument(std::unique_ptr<TSGML> root) {
  if (!root) return 0;
  auto document = std::make_unique<TMarkupDocument>(std::move(root));
  // Taken before the move, as it serves both as the key and to reach the root node afterwards.
  TMarkupDocument* raw = document.get();
  Documents().emplace(raw, std::move(document));
  return raw->RootNode().Handle();
}

// The pointer is good only until the document is freed, so look it up again after running script
// code.
TSGML* MarkupElementOf(THostHandle handle) {
  TMarkupNode* node = NodeOf(NativeValue(handle));
  return node ? &node->element : nullptr;
}

bool FreeMarkupDocument(THostHandle handle) {
  TMarkupNode* node = NodeOf(NativeValue(handle));
  if (!node) return false;
  // This destroys node itself along with the rest of the document, so nothing may use node
  // afterwards.
  Documents().erase(&node->document);
  return true;
}

const TNativeGroup& CmmlNatives() {
  static const TNativeGroup group = {
      {"classes.lang.CMML", "_n_getTagName", GetTagName},
      {"classes.lang.CMML", "_n_getAttr", GetAttr},
      {"classes.lang.CMML", "_n_setAttr", SetAttrNative},
      {"classes.lang.CMML", "_n_setTagName", SetTagName},
      {"classes.lang.CMML", "_n_addSubItem", AddSubItem},
      {"classes.lang.CMML", "_n_getSubItems", GetSubItems},
      {"classes.lang.CMML", "_n_parse", Parse},
      {"classes.lang.CMML", "_n_toText", ToText},
      {"classes.lang.CMML", "_n_free", Free},
  };
  return group;
}

}  // namespace lumov

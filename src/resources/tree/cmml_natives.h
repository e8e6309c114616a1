// Markup objects: classes.lang.CMML stands for one markup element. Elements
// live in documents (a root element and everything below it); each element a
// script has seen has one host object, its handle, which keeps nothing alive
// by itself. A document lives until a script frees it with _n_free; the
// handles of its elements are retired then, so a stale CMML answers nothing.
//
// New CMML objects are made by the kernel snippet
// "$_tmp_cmml=new CMML($_tmp_cmml2);" with the element's handle in
// $_tmp_cmml2.
#pragma once

#include <memory>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/native_table.h"

namespace lumov {

class TSGML;

// Takes a root element into a new document; answers the root's handle.
THostHandle AdoptMarkupDocument(std::unique_ptr<TSGML> root);
// The element behind a handle, or nullptr.
TSGML* MarkupElementOf(THostHandle handle);
// Frees the document the element belongs to; false for a stale handle.
bool FreeMarkupDocument(THostHandle handle);

// The natives of classes.lang.CMML (registration row 10): the element
// natives, and _n_parse, _n_toText and _n_free through which scripts make,
// write and free documents of their own.
const TNativeGroup& CmmlNatives();

}  // namespace lumov

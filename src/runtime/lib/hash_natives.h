// The natives of the script classes AbstractHashTable, HashTable and
// LightHashTable, ready for binding by name. The script object keeps its table
// as a native handle and passes it as the first argument:
//   HashTable._n_init / LightHashTable._n_init   () -> handle to a new table
//   _n_get(h, key)            a copy of the value under key, or null
//   _n_put(h, key, value)     stores counted copies
//   _n_remove(h, key)         the value removed, or null
//   _n_size(h)                the number of entries
//   _n_startFind(h), _n_hasNext(h), _n_nextKey(h)   iteration over the keys
//   _n_destroy(h)             releases everything the table holds, frees it
// With fewer arguments than a native needs, nothing happens. A first argument
// that names no live table (a forged or destroyed handle) fails the calling
// process with "... is not a hash table."; only _n_destroy ignores it, so a
// table may be destroyed twice.
#pragma once

#include "runtime/vm/native_table.h"

namespace lumov {

const TNativeGroup& HashTableNatives();

// What the collector needs: every key and value a table holds is marked with
// MarkValue. Does nothing for a value that names no live table.
void MarkHashTable(const TValue& handle);

// An optional native for the script classes' gc_mark:
//   AbstractHashTable._n_gc_mark(h)   marks every key and value of the table
// It is not part of HashTableNatives(); bind it only where the kernel library
// declares it.
const TNativeGroup& HashTableMarkNatives();

}  // namespace lumov

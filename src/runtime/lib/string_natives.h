// The natives of classes.lang.String: byte and double-byte character access
// over the receiver's text (code page 932).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/vm/host_objects.h"
#include "runtime/vm/native_table.h"
#include "runtime/vm/value.h"

namespace lumov {

const TNativeGroup& StringNatives();

// How many characters a text has when every byte of 0x80 or more starts a
// two-byte character (the character count of _n_wlength).
int32_t WideLength(std::string_view s);
// The byte position of character k, walking with the code page's lead bytes
// (0x80-0x9F, 0xE0-0xFF) and stopping at the end of s.
size_t WideBytePosition(std::string_view s, int64_t k);

// The splitting of _n_split: Perl split of text by the separator pattern with
// a limit. Installed at boot from the regular-expression layer; unset, a plain
// split on the literal separator is used.
using TSplitFunction = std::vector<std::string> (*)(std::string_view pattern, std::string_view text,
                                                    int32_t limit);
void SetSplitFunction(TSplitFunction split);

// Wraps a host list into a new Array object (the kernel does it by a snippet,
// installed at boot); answers false when it cannot.
using TArrayWrapper = bool (*)(THostHandle list, TValue& result);
void SetArrayWrapper(TArrayWrapper wrap);

}  // namespace lumov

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

}  // namespace lumov

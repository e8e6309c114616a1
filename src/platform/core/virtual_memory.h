// Reserving large address ranges whose pages the OS commits only when touched.
#pragma once

#include <cstddef>

namespace lumov {

// Reserves size bytes of zero-filled, readable and writable address space.
// Returns nullptr when the range cannot be reserved.
void* ReserveAddressSpace(size_t size);

// Gives the pages of [address, address + size) back to the OS; they read as
// zero when touched again. address and size must be page-aligned.
void DiscardPages(void* address, size_t size);

size_t PageSize();

}  // namespace lumov

#pragma once

namespace veska {

/// Hands memory the allocator has freed but still holds back to the system, so a large read (the
/// whole record file, decoded and then dropped) does not stay resident for the life of the process.
/// Costs a walk over the heap: call it after such a read, not on every change.
void releaseFreedMemory();

} // namespace veska

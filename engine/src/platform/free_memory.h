#pragma once
// How the process hands memory back to the system. Decoded images, device
// textures on the software rasteriser and a load's buffers are large and
// short-lived; by default the allocator keeps the pages of such blocks once
// they are freed, and they stay resident for as long as the screen that was
// loaded stays up.

namespace VQ {

// Once, at the start of the program: blocks of 1 MiB and more get pages of
// their own, which go back to the system as the block is freed, whatever
// sizes were freed before; the heap's free top is handed back only past
// 16 MiB, so the blocks frames free and take again stay in place.
void chooseHeapPolicy();
// Hands the heap's free pages back to the system.
void releaseFreeHeapPages();

}  // namespace VQ

#pragma once
// Facts about the screen that the library's painting adapts to.

namespace kito {

// Bits per pixel of the primary screen; 0 without a screen.
int GetColorDepth();

} // namespace kito

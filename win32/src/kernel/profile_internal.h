// Private-profile internals that tests look at.
#pragma once

#include <atomic>

namespace w32::kernel {

// Times a profile function has read a file from the disk (cached texts not counted).
extern std::atomic<unsigned long> g_profileFileReads;

}  // namespace w32::kernel

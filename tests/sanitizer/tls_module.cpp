// SPDX-License-Identifier: GPL-3.0-or-later
// A library loaded with dlopen that has thread-local data, as libjpeg has
// under Qt's JPEG plugin: each thread's block of it is made on the thread's
// first use, from the heap.
#include <cstdlib>

namespace {
thread_local void* kept = nullptr;  // the only pointer to a block
}

// Makes the calling thread's block of this library's TLS, keeps a block of
// `size` bytes from there alone, and returns where the TLS block starts.
extern "C" void* keepInThreadLocal(std::size_t size)
{
    kept = std::malloc(size);
    return &kept;
}

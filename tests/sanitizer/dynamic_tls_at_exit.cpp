// SPDX-License-Identifier: GPL-3.0-or-later
// The check at exit of the build with the sanitizers, with a thread whose
// block of a dlopen'd library's TLS starts 16 bytes into a page (where the
// runtime of GCC 12 reads a header that is not there) and keeps the only
// pointer to a heap block: the check must neither crash nor report that
// block, and must report the block this program leaks on purpose.
//   sanitizer_dynamic_tls_at_exit MODULE
#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t keptSize = 777;     // reached from the TLS block only
constexpr std::size_t leakedSize = 4242;  // reached from nowhere

using Keep = void* (*)(std::size_t);

// One thread's try, told to the main thread.
struct Try {
    std::mutex mutex;
    std::condition_variable done;
    bool tried = false;
    bool found = false;
};

// Makes this thread's TLS block; where it starts as wanted, the thread stays,
// holding its block, until the program ends.
void tryOnce(Keep keep, Try& attempt)
{
    const auto start = reinterpret_cast<std::uintptr_t>(keep(keptSize));
    bool stays = false;
    {
        const std::lock_guard lock(attempt.mutex);
        stays = attempt.found = start % 4096 == 16;
        attempt.tried = true;
        attempt.done.notify_one();  // under the lock: `attempt` is not touched after it
    }
    while (stays)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// A block no pointer reaches once this returns; the stack it used is
// written over by the calls that follow.
[[gnu::noinline]] void leak()
{
    void* volatile block = std::malloc(leakedSize);
    block = nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    void* module = dlopen(argv[1], RTLD_NOW);
    const auto keep = module ? reinterpret_cast<Keep>(dlsym(module, "keepInThreadLocal")) : nullptr;
    if (!keep) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }
    // Each new thread makes its own TLS block, from its own cache of the
    // heap; one of the first few lands where it should.
    bool found = false;
    for (int round = 0; round < 256 && !found; ++round) {
        Try attempt;
        std::thread thread(tryOnce, keep, std::ref(attempt));
        {
            std::unique_lock lock(attempt.mutex);
            attempt.done.wait(lock, [&] { return attempt.tried; });
            found = attempt.found;
        }
        if (found)
            thread.detach();
        else
            thread.join();
    }
    if (!found) {
        std::fprintf(stderr, "no thread's TLS block started 16 bytes into a page\n");
        return 2;
    }
    std::printf("a thread's TLS block starts 16 bytes into a page\n");
    std::fflush(stdout);
    leak();
    return 0;
}

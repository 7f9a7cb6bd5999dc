// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every program of the build with the sanitizers (the program,
// the tests, the tools), and into no other build. Two things made
// LeakSanitizer's check at exit die on its own, with nothing found:
//
// - GCC 12's runtime guesses where a block of dynamic TLS (that of a library
//   loaded with dlopen, such as libjpeg under Qt's JPEG plugin) starts and
//   ends from a header that glibc before 2.25 put in front of it. glibc now
//   hands out a plain heap block; when that block happens to start 16 bytes
//   into a page, the runtime takes the allocator's own chunk header for that
//   old header, and the tracer that stops every thread at exit scans a range
//   made of its bits and is killed by SIGSEGV ("Tracer caught signal 11").
//   Heap layout decides, which the test, its arguments and the environment
//   (the home folder) move. Without the guess such a block is still
//   scanned: it is a heap block reached from the thread's DTV, as is every
//   block whose place the runtime could not guess.
// - Qt's threads are detached: QThread::wait() returns once the thread's
//   function is done, while the thread itself still runs the runtime's own
//   clean-up (unmapping its stack's shadow and its TLS records). The global
//   thread pool's threads are waited for as the application object goes,
//   and the check at exit was seen to find such threads half-way through,
//   and would scan what they are unmapping. So before the check the program
//   waits, briefly, for every thread but its own to be gone.

#include <chrono>
#include <cstdio>
#include <thread>

#ifdef __linux__
#include <dirent.h>
#endif

// Read by the sanitizers' runtime before main(); ASAN_OPTIONS and
// LSAN_OPTIONS given to a run still come after it and win.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

#ifdef __linux__
namespace {

// The threads of this process, itself included, as the kernel lists them.
int threadsRunning()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}

// Runs after main() has returned and after the destructors of Qt's global
// objects made since the start (the thread pool, the D-Bus thread), before
// the libraries' own finalisers, of which the sanitizers' check at exit is
// the last.
__attribute__((destructor)) void waitForOtherThreadsToEnd()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(2);
    int running = threadsRunning();
    while (running > 1 && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(1));
        running = threadsRunning();
    }
    if (running > 1)
        std::fprintf(stderr, "threads still running at exit besides the main one: %d\n", running - 1);
}

}  // namespace
#endif

// Preloaded into the game by a window test: a library of the process that draws from the C
// library's generator on a thread of its own, as PulseAudio's client library does.
#include <cstdlib>
#include <ctime>
#include <pthread.h>

namespace {
constexpr long kPauseNs = 200000;   // about 5000 draws a second

void* DrawForever(void*)
{
    const timespec pause = {0, kPauseNs};
    for (;;) {
        rand();
        nanosleep(&pause, nullptr);
    }
    return nullptr;
}

__attribute__((constructor)) void StartDrawing()
{
    pthread_t thread;
    if (pthread_create(&thread, nullptr, DrawForever, nullptr) == 0) pthread_detach(thread);
}
}  // namespace

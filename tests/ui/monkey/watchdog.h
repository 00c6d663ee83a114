// Ends the process when a round of the monkey test passes its deadline: a
// hang in the user-interface thread cannot be seen from that thread itself.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class Watchdog
{
public:
    explicit Watchdog(quint32 Seed) : seed(Seed), thread([this] { run(); }) { }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    void arm(int Round, int Seconds)
    {
        const std::lock_guard lock(mutex);
        round = Round;
        deadline = Clock::now() + std::chrono::seconds(Seconds);
        armed = true;
    }

    void disarm()
    {
        const std::lock_guard lock(mutex);
        armed = false;
    }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (armed && Clock::now() >= deadline) {
                std::fprintf(stderr,
                             "FAIL: round %d passed its deadline: the program hangs "
                             "(replay with ZORVANE_MONKEY_SEED=%u)\n",
                             round, seed);
                std::fflush(stderr);
                std::abort();
            }
            wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    }

    const quint32 seed;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool armed = false;
    int round = 0;
    Clock::time_point deadline;
    std::thread thread; // last: starts once the rest is set up
};

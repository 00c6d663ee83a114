/*
 * Replaces the process's C allocation functions with wrappers that forward to glibc and keep a
 * running total of usable bytes and its highest value. Allocating adds a block's usable size once
 * glibc has returned it; freeing subtracts it before glibc takes the block back. A caller measures
 * a stretch of work by calling resetPeak first and reading peakBytes afterwards.
 */
#include "malloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

// glibc's own allocator, which these replacements forward to.
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void __libc_free(void *);
}

namespace {

std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};

void *counted(void *p)
{
    if (p) {
        const std::int64_t now
            = live.fetch_add(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed)
            + std::int64_t(malloc_usable_size(p));
        std::int64_t seen = peak.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once another thread has stored a peak
        // at least as high.
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) { }
    }
    return p;
}

void uncount(void *p)
{
    if (p)
        live.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void *malloc(std::size_t size)
{
    return counted(__libc_malloc(size));
}

void *calloc(std::size_t count, std::size_t size)
{
    return counted(__libc_calloc(count, size));
}

void *realloc(void *p, std::size_t size)
{
    // Read beforehand, because the old block may no longer exist after the call.
    const std::int64_t before = p ? std::int64_t(malloc_usable_size(p)) : 0;
    void *moved = __libc_realloc(p, size);
    // A failed realloc leaves the old block allocated, so its bytes stay counted.
    if (moved || size == 0)
        live.fetch_sub(before, std::memory_order_relaxed);
    return counted(moved);
}

void free(void *p)
{
    uncount(p);
    __libc_free(p);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return counted(__libc_memalign(alignment, size));
}

int posix_memalign(void **out, std::size_t alignment, std::size_t size)
{
    void *p = counted(__libc_memalign(alignment, size));
    // Failure is told by the return value, with *out left untouched.
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

std::int64_t MallocCounter::liveBytes()
{
    return live.load(std::memory_order_relaxed);
}

std::int64_t MallocCounter::peakBytes()
{
    return peak.load(std::memory_order_relaxed);
}

void MallocCounter::resetPeak()
{
    peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

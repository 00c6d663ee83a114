// What a C library allocates for its caller to free(), xcb's replies and
// events among them, held so that every path frees it.
#pragma once

#include <cstdlib>
#include <memory>

// A deleter of its own: C++ leaves taking std::free's address unspecified.
struct FreeDeleter
{
    void operator()(void *Pointer) const noexcept { std::free(Pointer); }
};

template <typename T> using MallocOwned = std::unique_ptr<T, FreeDeleter>;

template <typename T> MallocOwned<T> OwnMalloced(T *Pointer)
{
    return MallocOwned<T>(Pointer);
}

// Large zero-filled blocks taken from calloc. Big blocks come straight from
// the kernel as zero pages that cost nothing until first written, so the
// ring buffers and the 40960-row score a program may never touch (ymtool
// converting or rendering a song) cost no start-up time.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace ym {

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

template <typename T>
using ZeroedPtr = std::unique_ptr<T, FreeDeleter>;

// For types whose all-zero bytes are their empty value. calloc creates the
// objects implicitly, which only types of implicit lifetime allow.
template <typename T>
ZeroedPtr<T[]> makeZeroedArray(size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    void* p = std::calloc(count ? count : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return ZeroedPtr<T[]>(static_cast<T*>(p));
}

template <typename T>
ZeroedPtr<T> makeZeroed() {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    void* p = std::calloc(1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return ZeroedPtr<T>(static_cast<T*>(p));
}

}  // namespace ym

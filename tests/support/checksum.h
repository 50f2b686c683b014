// 64-bit FNV-1a over bytes or 16-bit samples (each as its two bytes, low
// first): the checksum the render tests compare, some of them with values
// taken from a reviewed build, so it must not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ymtest {

class Fnv1a {
public:
    void add(const uint8_t* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) addByte(bytes[i]);
    }
    void addSamples(const int16_t* samples, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            addByte(uint8_t(uint16_t(samples[i])));
            addByte(uint8_t(uint16_t(samples[i]) >> 8));
        }
    }
    uint64_t value() const { return h_; }

private:
    void addByte(uint8_t b) { h_ = (h_ ^ b) * 1099511628211ull; }
    uint64_t h_ = 1469598103934665603ull;
};

inline uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    Fnv1a h;
    h.add(bytes.data(), bytes.size());
    return h.value();
}

inline uint64_t fnv1a(const std::vector<int16_t>& samples) {
    Fnv1a h;
    h.addSamples(samples.data(), samples.size());
    return h.value();
}

}  // namespace ymtest

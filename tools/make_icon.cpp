// Draws the desktop icon: a green chip with a square wave on a black tile, in
// the colours of the program's displays, written as a 128x128 PNG.
//
//   make_icon [OUT.png]     (default: ./packaging/ymstudio.png)
//
// The PNG writer is a small one of its own (4-bit palette, deflate in stored
// blocks), so the tool needs no image library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int size = 128;

// Palette indices.
enum Colour : uint8_t { clear, black, dim, mid, bright };
struct Rgba {
    uint8_t r, g, b, a;
};
constexpr std::array<Rgba, 5> palette{{
    {0, 0, 0, 0},
    {0, 0, 0, 255},
    {0, 85, 0, 255},
    {0, 170, 0, 255},
    {0, 255, 0, 255},
}};

using Image = std::vector<uint8_t>;  // size * size palette indices

void fill(Image& img, int x0, int y0, int x1, int y1, Colour c) {  // [x0, x1) x [y0, y1)
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && x < size && y >= 0 && y < size) img[size_t(y * size + x)] = c;
}

void frame(Image& img, int x0, int y0, int x1, int y1, int width, Colour c) {
    fill(img, x0, y0, x1, y0 + width, c);
    fill(img, x0, y1 - width, x1, y1, c);
    fill(img, x0, y0, x0 + width, y1, c);
    fill(img, x1 - width, y0, x1, y1, c);
}

bool insideRounded(int x, int y, int radius) {
    const int cx = x < radius ? radius : (x >= size - radius ? size - 1 - radius : x);
    const int cy = y < radius ? radius : (y >= size - radius ? size - 1 - radius : y);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

Image drawIcon() {
    Image img(size * size, clear);
    // Black tile with rounded corners and the scopes' dim grid.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (insideRounded(x, y, 18)) img[size_t(y * size + x)] = (x % 16 == 8 || y % 16 == 8) ? dim : black;

    // The chip: a DIP body with eight pins a side and the notch at the top.
    const int left = 34, right = 94, top = 14, bottom = 114;
    for (int i = 0; i < 8; ++i) {
        const int y = top + 8 + i * 12;
        fill(img, left - 12, y, left, y + 6, mid);
        fill(img, right, y, right + 12, y + 6, mid);
    }
    fill(img, left, top, right, bottom, black);
    frame(img, left, top, right, bottom, 3, bright);
    for (int y = top; y < top + 9; ++y)
        for (int x = 56; x < 72; ++x) {
            const int dx = 2 * x - 127, dy = 2 * (y - top);
            if (dx * dx + dy * dy <= 14 * 14) img[size_t(y * size + x)] = bright;
        }

    // A square wave across the body, two periods.
    const int high = 52, low = 76, thick = 3, x0 = left + 7, x1 = right - 7;
    const int half = (x1 - x0) / 4;
    for (int k = 0; k < 4; ++k) {
        const int a = x0 + k * half, b = a + half;
        const int y = k % 2 == 0 ? high : low;
        fill(img, a, y, b + thick, y + thick, bright);
        if (k < 3) fill(img, b, high, b + thick, low + thick, bright);
    }
    // Three level bars below it, like the meters.
    const int heights[] = {10, 16, 7};
    for (int i = 0; i < 3; ++i) {
        const int x = left + 12 + i * 14;
        fill(img, x, 104 - heights[i], x + 8, 104, mid);
    }
    return img;
}

// ---- PNG ----

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    putBe32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z{0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    putBe32(z, adler32(raw));
    return z;
}

std::vector<uint8_t> encodePng(const Image& img) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBe32(header, size);
    putBe32(header, size);
    header.insert(header.end(), {4, 3, 0, 0, 0});  // 4-bit depth, palette, deflate, filters, no interlace
    chunk(out, "IHDR", header);
    std::vector<uint8_t> plte, trns;
    for (const Rgba& c : palette) {
        plte.insert(plte.end(), {c.r, c.g, c.b});
        trns.push_back(c.a);
    }
    chunk(out, "PLTE", plte);
    chunk(out, "tRNS", trns);
    std::vector<uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < size; x += 2)
            raw.push_back(uint8_t(img[size_t(y * size + x)] << 4 | img[size_t(y * size + x + 1)]));
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "packaging/ymstudio.png";
    const std::vector<uint8_t> png = encodePng(drawIcon());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(png.data(), 1, png.size(), f) != png.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s (%zu bytes)\n", path.c_str(), png.size());
    return 0;
}

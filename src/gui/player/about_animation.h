// The about window's animation: copper bars swinging behind a box that opens
// from the centre, the logo rippling and sliding with the channel volumes,
// two credit blocks inside the box, a picture wiped in from both sides and a
// scroll line at the bottom.
//
// Every pixel is worked in a plain 640 x 480 frame of 0x00RRGGBB values, so
// this part needs no window system: the window captures the lettering once
// (AboutArt) and shows the frame; tests and the benchmark drive it directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ym::gui {

// The credits. The main window's title panel carries the same three facts.
namespace about {
inline constexpr const char* productName = "YM Studio";
inline constexpr const char* makers = "YM Crew";
inline constexpr const char* years = "2025-26";

// One line of a credit block: where it is written and at which size.
struct TextLine {
    int x, y;
    bool large;  // the 14-point heading, else 8 points
    const char* text;
};
// Information block (370 x 95, written on a 390 x 95 bitmap).
inline constexpr std::array<TextLine, 7> infoLines = {{
    {105, 0, true, "YM Studio."},
    {10, 24, false, "Written by the YM Crew."},
    {30, 36, false, "(c) YM Crew 2025-26"},
    {10, 48, false, ""},
    {70, 60, false, "A tracker and player for the YM2149 chip."},
    {10, 72, false, "The YM Crew's home page is named in"},
    {50, 84, false, "README.md, which comes with the program."},
}};
// Thanks block (431 x 97, written on a 460 x 99 bitmap).
inline constexpr std::array<TextLine, 7> thanksLines = {{
    {105, 0, true, "Thanks to"},
    {10, 24, false, "the Qt project, for the window toolkit;"},
    {10, 36, false, "the SDL project, for the sound output;"},
    {10, 48, false, "the DejaVu fonts, for the lettering;"},
    {10, 60, false, "GoogleTest and Google Benchmark;"},
    {10, 72, false, "the chip's designers, for the YM2149;"},
    {10, 84, false, "every musician who still writes for it."},
}};
// The scroll line: the credit sentence and two sentences of thanks, joined;
// 8-bit (Windows-1252) characters.
inline constexpr const char* scrollText =
    "YM Studio by the YM Crew, 2025-26: a tracker and player for the YM2149 sound chip.     "
    "Thanks to the Qt, SDL and DejaVu projects, whose work this program stands on.     "
    "And thanks to every musician who still writes for the chip!          ";
}  // namespace about

// A rectangle of 0x00RRGGBB colours, row by row; 0 is transparent.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    PixelImage() = default;
    PixelImage(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const uint32_t* row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
};

// The scroll line's font: every glyph in a cell 52 pixels wide, all cells
// of one height, with the advance the lettering gives the character.
struct ScrollFont {
    static constexpr int glyphCount = 97;  // characters 32..126, then the o with stroke
    static constexpr int cellWidth = 52;
    static constexpr int strokedOGlyph = 96;
    int rows = 0;  // cell height
    std::array<PixelImage, glyphCount> glyphs;
    std::array<int, glyphCount> advance{};

    // The glyph of an 8-bit (Windows-1252) character. Characters the font
    // has no glyph for show as a space.
    static int glyphFor(uint8_t code) {
        if (code >= 32 && code <= 126) return code - 32;
        if (code == 0xF8) return strokedOGlyph;
        return 0;
    }
};

// What the animation draws besides its own bars and box.
struct AboutArt {
    static constexpr int logoWidth = 314, logoHeight = 54;
    static constexpr int infoWidth = 370, infoHeight = 95;
    static constexpr int thanksWidth = 431, thanksHeight = 97;
    static constexpr int pictureWidth = 161, pictureHeight = 166;

    PixelImage logo;     // only which pixels are lit counts
    PixelImage info;     // copied with its colours
    PixelImage thanks;
    PixelImage picture;  // pixels from 0x222222 up are transparent
    ScrollFont font;
    std::string scrollText;
};

// The picture that is wiped in: a YM2149 with its three voices, drawn in
// colours dark enough to show, on white that stays transparent (160 x 165
// in the 161 x 166 bitmap).
PixelImage makeAboutPicture();

// Art with the real sizes made of plain patterns, so the pixel work can be
// checked and timed without a window system.
AboutArt makeStandInArt();

class AboutAnimation {
public:
    static constexpr int frameWidth = 640;
    static constexpr int frameHeight = 480;
    static constexpr int copperLineCount = 740;
    static constexpr int barCount = 10;
    static constexpr int barLines = 32;
    // Box half-height when fully open; the box opens to 518 by 260.
    static constexpr int boxOpenHalfHeight = 130;
    // The scroll line's rows; a taller font is cut to them.
    static constexpr int scrollTop = 410;
    static constexpr int scrollBottom = 467;

    // 150 sin(pi (k/128 - 1)), two periods of 256.
    static const std::array<int16_t, 512>& copperSine();
    // 4 sin(pi (k/64 - 1)), two periods of 128.
    static const std::array<int16_t, 256>& wobbleSine();
    // Rows 1..10 are the bars' 32-line yellow gradients (row 0 and entry 32 unused).
    static const std::array<std::array<uint32_t, 33>, 11>& barPalette();

    explicit AboutAnimation(AboutArt art);

    // The window is shown: the animation starts again from a closed box
    // (the logo's direction and ripple phase carry over), the frame black
    // with the green band under the scroll line.
    void start();
    // One frame, 20 ms. `volumes` are the chip's registers R8, R9 and R10
    // as they stand. Returns true when the box has shrunk away and the
    // window is to close; the frame is composed either way.
    bool tick(const std::array<uint8_t, 3>& volumes);
    // A click on the picture: closes the box, or opens it again from its
    // smallest size while it is closing.
    void click();

    const std::vector<uint32_t>& frame() const { return frame_; }
    uint32_t pixel(int x, int y) const { return frame_[size_t(y) * frameWidth + size_t(x)]; }
    const std::vector<uint32_t>& copperLines() const { return copperLines_; }
    const AboutArt& art() const { return art_; }
    // The last glyph row the scroll line draws (cell height - 1, held to the band).
    int fontRows() const { return fontRows_; }

    int boxHalfWidth() const { return boxW_; }
    int boxHalfHeight() const { return boxH_; }
    bool closing() const { return closing_; }
    int revealWidth() const { return revealWidth_; }
    int logoX() const { return logoX_; }
    int logoDirection() const { return logoDir_; }
    int logoPhase() const { return logoPhase_; }
    int colourLevel() const { return colourLevel_; }
    size_t scrollChar() const { return scrollChar_; }
    int scrollPixel() const { return scrollPixel_; }

private:
    uint32_t* row(int y) { return frame_.data() + size_t(y) * frameWidth; }
    void paintCopperRows(int first, int last);
    void moveCopperBars();
    void scrollLine();
    void drawBox();
    void moveBox(bool& closeNow);
    void drawLogo(const std::array<uint8_t, 3>& volumes);
    void drawBlock(const PixelImage& block, int left, int top, int rowLow, int rowHigh);
    void drawPicture();
    void slideLogo(const std::array<uint8_t, 3>& volumes);

    AboutArt art_;
    int fontRows_ = 0;
    std::vector<uint32_t> frame_;
    std::vector<uint32_t> copperLines_;

    int phaseA_ = 0;
    int phaseB_ = 64;
    int boxW_ = 1;
    int boxH_ = 1;
    bool closing_ = false;
    int revealWidth_ = 0;
    int logoX_ = 170;
    int logoDir_ = 0;    // kept between showings
    int logoPhase_ = 0;  // kept between showings
    int colourLevel_ = 0;
    int colourDir_ = 0;
    size_t scrollChar_ = 0;
    int scrollPixel_ = 0;
};

}  // namespace ym::gui

/*
 * Composes a 640 x 480 frame in memory, one step per tick. Colours for the background go into a
 * table of copper lines first; the frame's upper rows are then refilled from it, which wipes the
 * previous step's drawing, and the box, logo, credit blocks and picture are laid over them in that
 * order. The bottom rows are painted only on a restart, because the scroll text lives in the frame
 * itself and is shifted along. Box size, volumes and phase counters carry the motion from tick to
 * tick. Two further functions draw the chip picture and build patterned art for checks.
 */
#include "gui/player/about_animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace ym::gui {

namespace {

constexpr uint32_t rgbMask = 0x00FFFFFFu;
constexpr uint32_t edgeLight = 0xEEEEEE;
constexpr uint32_t edgeDark = 0x888888;
constexpr uint32_t boxTint = 0x2200;
// Picture pixels from this value up are left out.
constexpr uint32_t pictureTransparentFrom = 0x222222;

// The bars' gradient: dark, bright in the middle, dark again.
constexpr std::array<uint32_t, 16> barColours = {
    0x222211, 0x444422, 0x666633, 0x888844, 0xAAAA55, 0xCCCC66, 0xEEEE77, 0xFFFF88,
    0xFFFF88, 0xDDDD66, 0xBBBB55, 0x999944, 0x777733, 0x555522, 0x333311, 0x111100,
};

// Rounds towards minus infinity, where plain division rounds towards zero: -3 gives -2, not -1.
// The bars' steps thus stay even as their sum crosses zero.
int floorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// The green band: 62 lines falling from 0x4400 and rising again.
std::array<uint32_t, 62> greenBand() {
    std::array<uint32_t, 62> band{};
    // Runs from 0x4400 down to 0x0800; the second half starts at 0x0600 and ends at 0x4200, so
    // only the green channel is ever set.
    for (int i = 0; i <= 30; ++i) band[size_t(i)] = uint32_t(0x4400 - 0x200 * i);
    for (int i = 0; i <= 30; ++i) band[size_t(31 + i)] = uint32_t(0x0600 + 0x200 * i);
    return band;
}

}  // namespace

// ---------------------------------------------------------------- tables

const std::array<int16_t, 512>& AboutAnimation::copperSine() {
    // Built once, on the first call, and shared afterwards.
    static const std::array<int16_t, 512> table = [] {
        std::array<int16_t, 512> t{};
        for (int k = 0; k < 256; ++k) {
            // Starts at minus pi, so the wave dips first: k = 0 gives 0, k = 64 gives -150 and k =
            // 192 gives 150.
            const auto v = int16_t(std::lround(150.0 * std::sin(std::numbers::pi * (-1.0 + k / 128.0))));
            t[size_t(k)] = v;
            t[size_t(k + 256)] = v;
        }
        return t;
    }();
    return table;
}

const std::array<int16_t, 256>& AboutAnimation::wobbleSine() {
    static const std::array<int16_t, 256> table = [] {
        std::array<int16_t, 256> t{};
        for (int k = 0; k < 128; ++k) {
            // k = 32 gives -4 and k = 96 gives 4. Two of these are added per logo row, so the
            // ripple stays within 8 pixels either way.
            const auto v = int16_t(std::lround(4.0 * std::sin(std::numbers::pi * (-1.0 + k / 64.0))));
            t[size_t(k)] = v;
            t[size_t(k + 128)] = v;
        }
        return t;
    }();
    return table;
}

const std::array<std::array<uint32_t, 33>, 11>& AboutAnimation::barPalette() {
    static const std::array<std::array<uint32_t, 33>, 11> palette = [] {
        std::array<std::array<uint32_t, 33>, 11> p{};
        // Each of the 16 colours covers two lines, which fills entries 0..31; entry 32 keeps its
        // zero.
        for (auto& row : p)
            for (size_t k = 0; k < barColours.size(); ++k) row[2 * k] = row[2 * k + 1] = barColours[k];
        return p;
    }();
    return palette;
}

// ---------------------------------------------------------------- animation

AboutAnimation::AboutAnimation(AboutArt art)
    : art_(std::move(art)),
      frame_(size_t(frameWidth) * frameHeight, 0),
      copperLines_(copperLineCount, 0) {
    // The picture's rows and columns are read up to 165 and 160.
    if (art_.picture.width < AboutArt::pictureWidth || art_.picture.height < AboutArt::pictureHeight) {
        // Padding is white, which lies above the transparency limit, so the added area never
        // shows. Without it drawPicture would read past the end of a smaller image.
        PixelImage padded(AboutArt::pictureWidth, AboutArt::pictureHeight, 0xFFFFFF);
        for (int y = 0; y < std::min(art_.picture.height, padded.height); ++y)
            for (int x = 0; x < std::min(art_.picture.width, padded.width); ++x) padded.at(x, y) = art_.picture.at(x, y);
        art_.picture = std::move(padded);
    }
    // Glyph rows below the band would be written but never scrolled away.
    fontRows_ = std::min(art_.font.rows - 1, scrollBottom - scrollTop);
    // Must come last: it writes into both buffers, which the initialiser list has sized by now.
    start();
}

void AboutAnimation::start() {
    phaseA_ = 0;
    phaseB_ = 64;
    boxW_ = 1;
    boxH_ = 1;
    closing_ = false;
    revealWidth_ = 0;
    logoX_ = 170;
    colourLevel_ = 0;
    colourDir_ = 0;
    scrollChar_ = 0;
    scrollPixel_ = 0;

    std::fill(copperLines_.begin(), copperLines_.end(), 0u);
    const auto band = greenBand();
    std::copy(band.begin(), band.end(), copperLines_.begin() + 60);
    std::copy(band.begin(), band.end(), copperLines_.begin() + 458);

    // Black, with the bottom band (rows 408..469 green) under the scroll line.
    std::fill(frame_.begin(), frame_.end(), 0u);
    // tick repaints no row below 398, so this is the one place where old scroll text is wiped. The
    // copper lines must be filled before it.
    paintCopperRows(398, frameHeight - 1);
}

void AboutAnimation::click() {
    if (closing_) {
        closing_ = false;
        // Reopening resets the box alone. The picture's reveal width is kept, so a picture already
        // wiped in comes back whole once the box is open.
        boxW_ = 1;
        boxH_ = 1;
    } else {
        closing_ = true;
    }
}

// The order matters: bars are painted before anything lies on them, and drawBox samples its tint
// before the logo can cover that column. moveBox runs between the box and its contents, so the
// blocks and the picture are clipped with the size the box will have on the next tick.
bool AboutAnimation::tick(const std::array<uint8_t, 3>& volumes) {
    moveCopperBars();
    paintCopperRows(1, 398);
    scrollLine();
    drawBox();
    bool closeNow = false;
    moveBox(closeNow);
    drawLogo(volumes);
    // The credit blocks show only inside the box.
    drawBlock(art_.info, 70, 130, 128, 132);
    drawBlock(art_.thanks, 70, 260, 253, 265);
    drawPicture();
    slideLogo(volumes);

    if (colourDir_ == 0) {
        // Climbs to 255, then falls back to 0, one step per tick: 510 ticks for a full cycle.
        if (++colourLevel_ > 254) colourDir_ = 1;
    } else {
        if (--colourLevel_ < 1) colourDir_ = 0;
    }
    phaseA_ = (phaseA_ + 3) & 255;
    phaseB_ = (phaseB_ + 1) & 255;
    return closeNow;
}

// Both ends are inclusive. The offset of 50 lets bars and bands be placed in line numbers that
// reach beyond the visible rows.
void AboutAnimation::paintCopperRows(int first, int last) {
    for (int y = first; y <= last; ++y) {
        uint32_t* p = row(y);
        std::fill(p, p + frameWidth, copperLines_[size_t(y + 50)]);
    }
}

void AboutAnimation::moveCopperBars() {
    std::fill(copperLines_.begin() + 122, copperLines_.begin() + 458, 0u);
    const auto& sine = copperSine();
    const auto& palette = barPalette();
    // Bar 1 last, so it lies on top.
    for (int n = barCount; n >= 1; --n) {
        // phaseB - 3 (10 - n) goes below 0 for small phases: stay in the table.
        const int a = (phaseA_ + 10 * (barCount - n)) & 255;
        // The mask also wraps negative values: phase 10 with n = 1 gives 10 - 27 = -17, which
        // becomes 239. Bars differ only in these phase offsets, so they follow one another along
        // the same path.
        const int b = (phaseB_ - 3 * (barCount - n)) & 255;
        const int start = 274 + floorHalf(sine[size_t(a)] + sine[size_t(b)]);
        std::copy_n(palette[size_t(n)].begin(), barLines, copperLines_.begin() + start);
    }
}

void AboutAnimation::scrollLine() {
    if (art_.scrollText.empty()) return;
    // The cast matters where char is signed: 0xF8 would otherwise be negative before it reaches
    // the lookup.
    const int glyph = ScrollFont::glyphFor(uint8_t(art_.scrollText[scrollChar_]));
    const PixelImage& cell = art_.font.glyphs[size_t(glyph)];

    for (int y = scrollTop; y <= scrollBottom; ++y) {
        uint32_t* p = row(y);
        // Source and target overlap, hence memmove. Columns 635..639 are never drawn on, so each
        // shift brings five columns of plain band into 630..634, where the next slice of the glyph
        // goes.
        std::memmove(p + 5, p + 10, (frameWidth - 10) * sizeof(uint32_t));
    }
    for (int r = 0; r <= fontRows_ && r < cell.height; ++r) {
        uint32_t* p = row(scrollTop + r);
        for (int c = 0; c < 5; ++c) {
            // An advance wider than the cell reads blank columns.
            const int x = scrollPixel_ + c;
            if (x >= cell.width || cell.at(x, r) == 0) continue;
            // The text colour follows the band's row: light pink to peach.
            p[630 + c] = (0u - p[630 + c] - 0x2244u) & rgbMask;
        }
    }
    scrollPixel_ += 5;
    // Glyphs move on in whole steps of five, so spacing is rounded: an advance of 11 takes two
    // steps (10 pixels), an advance of 12 takes three (15 pixels).
    if (scrollPixel_ >= art_.font.advance[size_t(glyph)] - 1) {
        scrollChar_ = (scrollChar_ + 1) % art_.scrollText.size();
        scrollPixel_ = 0;
    }
}

void AboutAnimation::drawBox() {
    for (int y = -boxH_; y <= boxH_; ++y) {
        uint32_t* p = row(240 + y);
        // A dark green tint of the bar behind the box's left edge.
        const uint32_t behind = p[0];
        // Halves each channel; the mask drops bits that slide into the neighbouring channel.
        // 0xFFFF88 becomes 0x7F7F44, then 0x7FA144 with the tint. Green peaks at 0xA1, so the sum
        // cannot carry into red.
        const uint32_t fill = behind == 0 ? boxTint : ((behind >> 1) & 0x7F7F7Fu) + boxTint;
        p[318 - boxW_] = edgeLight;
        p[319 - boxW_] = edgeDark;
        p[321 + boxW_] = edgeLight;
        p[322 + boxW_] = edgeDark;
        uint32_t colour = fill;
        // The top two rows run light then dark, and so do the bottom two, which matches the side
        // edges. Testing in this order decides the colour when the box is only three rows high.
        if (y == -boxH_) colour = edgeLight;
        else if (y == -boxH_ + 1) colour = edgeDark;
        else if (y == boxH_ - 1) colour = edgeLight;
        else if (y == boxH_) colour = edgeDark;
        std::fill(p + 320 - boxW_, p + 321 + boxW_, colour);
    }
}

// Opening goes from 1 x 1 to 259 x 130 in 43 steps. Closing from there reaches a half-height of -2
// after 44 ticks, and the 45th sets closeNow. A negative half-height is harmless to drawBox, whose
// loop then does not run.
void AboutAnimation::moveBox(bool& closeNow) {
    if (closing_) {
        if (boxH_ < 1) closeNow = true;
        boxW_ -= 6;
        boxH_ -= 3;
    } else if (boxH_ < boxOpenHalfHeight) {
        boxW_ += 6;
        boxH_ += 3;
    }
}

void AboutAnimation::drawLogo(const std::array<uint8_t, 3>& volumes) {
    const int r8 = volumes[0], r9 = volumes[1], r10 = volumes[2];
    const auto& wobble = wobbleSine();
    int p1 = logoPhase_, p2 = logoPhase_;
    // The extra 1 keeps the ripple moving when the volume is zero.
    logoPhase_ = (logoPhase_ + r9 / 4 + 1) & 127;
    const PixelImage& logo = art_.logo;
    for (int r = 0; r < logo.height; ++r) {
        const int offset = wobble[size_t(p1)] + wobble[size_t(p2)];
        const int green = int((copperLines_[size_t(65 + r)] >> 8) & 255);
        // Subtracting the level borrows from green, so blue becomes 256 - level: level 1 over band
        // green 0x44 gives 0x01BAFF. At level 0 nothing is borrowed and blue is 0.
        const uint32_t colour = uint32_t(colourLevel_ * 65536 + (255 - green) * 256 - colourLevel_);
        const int left = logoX_ + offset;
        // The logo slides past both sides of the frame. These bounds keep writes within columns
        // 1..639, and the loop is empty when the logo is wholly outside.
        const int first = std::max(0, 1 - left);
        const int last = std::min(logo.width - 1, frameWidth - 1 - left);
        const uint32_t* src = logo.row(r);
        uint32_t* dst = row(15 + r) + left;
        for (int c = first; c <= last; ++c)
            if (src[c] != 0) dst[c] = colour;
        // The two phases drift apart from row to row by different volumes, which bends the logo.
        // With both volumes below 4 the rows share one offset and the logo sways as a whole.
        p2 = (p2 + r8 / 4) & 127;
        p1 = (p1 + r10 / 4) & 127;
    }
}

// Block row r shows when rowLow + r and rowHigh + r lie inside the box's
// rows; its columns when they lie inside the box's width.
void AboutAnimation::drawBlock(const PixelImage& block, int left, int top, int rowLow, int rowHigh) {
    // With a half-height of 40 the information block starts at row 240 - 40 - 128 + 1 = 73, so
    // only its last rows show. When the box is fully open the limits fall outside the block and it
    // is drawn whole.
    const int firstRow = std::max(0, 240 - boxH_ - rowLow + 1);
    const int lastRow = std::min(block.height - 1, 240 + boxH_ - rowHigh - 1);
    const int firstColumn = std::max(0, 252 - boxW_ + 1);
    const int lastColumn = std::min(block.width - 1, 247 + boxW_ - 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        const uint32_t* src = block.row(r);
        uint32_t* dst = row(top + r) + left;
        for (int c = firstColumn; c <= lastColumn; ++c)
            if (src[c] != 0) dst[c] = src[c];
    }
}

void AboutAnimation::drawPicture() {
    // Only the full half-height of 130 passes, so the picture vanishes on the first tick of
    // closing.
    if (boxH_ <= boxOpenHalfHeight - 1) return;
    const PixelImage& pic = art_.picture;
    const int last = std::min(revealWidth_, pic.width - 1);
    for (int r = 0; r <= 82; ++r) {
        // Even rows come in from the left, odd rows from the right.
        const uint32_t* even = pic.row(2 * r);
        uint32_t* dst = row(135 + 2 * r) + 400;
        for (int c = 0; c <= last; ++c)
            if (even[c] < pictureTransparentFrom) dst[c] = even[c];
        const uint32_t* odd = pic.row(2 * r + 1);
        // Column 560 is the picture's last column, 160, counted from 400, so both wipes put a
        // pixel in the same place and the finished picture lines up.
        dst = row(136 + 2 * r) + 560;
        for (int c = 0; c <= last; ++c)
            if (odd[160 - c] < pictureTransparentFrom) *(dst - c) = odd[160 - c];
    }
    // Grows 0, 7, ... 154, then is held at 160, the last column; a larger value would read odd
    // rows before their start.
    if (revealWidth_ < 159) revealWidth_ = std::min(revealWidth_ + 7, 160);
}

void AboutAnimation::slideLogo(const std::array<uint8_t, 3>& volumes) {
    // The speed is the volume sum over 4, so three volumes of 15 move the logo 11 pixels a tick,
    // and a sum below 4 leaves it standing.
    const int s = (volumes[0] + volumes[1] + volumes[2]) / 4;
    if (logoDir_ == 0) {
        logoX_ -= s;
        // Turns only once the 314-pixel logo has left the frame, even with the ripple's 8 pixels
        // added; the right-hand limit does the same beyond column 640.
        if (logoX_ < -336) logoDir_ = 1;
    } else {
        logoX_ += s;
        if (logoX_ > 658) logoDir_ = 0;
    }
}

// ---------------------------------------------------------------- the picture

namespace {

constexpr uint32_t white = 0xFFFFFF;

struct Canvas {
    PixelImage& img;
    // PixelImage::at does no range check, so the other drawing helpers go through here and may run
    // over the edge.
    void put(int x, int y, uint32_t c) {
        if (x >= 0 && x < img.width && y >= 0 && y < img.height) img.at(x, y) = c;
    }
    void fill(int x0, int y0, int x1, int y1, uint32_t c) {  // inclusive corners
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) put(x, y, c);
    }
    // A trace two pixels thick through the points (x, ys[x - x0]).
    void trace(int x0, const std::vector<int>& ys, uint32_t c) {
        for (size_t i = 0; i < ys.size(); ++i) {
            const int x = x0 + int(i);
            const int y = ys[i];
            const int prev = i > 0 ? ys[i - 1] : y;
            // Fills the column from the previous height to this one, so jumps stay connected: a
            // step from 6 to 18 draws a vertical stroke over rows 6..19.
            for (int v = std::min(prev, y); v <= std::max(prev, y); ++v) {
                put(x, v, c);
                put(x, v + 1, c);
            }
        }
    }
};

// 5 x 7 lettering for the chip's name.
struct Letter {
    char ch;
    std::array<uint8_t, 7> rows;  // bit 4 is the left column
};
constexpr std::array<Letter, 6> letters = {{
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
}};

// Each set bit becomes a square of scale x scale pixels. A character without an entry in the table
// draws nothing.
void letterAt(Canvas& cv, char ch, int x, int y, int scale, uint32_t c) {
    for (const Letter& l : letters) {
        if (l.ch != ch) continue;
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 5; ++k)
                if (l.rows[size_t(r)] & (0x10 >> k)) cv.fill(x + k * scale, y + r * scale, x + k * scale + scale - 1,
                                                             y + r * scale + scale - 1, c);
    }
}

}  // namespace

PixelImage makeAboutPicture() {
    // The transparency test compares whole colour numbers, so red decides: 0x1878FF is bright blue
    // yet below 0x222222 and shows. New colours here need a red part of 0x21 or less to be sure of
    // showing.
    PixelImage img(AboutArt::pictureWidth, AboutArt::pictureHeight, white);
    Canvas cv{img};

    // The three voices above the chip: a square wave, a triangle, a sine.
    std::vector<int> square, triangle, sine;
    for (int x = 0; x < 152; ++x) {
        square.push_back((x / 16) % 2 == 0 ? 6 : 18);
        const int t = x % 32;
        // Rises from 24 to 36 over 16 columns and falls back over the next 16, in step with the
        // square wave's period of 32.
        triangle.push_back(24 + (t < 16 ? t * 12 / 16 : (32 - t) * 12 / 16));
        sine.push_back(46 + int(std::lround(6.0 * std::sin(x * std::numbers::pi / 12.0))));
    }
    cv.trace(4, square, 0x00E040);
    cv.trace(4, triangle, 0x00C8E0);
    cv.trace(4, sine, 0x1878FF);

    // A 40-pin package lying on its side: pins above and below, the notch on the left.
    const int left = 14, right = 145, top = 72, bottom = 120;
    for (int i = 0; i < 20; ++i) {
        const int x = 19 + 6 * i;
        cv.fill(x, top - 8, x + 3, top - 1, 0x18A0B8);
        cv.fill(x, bottom + 1, x + 3, bottom + 8, 0x18A0B8);
        // The fourth column of each pin is redrawn darker as its shaded side, so it must follow
        // the two fills above.
        cv.fill(x + 3, top - 8, x + 3, top - 1, 0x0C5060);
        cv.fill(x + 3, bottom + 1, x + 3, bottom + 8, 0x0C5060);
    }
    for (int y = top; y <= bottom; ++y) {
        // Lit from above: the body darkens downwards.
        const uint32_t shade = uint32_t(0x0A1826 - ((y - top) / 6) * 0x010102);
        cv.fill(left, y, right, y, shade);
    }
    cv.fill(left, top, right, top, 0x1A4058);
    cv.fill(left, bottom, right, bottom, 0x000000);
    cv.fill(left, top, left, bottom, 0x000000);
    cv.fill(right, top, right, bottom, 0x000000);
    // Half a disc of radius 6 around the middle of the left edge, as 96 lies halfway between 72
    // and 120.
    for (int y = -6; y <= 6; ++y)
        for (int x = 0; x <= 6; ++x)
            if (x * x + y * y <= 36) cv.put(left + x, 96 + y, 0x000000);
    cv.fill(left + 3, top + 4, left + 5, top + 6, 0x10E8D0);  // pin 1

    const char* name = "YM2149";
    // Letters are 10 pixels wide at scale 2, so a pitch of 12 leaves a gap of two.
    for (int i = 0; i < 6; ++i) letterAt(cv, name[i], 44 + i * 12, 83, 2, 0x10E8D0);
    cv.fill(44, 101, 114, 102, 0x0C6070);

    // The envelope underneath: the saw the chip repeats.
    std::vector<int> saw;
    // Climbs from row 160 to 139 over 36 columns, then drops straight back, four times over.
    for (int x = 0; x < 144; ++x) saw.push_back(160 - (x % 36) * 22 / 36);
    cv.trace(8, saw, 0x10B0A0);
    return img;
}

// ---------------------------------------------------------------- stand-in art

AboutArt makeStandInArt() {
    AboutArt art;
    art.logo = PixelImage(AboutArt::logoWidth, AboutArt::logoHeight);
    for (int r = 0; r < art.logo.height; ++r)
        for (int c = 0; c < art.logo.width; ++c)
            if ((c / 6 + r / 6) % 3 == 0) art.logo.at(c, r) = 0x00FF00;
    art.info = PixelImage(AboutArt::infoWidth, AboutArt::infoHeight);
    for (int r = 0; r < art.info.height; ++r)
        for (int c = 0; c < art.info.width; ++c)
            if ((c * 7 + r * 3) % 17 < 4) art.info.at(c, r) = uint32_t((c & 255) << 16 | ((r * 2) & 255) << 8 | 0x40);
    art.thanks = PixelImage(AboutArt::thanksWidth, AboutArt::thanksHeight);
    for (int r = 0; r < art.thanks.height; ++r)
        for (int c = 0; c < art.thanks.width; ++c)
            if ((c * 5 + r * 11) % 23 < 5) art.thanks.at(c, r) = uint32_t(0x00A000 + c);
    art.picture = PixelImage(AboutArt::pictureWidth, AboutArt::pictureHeight);
    for (int r = 0; r < art.picture.height; ++r)
        for (int c = 0; c < art.picture.width; ++c)
            art.picture.at(c, r) = uint32_t((c * 13 + r * 29) % 64) * 0x010101u;
    // Taller than the band and some advances wider than the cell.
    art.font.rows = 62;
    for (int g = 0; g < ScrollFont::glyphCount; ++g) {
        PixelImage& cell = art.font.glyphs[size_t(g)];
        cell = PixelImage(ScrollFont::cellWidth, art.font.rows);
        for (int r = 0; r < cell.height; ++r)
            for (int c = 0; c < cell.width; ++c)
                if ((c + r + g) % 5 < 2) cell.at(c, r) = 0x00FF00;
        // Advances range from 12 to 61, on both sides of the 52-pixel cell.
        art.font.advance[size_t(g)] = 12 + (g * 7) % 50;
    }
    // Covers the special cases of glyphFor: 0xF8 has its own glyph, ~ is the last plain one, and
    // 0x80 falls back to a space.
    art.scrollText = "Hi, YM! \xF8~\x80 ";
    return art;
}

}  // namespace ym::gui

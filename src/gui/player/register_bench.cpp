/*
 * Builds a panel of toggles, sliders and meters from constant layout tables and moves register
 * values both ways between it and the studio. On the way in, showRegisters() copies a snapshot
 * into registers_ and songPlaying_, then sets the widgets from it, with slider signals blocked
 * except for a tone period beyond the slider's range. On the way out, a click or a slider move
 * changes bits of the value kept in registers_, or replaces it, and passes it to the studio
 * through writeRegister(). Handlers test songPlaying_ first, so what they may write depends on the
 * last snapshot. Value texts are cached in values_ and drawn by the panels' paint handlers.
 */
#include "gui/player/register_bench.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"

namespace ym::gui {

namespace {

using Slider = RegisterBench::Slider;

constexpr int channelCount = 3;

// ---- layout: client coordinates; controls inside a panel relative to that panel ----

// The toggles across the top, each its own on/off.
enum class Toggle { Tone, Noise, EnvelopeMode };
struct TogglePlace {
    Toggle role;
    int channel;
    QRect place;
    const char* tip;
};
constexpr std::array<TogglePlace, 9> togglePlaces = {{
    {Toggle::Tone, 0, QRect(107, 4, 28, 17), "Tone A"},
    {Toggle::Noise, 0, QRect(136, 4, 28, 17), "Noise A"},
    {Toggle::EnvelopeMode, 0, QRect(165, 4, 28, 17), "Envelope mode A"},
    {Toggle::Tone, 1, QRect(198, 4, 28, 17), "Tone B"},
    {Toggle::Noise, 1, QRect(227, 4, 28, 17), "Noise B"},
    {Toggle::EnvelopeMode, 1, QRect(256, 4, 28, 17), "Envelope mode B"},
    {Toggle::Tone, 2, QRect(289, 4, 28, 17), "Tone C"},
    {Toggle::Noise, 2, QRect(318, 4, 28, 17), "Noise C"},
    {Toggle::EnvelopeMode, 2, QRect(347, 4, 28, 17), "Envelope mode C"},
}};
constexpr QRect envelopeRestartPlace(423, 4, 84, 17);

// The register panels, each with its two headings.
enum class RegisterPanel { ChannelA, ChannelB, ChannelC, Noise, Envelope };
struct PanelPlace {
    RegisterPanel role;
    QRect place;
    const char* heading;
    QPoint headingAt;
    const char* columns;
    QPoint columnsAt;
};
// Entries may stand in any order, because buildRegisterPanels() stores each panel under its role.
// The heading points are relative to the panel.
constexpr std::array<PanelPlace, 5> panelPlaces = {{
    {RegisterPanel::ChannelA, QRect(114, 122, 75, 113), "Channel A", {12, 2}, "Vol.     Freq.", {12, 15}},
    {RegisterPanel::ChannelB, QRect(202, 122, 75, 113), "Channel B", {12, 2}, "Vol.     Freq.", {12, 15}},
    {RegisterPanel::ChannelC, QRect(290, 122, 75, 113), "Channel C", {12, 2}, "Vol.     Freq.", {12, 15}},
    {RegisterPanel::Noise, QRect(378, 122, 39, 113), "Noise", {6, 2}, "Freq.", {8, 15}},
    {RegisterPanel::Envelope, QRect(424, 122, 75, 113), "Envlope", {18, 2}, "Wave.Speed.", {5, 15}},
}};

// The sliders (vertical, minimum at the top) and the value each writes
// below itself with leading zeros.
struct SliderPlace {
    Slider role;
    RegisterPanel panel;
    QRect place;
    int maximum;
    QPoint valueAt;
    int digits;
};
// Must stay in the order of the Slider enum, since placeOf() indexes it by the enum value. The
// maximum also bounds what sliderMoved() receives, so a volume stays within four bits and an
// envelope period within two registers.
constexpr std::array<SliderPlace, RegisterBench::sliderCount> sliderPlaces = {{
    {Slider::VolumeA, RegisterPanel::ChannelA, QRect(10, 32, 14, 60), 15, {14, 95}, 2},
    {Slider::PeriodA, RegisterPanel::ChannelA, QRect(44, 32, 14, 60), 4094, {42, 95}, 4},
    {Slider::VolumeB, RegisterPanel::ChannelB, QRect(10, 32, 14, 60), 15, {14, 95}, 2},
    {Slider::PeriodB, RegisterPanel::ChannelB, QRect(44, 32, 14, 60), 4094, {42, 95}, 4},
    {Slider::VolumeC, RegisterPanel::ChannelC, QRect(10, 32, 14, 60), 15, {14, 95}, 2},
    {Slider::PeriodC, RegisterPanel::ChannelC, QRect(44, 32, 14, 60), 4094, {42, 95}, 4},
    {Slider::Noise, RegisterPanel::Noise, QRect(8, 32, 14, 60), 31, {13, 95}, 2},
    {Slider::EnvelopeShape, RegisterPanel::Envelope, QRect(10, 32, 14, 60), 15, {14, 95}, 2},
    {Slider::EnvelopePeriod, RegisterPanel::Envelope, QRect(44, 32, 14, 60), 65535, {40, 95}, 5},
}};

// The meters: the channel volumes (a register of 16 or more, envelope mode,
// fills its bar), then their sum.
constexpr QRect meterPanelPlace(114, 242, 386, 17);
struct MeterPlace {
    QRect place;
    int maximum;
};
// The order is fixed by showRegisters(): indexes 0 to 2 are the channels and index 3 is the sum.
constexpr std::array<MeterPlace, RegisterBench::meterCount> meterPlaces = {{
    {QRect(2, 2, 72, 13), 15},
    {QRect(88, 2, 74, 13), 15},
    {QRect(176, 2, 74, 13), 15},
    {QRect(264, 2, 120, 13), 47},
}};

const SliderPlace& placeOf(Slider which) { return sliderPlaces[size_t(which)]; }

// Decimal with leading zeros to a fixed width.
QString digits(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QChar('0')); }

}  // namespace

// The tables hold client coordinates while children are placed relative to this widget, so each
// builder subtracts the origin. With an origin of (100, 0), a toggle at (107, 4) lands at (7, 4).
RegisterBench::RegisterBench(Studio& studio, QWidget* client, QRect place) : QWidget(client), studio_(studio) {
    setGeometry(place);
    const QPoint origin = place.topLeft();
    buildToggles(origin);
    buildRegisterPanels(origin);
    buildMeters(origin);
}

void RegisterBench::buildToggles(const QPoint& origin) {
    for (const TogglePlace& t : togglePlaces) {
        const GlyphButton::Glyph glyph = t.role == Toggle::Tone    ? GlyphButton::Glyph::Tone
                                         : t.role == Toggle::Noise ? GlyphButton::Glyph::Noise
                                                                   : GlyphButton::Glyph::Envelope;
        // The parent owns the button, as with the other controls here, so the stored pointers are
        // never deleted by hand.
        auto* b = new GlyphButton(glyph, this);
        b->setCheckable(true);
        b->setGeometry(t.place.translated(-origin));
        b->setToolTip(QString::fromLatin1(t.tip));
        const int c = t.channel;
        // Mixer bits: tone A..C are bits 0..2, noise A..C bits 3..5.
        switch (t.role) {
        case Toggle::Tone:
            // Connected to clicked, not toggled: setChecked() in showRegisters() emits toggled,
            // which would turn each displayed change into a register write.
            connect(b, &QAbstractButton::clicked, this, [this, c] { toggleMixerBit(c); });
            toneButtons_[size_t(c)] = b;
            break;
        case Toggle::Noise:
            connect(b, &QAbstractButton::clicked, this, [this, c] { toggleMixerBit(c + 3); });
            noiseButtons_[size_t(c)] = b;
            break;
        case Toggle::EnvelopeMode:
            connect(b, &QAbstractButton::clicked, this, [this, c] { toggleEnvelopeMode(c); });
            envelopeModeButtons_[size_t(c)] = b;
            break;
        }
    }
    envelopeRestartButton_ = new GlyphButton(GlyphButton::Glyph::Text, this);
    envelopeRestartButton_->setGlyphText(QStringLiteral("Restart Env."));
    envelopeRestartButton_->setGeometry(envelopeRestartPlace.translated(-origin));
    connect(envelopeRestartButton_, &QAbstractButton::clicked, this, [this] { restartEnvelope(); });
}

void RegisterBench::buildRegisterPanels(const QPoint& origin) {
    for (const PanelPlace& place : panelPlaces) {
        DrawnPanel* panel = makePanel(this, place.place.translated(-origin), DrawnPanel::Bevel::Raised);
        // The headings are made once: the panels repaint many times a second.
        const QString heading = QString::fromLatin1(place.heading), columns = QString::fromLatin1(place.columns);
        // The handler outlives this loop. Holding the place by reference is fine because the table
        // has static storage, while the two strings are locals and are captured by copy.
        panel->setPaintHandler([this, &place, heading, columns](QPainter& p) {
            drawPanelText(p, place.headingAt, heading);
            drawPanelText(p, place.columnsAt, columns);
            for (const SliderPlace& s : sliderPlaces)
                if (s.panel == place.role && !values_[size_t(s.role)].text.isEmpty())
                    drawPanelText(p, s.valueAt, values_[size_t(s.role)].text);
        });
        registerPanels_[size_t(place.role)] = panel;
    }
    // Runs after the panels exist, because each slider is a child of its panel and its place is
    // relative to it.
    for (const SliderPlace& s : sliderPlaces) {
        QSlider* slider = makeTrackBar(Qt::Vertical, 0, s.maximum, registerPanels_[size_t(s.panel)]);
        slider->setGeometry(s.place);
        connect(slider, &QSlider::valueChanged, this, [this, which = s.role](int v) { sliderMoved(which, v); });
        sliders_[size_t(s.role)] = slider;
    }
}

void RegisterBench::buildMeters(const QPoint& origin) {
    DrawnPanel* meterPanel = makePanel(this, meterPanelPlace.translated(-origin), DrawnPanel::Bevel::Lowered);
    for (size_t i = 0; i < meters_.size(); ++i) {
        meters_[i] = new MeterBar(meterPlaces[i].maximum, meterPanel);
        meters_[i]->setGeometry(meterPlaces[i].place);
    }
}

// ---- writes: none while a song plays; the next tick shows the chip again ----

void RegisterBench::writeRegister(int reg, uint8_t value) {
    // The next write of this register starts from here until a tick shows the chip.
    registers_[size_t(reg)] = value;
    studio_.writeRegister(reg, value);
}

void RegisterBench::toggleMixerBit(int bit) {
    // Qt has already flipped the button by now, so returning leaves it out of step until the next
    // showRegisters() sets it again.
    if (songPlaying_) return;
    writeRegister(regMixer, uint8_t(registers_[regMixer] ^ (1u << bit)));
}

void RegisterBench::toggleEnvelopeMode(int channel) {
    if (songPlaying_) return;
    const int reg = regVolA + channel;
    // Flips only bit 4 and keeps the volume below it: 12 becomes 28, and a second click gives 12
    // again.
    writeRegister(reg, uint8_t(registers_[size_t(reg)] ^ 16u));
}

void RegisterBench::restartEnvelope() {
    if (songPlaying_) return;
    // Writing the shape again restarts the envelope.
    writeRegister(regEnvShape, registers_[regEnvShape]);
}

void RegisterBench::sliderMoved(Slider which, int position) {
    // The value is drawn whether or not the register is written; the shape
    // is written first, the others after their value is drawn.
    if (which == Slider::EnvelopeShape) {
        // The position needs no mask, as this slider ends at 15.
        if (!songPlaying_) writeRegister(regEnvShape, uint8_t(position));
        showValue(which, position);
        return;
    }
    showValue(which, position);
    if (songPlaying_) return;
    switch (which) {
    case Slider::VolumeA:
    case Slider::VolumeB:
    case Slider::VolumeC: {
        // Volume and period alternate in the enum, so halving gives the channel: VolumeB is 2 and
        // yields 1.
        const int reg = regVolA + int(which) / 2;
        // The envelope-mode bit stays as it was.
        writeRegister(reg, uint8_t((registers_[size_t(reg)] & 16u) | uint32_t(position)));
        break;
    }
    case Slider::PeriodA:
    case Slider::PeriodB:
    case Slider::PeriodC: {
        // PeriodB is 3 and yields channel 1, whose register pair lies two past channel A's. A
        // position of 1000 is written as low 232 and high 3.
        const int channel = int(which) / 2;
        writeRegister(regToneALo + 2 * channel, uint8_t(position & 0xFF));
        writeRegister(regToneAHi + 2 * channel, uint8_t(position >> 8));
        break;
    }
    case Slider::Noise:
        writeRegister(regNoise, uint8_t(position & 31));
        break;
    case Slider::EnvelopePeriod:
        writeRegister(regEnvLo, uint8_t(position & 0xFF));
        writeRegister(regEnvHi, uint8_t(position >> 8));
        break;
    // Already handled above with an early return; listed so that the switch names every slider.
    case Slider::EnvelopeShape:
        break;
    }
}

// ---- the tick's displays ----

void RegisterBench::showValue(Slider which, int value) {
    // The tick calls this a dozen times; the text is built only when the number changed.
    ShownValue& shown = values_[size_t(which)];
    // The cached value starts at -1, so a first value of 0 still gets its text.
    if (shown.value == value) return;
    shown.value = value;
    shown.text = digits(value, placeOf(which).digits);
    registerPanels_[size_t(placeOf(which).panel)]->update();
}

void RegisterBench::setSliderQuietly(Slider which, int value) {
    // Without the blocker, setValue() would call sliderMoved() and write the displayed value back
    // to the chip; for the shape, that write would restart the envelope.
    const QSignalBlocker block(slider(which));
    slider(which)->setValue(value);
}

void RegisterBench::showRegisters(const ChipSnapshot& snapshot) {
    const std::array<uint8_t, 16>& r = snapshot.registers;
    registers_ = r;
    // Set before any slider moves, because sliderMoved() can run from the tone period loop below
    // and must see the current play state.
    songPlaying_ = snapshot.playState == PlayState::Playing;

    setSliderQuietly(Slider::Noise, r[regNoise] & 31);
    showValue(Slider::Noise, r[regNoise] & 31);

    for (int c = 0; c < channelCount; ++c) {
        const int v = r[size_t(regVolA + c)];
        setSliderQuietly(volumeOf(c), v & 15);
        showValue(volumeOf(c), v & 15);
        // The meter gets the whole register, while the slider and text get only the low four bits.
        meters_[size_t(c)]->setValue(v);
        envelopeModeButtons_[size_t(c)]->setChecked(v / 16 != 0);
    }
    // Envelope-mode bits are masked out of the sum: registers 12, 28 and 5 give 12 + 12 + 5 = 29.
    meters_[3]->setValue((r[regVolA] & 15) + (r[regVolB] & 15) + (r[regVolC] & 15));

    setSliderQuietly(Slider::EnvelopeShape, r[regEnvShape] & 15);
    showValue(Slider::EnvelopeShape, r[regEnvShape] & 15);
    // The high register counts in steps of 256: high 2 and low 88 make 600.
    const int envelopePeriod = r[regEnvHi] * 256 + r[regEnvLo];
    setSliderQuietly(Slider::EnvelopePeriod, envelopePeriod);
    showValue(Slider::EnvelopePeriod, envelopePeriod);

    for (int c = 0; c < channelCount; ++c) {
        const int period = r[size_t(regToneAHi + 2 * c)] * 256 + r[size_t(regToneALo + 2 * c)];
        // For a period above the maximum, the unblocked setValue() reaches sliderMoved() only if
        // the position changes, and that writes only while no song plays. Such writes alter
        // registers_ but not r, which refers to the snapshot.
        QSlider* s = periodSlider(c);
        if (period > s->maximum()) {
            // The slider stops at 4094 and its handler writes that back into the pair.
            s->setValue(period);
        } else {
            setSliderQuietly(periodOf(c), period);
        }
        // Shows the low twelve bits: high 18 and low 52 make 4660, drawn as 0564. Coming last, it
        // also replaces the 4094 that sliderMoved() may just have drawn.
        showValue(periodOf(c), period & 4095);
    }

    for (int c = 0; c < channelCount; ++c) {
        // A clear mixer bit means on, so the test is for zero. With a mixer value of 62, only bit
        // 0 is clear: tone A is shown pressed and the other five are not.
        toneButtons_[size_t(c)]->setChecked((r[regMixer] & (1u << c)) == 0);
        noiseButtons_[size_t(c)]->setChecked((r[regMixer] & (8u << c)) == 0);
    }
}

}  // namespace ym::gui

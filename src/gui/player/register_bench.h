// The main window's register test bench: a control for every chip register.
// Across the top, per channel, toggles for tone, noise and envelope mode,
// then the envelope restart; below the oscilloscope five panels of sliders
// with their values (channels A, B, C: volume and tone period; noise
// period; envelope shape and period), and the volume meters under them.
//
// A control writes its register through the studio while nothing plays;
// while a song plays nothing is written and the next tick puts the control
// back. The tick hands every snapshot to showRegisters(); the bench keeps
// its registers to build the next write on, so an event takes no snapshot.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>

#include "studio/studio.h"

class QSlider;

namespace ym::gui {

class DrawnPanel;
class GlyphButton;
class MeterBar;

class RegisterBench : public QWidget {
public:
    enum class Slider { VolumeA, PeriodA, VolumeB, PeriodB, VolumeC, PeriodC, Noise, EnvelopeShape, EnvelopePeriod };
    static constexpr size_t sliderCount = 9;
    static constexpr size_t meterCount = 4;  // channels A, B, C, then their sum

    // Lies over `place` on the main window's client area; the oscilloscope
    // sits on top of it, between the toggles and the register panels.
    RegisterBench(Studio& studio, QWidget* client, QRect place);

    // The register displays of one tick: sliders, value texts, meters and
    // toggles from the snapshot's registers.
    void showRegisters(const ChipSnapshot& snapshot);

    // For tests. Channels are 0..2 (A, B, C).
    GlyphButton* toneButton(int channel) const { return toneButtons_[size_t(channel)]; }
    GlyphButton* noiseButton(int channel) const { return noiseButtons_[size_t(channel)]; }
    GlyphButton* envelopeModeButton(int channel) const { return envelopeModeButtons_[size_t(channel)]; }
    GlyphButton* envelopeRestartButton() const { return envelopeRestartButton_; }
    QSlider* slider(Slider which) const { return sliders_[size_t(which)]; }
    QSlider* volumeSlider(int channel) const { return slider(volumeOf(channel)); }
    QSlider* periodSlider(int channel) const { return slider(periodOf(channel)); }
    QSlider* noiseSlider() const { return slider(Slider::Noise); }
    QSlider* envelopeShapeSlider() const { return slider(Slider::EnvelopeShape); }
    QSlider* envelopePeriodSlider() const { return slider(Slider::EnvelopePeriod); }
    MeterBar* meter(int index) const { return meters_[size_t(index)]; }
    // The value texts as drawn under the sliders.
    QString valueText(Slider which) const { return values_[size_t(which)].text; }
    QString volumeText(int channel) const { return valueText(volumeOf(channel)); }
    QString periodText(int channel) const { return valueText(periodOf(channel)); }
    QString noiseText() const { return valueText(Slider::Noise); }
    QString envelopeShapeText() const { return valueText(Slider::EnvelopeShape); }
    QString envelopePeriodText() const { return valueText(Slider::EnvelopePeriod); }

private:
    struct ShownValue {
        QString text;
        int value = -1;  // the number the text shows
    };

    static Slider volumeOf(int channel) { return Slider(2 * channel); }
    static Slider periodOf(int channel) { return Slider(2 * channel + 1); }

    void buildToggles(const QPoint& origin);
    void buildRegisterPanels(const QPoint& origin);
    void buildMeters(const QPoint& origin);

    // The controls' writes.
    void toggleMixerBit(int bit);
    void toggleEnvelopeMode(int channel);
    void restartEnvelope();
    void sliderMoved(Slider which, int position);
    void writeRegister(int reg, uint8_t value);

    void showValue(Slider which, int value);
    void setSliderQuietly(Slider which, int value);

    Studio& studio_;
    // The registers as the last tick showed them, with the bench's own writes since.
    std::array<uint8_t, 16> registers_{};
    bool songPlaying_ = false;

    std::array<GlyphButton*, 3> toneButtons_{};
    std::array<GlyphButton*, 3> noiseButtons_{};
    std::array<GlyphButton*, 3> envelopeModeButtons_{};
    GlyphButton* envelopeRestartButton_ = nullptr;
    std::array<DrawnPanel*, 5> registerPanels_{};
    std::array<QSlider*, sliderCount> sliders_{};
    std::array<ShownValue, sliderCount> values_{};
    std::array<MeterBar*, meterCount> meters_{};
};

}  // namespace ym::gui

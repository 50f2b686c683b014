// YM Studio: the desktop program. Builds the studio on the system's audio
// device, starts the audio thread and shows the main window.
#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/waveout.h"
#include "gui/main_window.h"
#include "studio/studio.h"

namespace {

// YMSTUDIO_NOISE_SEED makes the noise repeatable across runs (tests, captures).
uint32_t noiseSeed() {
    const char* text = std::getenv("YMSTUDIO_NOISE_SEED");
    if (!text || *text < '0' || *text > '9') return ym::defaultNoiseSeed;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value > 0xFFFFFFFFul) return ym::defaultNoiseSeed;
    return uint32_t(value);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::unique_ptr<ym::WaveOut> device = ym::makeSdlWaveOut();
    ym::StudioOptions options;
    options.noiseSeed = noiseSeed();
    ym::Studio studio(*device, options);
    studio.startAudio();
    ym::gui::MainWindow window(studio);
    window.show();
    const int result = app.exec();
    studio.stopAudio();
    return result;
}

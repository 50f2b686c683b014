// A chip, a score, a bank and a score player wired together, for tests that
// drive the real player tick by tick or frame by frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/chip.h"
#include "support/chip_start.h"
#include "tracker/instrument.h"
#include "tracker/player.h"
#include "tracker/score.h"

namespace ym::test {

struct PlayerRig {
    std::unique_ptr<Chip> chip = std::make_unique<Chip>();
    std::unique_ptr<PlaybackSignals> playback = std::make_unique<PlaybackSignals>(*chip);
    std::unique_ptr<Score> score = std::make_unique<Score>();
    std::unique_ptr<InstrumentBank> bank = std::make_unique<InstrumentBank>();
    std::unique_ptr<ScorePlayer> player;

    PlayerRig() {
        ymtest::startChip(*chip);
        player = std::make_unique<ScorePlayer>(*chip, *playback, *score, *bank);
        chip->setTickClient(player.get());
        playback->setTrackerMode(true);
        score->scoreLength = 64;
        player->stopScore();
    }

    // A plain tone: full volume at once, held until released.
    InstrumentRecord& tone(int n) {
        InstrumentRecord& r = bank->record(n);
        r.toneOn = 1;
        r.toneAfter = 1;
        r.instVolume = 15;
        r.envStart = 255;
        r.envSustain = 255;
        r.envFlags = 1;
        r.envRelease = 40;
        return r;
    }
    void put(uint32_t row, int channel, uint8_t note, uint8_t instrument, uint8_t effect = 0, uint8_t p1 = 0,
             uint8_t p2 = 0) {
        score->cell(row, channel) = ScoreCell{note, instrument, effect, p1, p2};
    }
    void play() { player->playFromStart(); }
    // Tracker ticks run straight, as the engine runs them.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) player->trackerTick();
    }
    // One value of the channel state per tracker tick.
    template <class Get>
    std::vector<int> trace(int n, Get&& get, int c = 0) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            player->trackerTick();
            out.push_back(int(get(player->channel[size_t(c)])));
        }
        return out;
    }
    uint8_t reg(int r) const { return chip->registers()[size_t(r)]; }
    int tonePeriod(int c) const { return reg(2 * c) | (reg(2 * c + 1) << 8); }
};

}  // namespace ym::test

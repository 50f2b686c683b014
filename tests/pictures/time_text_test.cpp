// The transport's time texts.
#include <gtest/gtest.h>

#include <tuple>

#include "pictures/time_text.h"

namespace ym {
namespace {

TEST(TimeText, FramesAndScoreTimes) {
    const std::pair<uint32_t, const char*> frameCases[] = {
        {0, "00:00:00"}, {3175, "01:03:25"}, {49, "00:00:49"}, {300000, "100:00:00"}};
    for (auto [n, text] : frameCases) EXPECT_EQ(frameTimeText(n), text) << n;
    // A song at another player rate: its frames over its rate, the last
    // field in fiftieths of a second.
    const std::tuple<uint32_t, uint32_t, const char*> rateCases[] = {
        {12700, 200, "01:03:25"}, {199, 200, "00:00:49"}, {56, 56, "00:01:00"}, {83, 56, "00:01:24"}, {3175, 50, "01:03:25"}};
    for (auto [n, rate, text] : rateCases) EXPECT_EQ(frameTimeText(n, rate), text) << n << " at " << rate;
    const std::pair<uint64_t, const char*> scoreCases[] = {
        {0, "0:00:00:00"}, {3175, "0:01:03:50"}, {180000, "1:00:00:00"}, {180049, "1:00:00:98"}};
    for (auto [n, text] : scoreCases) EXPECT_EQ(scoreTimeText(n), text) << n;
}

TEST(TimeText, TempoWalkPositionAndRemainingAddUp) {
    auto score = std::make_unique<Score>();
    score->scoreLength = 10;
    score->scoreTempo = 4;
    score->activeTempo = 2;
    score->cell(3, 1) = ScoreCell{0, 0, effectTempo, 0, 9};                       // rows 3.. last 10 frames
    score->cell(6, 2) = ScoreCell{0, 0, effectClear, effectClearTempoBit, 0};     // rows 6.. back to 5
    score->cell(6, 0) = ScoreCell{0, 0, effectTempo, 0, 1};                       // "C" wins: it comes after
    EXPECT_EQ(scoreFrames(*score, 3), 9u);
    EXPECT_EQ(scoreFrames(*score, 6), 9u + 30u);
    EXPECT_EQ(scoreFrames(*score, 10), 9u + 30u + 20u);
    const ScoreTimes t = scoreTimes(*score, 6);
    EXPECT_EQ(t.length, scoreTimeText(59));
    EXPECT_EQ(t.position, scoreTimeText(39));
    EXPECT_EQ(t.remaining, scoreTimeText(20));
    EXPECT_EQ(scoreTimes(*score, 0).position, "0:00:00:00");
}

}  // namespace
}  // namespace ym

// The device list and the program folder (no thread; the output operations
// that start the audio thread are in output_threads_test.cpp).
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "common/paths.h"

using namespace ymtest;

namespace {

TEST(DeviceList, UsableDevicesNamesAndLimits) {
    struct Case {
        std::vector<ym::WaveDeviceCaps> devices;
        std::vector<int> ids;
        std::vector<std::string> names;
    };
    const std::string long40(40, 'x');
    std::string accents;  // 40 two-byte characters
    for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";
    std::vector<ym::WaveDeviceCaps> twenty;
    std::vector<int> sixteen;
    for (int i = 0; i < 20; ++i) twenty.push_back({"d" + std::to_string(i), 2});
    for (int i = 0; i < 16; ++i) sixteen.push_back(i);
    const Case cases[] = {
        // mono-only device skipped, unknown channel count usable
        {{{"Mono", 1}, {"Stereo", 2}, {"Unknown", 0}}, {1, 2}, {"Stereo", "Unknown"}},
        {{{long40, 2}, {accents, 6}}, {0, 1}, {std::string(31, 'x'), accents.substr(0, 62)}},
        {twenty, sixteen, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        Env e;
        e.fake.devices = c.devices;
        ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
        out.enumerateDevices();
        ASSERT_EQ(out.usableDevices().size(), c.ids.size());
        for (size_t k = 0; k < c.ids.size(); ++k) EXPECT_EQ(ym::OutputProbe::deviceIds(out)[k], c.ids[k]);
        for (size_t k = 0; k < c.names.size(); ++k) EXPECT_EQ(out.usableDevices()[k], c.names[k]);
        EXPECT_EQ(out.offeredDevices().size(), std::min<size_t>(c.ids.size(), 8));
        EXPECT_EQ(out.deviceError(), c.ids.empty());
        EXPECT_EQ(out.selectedDeviceName().has_value(), !c.ids.empty());
        if (c.ids.empty()) {
            EXPECT_EQ(out.selectedDeviceName(), std::nullopt);  // no name stands in for a device
            out.openDevice();  // nothing to open: no sound, no crash
            EXPECT_TRUE(out.deviceError());
            EXPECT_EQ(e.fake.openCount(), 0);
        }
    }
}

// A device asked for by name: the last exact match among the eight offered
// devices, else the first.
TEST(DeviceList, SelectionByName) {
    struct Case {
        std::vector<std::string> names;
        std::string wanted;
        bool found;
        int selected;
    };
    const std::vector<std::string> nine = {"a", "b", "c", "d", "e", "f", "g", "h", "Ninth"};
    const Case cases[] = {
        {{"One", "Two"}, "Two", true, 1},
        {{"Twin", "Other", "Twin"}, "Twin", true, 2},
        {{"One", "Two"}, "two", false, 0},
        {{"One", "Two"}, "Tw", false, 0},
        {{"One", "Two"}, "", false, 0},
        {{"", "Two"}, "", false, 0},
        {nine, "Ninth", false, 0},
        {nine, "h", true, 7},
        {{}, "One", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        Env e;
        e.fake.devices.clear();
        for (const std::string& n : c.names) e.fake.devices.push_back({n, 2});
        ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
        out.enumerateDevices();
        out.selectDeviceByName("b");  // a previous choice does not survive a miss
        out.selectDeviceByName("Two");
        EXPECT_EQ(out.selectDeviceByName(c.wanted), c.found);
        EXPECT_EQ(out.selectedDeviceIndex(), c.selected);
        EXPECT_EQ(e.fake.openCount(), 0);  // selects only: the caller probes
    }
}

// A device asked for by place (a command line's number), and the rate probe
// of the selected device alone: nothing else changes, no thread starts.
TEST(DeviceList, SelectionByPlaceAndProbe) {
    Env e;
    e.fake.devices = {{"A", 2}, {"Mono", 1}, {"B", 2}};
    e.fake.refusedRates = {88200};
    ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
    out.enumerateDevices();
    struct Case { int k; bool ok; int selected; };
    for (Case c : {Case{1, true, 1}, Case{2, false, 1}, Case{-1, false, 1}, Case{0, true, 0}}) {
        EXPECT_EQ(out.selectDeviceAt(c.k), c.ok) << c.k;
        EXPECT_EQ(out.selectedDeviceIndex(), c.selected) << c.k;
    }
    ASSERT_TRUE(out.selectDeviceAt(1));
    EXPECT_EQ(out.selectedDeviceName(), "B");
    EXPECT_EQ(out.probeSelectedDevice(), (std::array<bool, 6>{false, false, true, false, false, false}));
    EXPECT_EQ(out.rateUnsupported(), (std::array<bool, 6>{false, false, true, false, false, false}));
    EXPECT_EQ(e.fake.openId(), 2);
    EXPECT_EQ(out.menus().rateEnabled, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_FALSE(out.audioThreadRunning());
}

TEST(DeviceList, FirstMenuEntryOpensTheFirstUsableDevice) {
    Env e;
    e.fake.devices = {{"Mono", 1}, {"Second", 2}};
    ym::AudioOutput out(e.chip, e.playback, e.frames, e.fake);
    out.enumerateDevices();
    out.openDevice();
    EXPECT_FALSE(out.deviceError());
    EXPECT_EQ(e.fake.openId(), 1);
}

TEST(ProgramDir, FromTheEnvironment) {
    const char* saved = std::getenv("YMSTUDIO_HOME");
    const std::string keep = saved ? saved : "";
    struct Case { const char* home; const char* xdg; const char* user; std::string expected; };
    const Case cases[] = {
        {"/a/ym", "/x", "/h", "/a/ym"},
        {nullptr, "/x", "/h", "/x/ymstudio"},
        {nullptr, "relative", "/h", "/h/.local/share/ymstudio"},
        {nullptr, nullptr, "/h", "/h/.local/share/ymstudio"},
        {"", "", "/h", "/h/.local/share/ymstudio"},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string keepXdg = savedXdg ? savedXdg : "", keepHome = savedHome ? savedHome : "";
    auto set = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    for (const Case& c : cases) {
        set("YMSTUDIO_HOME", c.home);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.user);
        EXPECT_EQ(ym::programDir(), c.expected);
    }
    set("YMSTUDIO_HOME", saved ? keep.c_str() : nullptr);
    set("XDG_DATA_HOME", savedXdg ? keepXdg.c_str() : nullptr);
    set("HOME", savedHome ? keepHome.c_str() : nullptr);
}

}  // namespace

// ymtool info / convert for tracker files: scores (.sco, .mco), banks (.bnk)
// and instrument files (.ins, .sns).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "app/ymtool/commands.h"
#include "common/fileio.h"
#include "editing/file_commands.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ymtool {

namespace {

struct LoadedBank {
    std::unique_ptr<ym::InstrumentBank> bank = std::make_unique<ym::InstrumentBank>();
    ym::BankReadInfo info;
};

// Reads a bank; a bank cut short is used as far as it goes, with a warning.
ym::Status loadBank(const std::string& path, LoadedBank& out) {
    std::vector<uint8_t> data;
    if (ym::Status st = ym::readWholeFile(path, data, ym::bankFileSizeLimit); !st) return st;
    ym::Status st = ym::parseBankImage(data, path, *out.bank, out.info);
    if (st && !out.info.problem.empty()) std::fprintf(stderr, "ymtool: warning: %s\n", out.info.problem.c_str());
    return st;
}

ym::Status loadScore(const std::string& path, ym::ParsedScore& out) {
    std::vector<uint8_t> data;
    if (ym::Status st = ym::readWholeFile(path, data, ym::scoreFileSizeLimit - 1); !st) return st;
    return ym::parseScoreImage(data, path, out);
}

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

int scoreInfo(const Args& a, const std::string& path) {
    auto parsed = std::make_unique<ym::ParsedScore>();
    if (ym::Status st = loadScore(path, *parsed); !st) return fail(st.message);
    const ym::ScoreContent& s = parsed->content;
    const bool mco = parsed->format == ym::ScoreFormat::mco;

    // Instrument types come from a bank: --bank, else the one of the same name
    // found as a score loaded from the command line finds it.
    std::string bankPath = a.get("--bank");
    if (bankPath.empty()) {
        const std::string beside =
            ym::joinPath(ym::matchingBankFolder(path), ym::baseNameNoExtension(path) + ".bnk");
        std::error_code ec;
        if (std::filesystem::is_regular_file(beside, ec)) bankPath = beside;
    }
    LoadedBank bank;
    if (!bankPath.empty())
        if (ym::Status st = loadBank(bankPath, bank); !st) return fail(st.message);

    std::printf("file:          %s\n", path.c_str());
    if (mco)
        std::printf("format:        old Atari score (.mco)\n");
    else
        std::printf("format:        score (.sco) version %d%s\n", parsed->version, parsed->version == 2 ? "" : " (old score format)");
    std::printf("song name:     %s\n", s.songName.c_str());
    std::printf("composer:      %s\n", s.composerName.c_str());
    std::printf("converter:     %s\n", s.converterName.c_str());
    std::printf("length:        %u rows\n", s.scoreLength);
    if (!mco) {
        std::printf("sound speed:   %u (50Hz x %u)\n", s.soundSpeed, s.soundSpeed);
        std::printf("tempo:         %u (%u frames per row)\n", unsigned(s.scoreTempo), unsigned(s.scoreTempo) + 1);
        std::printf("row highlight: %u\n", s.rowHighlight);
        std::printf("bar size:      %u\n", s.barSize);
    } else if (parsed->activeTempo) {
        std::printf("tempo:         %u (from the first tempo effect)\n", unsigned(*parsed->activeTempo));
    }
    std::printf("bank:          %s\n", bankPath.empty() ? "(none found; types unknown)" : bankPath.c_str());

    std::set<int> used;
    for (uint32_t r = 0; r < s.scoreLength; ++r)
        for (const ym::ScoreCell& c : s.row(r).cell)
            if (c.instrument != 0) used.insert(c.instrument);
    std::printf("instruments:   %zu used\n", used.size());
    for (int i : used) {
        std::string name;
        if (i <= ym::instrumentCount && parsed->names[size_t(i)]) name = *parsed->names[size_t(i)];
        else if (!bankPath.empty()) name = bank.bank->instrumentNames[size_t(i)];
        const char* type = bankPath.empty() ? "?" : ym::instrumentTypeName(bank.bank->record(i).instType);
        std::printf("  %3d  %-34s %s\n", i, quotedName(name).c_str(), type);
    }
    return 0;
}

int instrumentFileInfo(const std::string& path, bool synth) {
    std::vector<uint8_t> data;
    if (ym::Status st = ym::readWholeFile(path, data, ym::instrumentFileSizeLimit); !st) return fail(st.message);
    ym::ParsedInstrumentFile parsed;
    if (ym::Status st = ym::parseInstrumentImage(data, synth, path, parsed); !st) return fail(st.message);
    if (!parsed.problem.empty()) std::fprintf(stderr, "ymtool: warning: %s\n", parsed.problem.c_str());
    std::printf("file:          %s\n", path.c_str());
    std::printf("format:        %s instrument file (%zu record%s)\n", synth ? "synth (.sns)" : "standard (.ins)",
                parsed.records.size(), parsed.records.size() == 1 ? "" : "s");
    for (size_t i = 0; i < parsed.records.size(); ++i) {
        const ym::InstrumentFileRecord& r = parsed.records[i];
        std::printf("  %3zu  %-34s %s", i + 1, quotedName(r.name).c_str(), ym::instrumentTypeName(r.record.instType));
        if (synth) {
            std::printf("  wave");
            for (uint8_t v : r.wave) std::printf(" %X", unsigned(v & 15));
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int bankInfo(const std::string& path) {
    LoadedBank loaded;
    if (ym::Status st = loadBank(path, loaded); !st) return fail(st.message);
    const ym::InstrumentBank& b = *loaded.bank;
    std::printf("file:          %s\n", path.c_str());
    std::printf("format:        instrument bank (.bnk)%s\n", loaded.info.oldFormat ? ", old \"2149Roza\" layout without waves" : "");
    std::printf("instruments:   %d stored\n", loaded.info.storedInstruments);
    for (int i = 1; i <= ym::instrumentCount; ++i)
        if (ym::instrumentIsStored(b, i))
            std::printf("  %3d  %-34s %s\n", i, quotedName(b.instrumentNames[size_t(i)]).c_str(),
                        ym::instrumentTypeName(b.record(i).instType));
    std::string slots;
    for (int j = 0; j < ym::synthWaveSlots; ++j)
        if (b.synthWaves[size_t(j)] != ym::WaveSteps{}) slots += (slots.empty() ? "" : " ") + std::to_string(j);
    std::printf("wave slots:    %s\n", slots.empty() ? "(none)" : slots.c_str());
    return 0;
}

int trackerInfo(const Args& a) {
    const std::string& path = a.positional[0];
    const std::string ext = ym::extensionLower(path);
    if (ext == "sco" || ext == "mco") return scoreInfo(a, path);
    if (ext == "bnk") return bankInfo(path);
    return instrumentFileInfo(path, ext == "sns");
}

int trackerConvert(const Args& a) {
    const std::string& in = a.positional[0];
    const std::string out = a.get("-o");
    if (out.empty()) return fail("convert needs -o OUT");
    if (int rc = checkOutput(a, out)) return rc;
    const std::string inExt = ym::extensionLower(in);
    const std::string outExt = ym::extensionLower(out);

    if (inExt == "sco" || inExt == "mco") {
        // .ymt output is dispatched to the score renderer before this point.
        if (outExt != "sco") return fail("a score converts to .sco (got " + out + ")");
        auto parsed = std::make_unique<ym::ParsedScore>();
        if (ym::Status st = loadScore(in, *parsed); !st) return fail(st.message);
        // The names travel in the score file; the bank is not written.
        auto names = std::make_unique<ym::InstrumentBank>();
        for (int i = 1; i <= ym::instrumentCount; ++i)
            if (parsed->names[size_t(i)]) names->instrumentNames[size_t(i)] = *parsed->names[size_t(i)];
        const std::vector<uint8_t> image = ym::buildScoreImage(parsed->content, *names);
        if (ym::Status st = ym::writeFileAtomic(out, image); !st) return fail(st.message);
        std::printf("wrote %s (%zu bytes, %u rows)\n", out.c_str(), image.size(), parsed->content.scoreLength);
        return 0;
    }
    if (inExt == "bnk") {
        if (outExt != "bnk") return fail("a bank converts to .bnk (got " + out + ")");
        return bankConvert(a);
    }
    return fail("cannot convert " + in + ": scores (.sco, .mco) and banks (.bnk) only");
}

int bankConvert(const Args& a) {
    const std::string& in = a.positional[0];
    const std::string out = a.get("-o");
    if (out.empty()) return fail("convert needs -o OUT");
    if (int rc = checkOutput(a, out)) return rc;
    LoadedBank loaded;
    if (ym::Status st = loadBank(in, loaded); !st) return fail(st.message);
    const std::vector<uint8_t> image = ym::buildBankImage(*loaded.bank);
    if (ym::Status st = ym::writeFileAtomic(out, image); !st) return fail(st.message);
    std::printf("wrote %s (%zu bytes)\n", out.c_str(), image.size());
    return 0;
}

}  // namespace ymtool

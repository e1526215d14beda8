// One save record written and read in memory, through the shortcuts for the game's layout and
// through the general writer and reader. tools/nrbf_peer_bench times the runtime's own
// BinaryFormatter on the same record.
#include <benchmark/benchmark.h>

#include "core/player_info_codec.h"

namespace {

// The record of the peer's bench mode (tests/core/save/peer/NrbfPeer.cs).
PlayerInfo BenchRecord() {
    PlayerInfo p;
    p.firstLogin = true;
    p.gold = 123456;
    p.cash = 9876;
    p.energy = 37;
    p.totalWasteEnergy = 4321;
    p.gameTimes = 12;
    p.step = 17;
    p.sceneIndex = 2;
    p.stepToGetExtraBonus = 5;
    p.nextsigninDay = 3;
    p.lastSigninDate = *plat::DateTime::FromCivil({2024, 3, 1, 8, 30, 0, 0});
    p.lastRevertEnergyDate = *plat::DateTime::FromCivil({2024, 3, 1, 9, 15, 42, 0});
    for (int i = 0; i < PlayerInfo::kTileCount; ++i) {
        p.brickReward.push_back(i % 4);
        p.brickRewardGet.push_back(i % 3 == 0);
    }
    p.soundOn = true;
    p.musicOn = true;
    return p;
}

void BM_SaveEncode(benchmark::State& state) {
    const PlayerInfo p = BenchRecord();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = PlayerInfoCodec::Encode(p);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveEncode);

// The general writer, which lays out the records one by one.
void BM_SaveEncodeGeneral(benchmark::State& state) {
    const PlayerInfo p = BenchRecord();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = PlayerInfoCodec::EncodeWithoutShortcut(p);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveEncodeGeneral);

void BM_SaveDecode(benchmark::State& state) {
    const PlayerInfo defaults = PlayerInfo::NewRecord(plat::DateTime(0), 0);
    const std::vector<uint8_t> bytes = PlayerInfoCodec::Encode(BenchRecord());
    for (auto _ : state) {
        PlayerInfoCodec::Decoded d = PlayerInfoCodec::Decode(bytes, defaults);
        benchmark::DoNotOptimize(d.record.gold);
    }
}
BENCHMARK(BM_SaveDecode);

// A file in another layout goes through the general reader.
void BM_SaveDecodeGeneral(benchmark::State& state) {
    const PlayerInfo defaults = PlayerInfo::NewRecord(plat::DateTime(0), 0);
    const std::vector<uint8_t> bytes = PlayerInfoCodec::Encode(BenchRecord());
    for (auto _ : state) {
        PlayerInfoCodec::Decoded d = PlayerInfoCodec::DecodeWithoutShortcut(bytes, defaults);
        benchmark::DoNotOptimize(d.record.gold);
    }
}
BENCHMARK(BM_SaveDecodeGeneral);

}  // namespace

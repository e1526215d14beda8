// The autoplay player and its report: a short run whose figures add up and agree with the
// save file, the same seed giving the same run, and the command line with --json and --runs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/autoplay/autoplay_series.h"
#include "app/config_command.h"
#include "app/hand_over.h"
#include "content/config_table.h"
#include "core/config.h"
#include "core/save_file.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

using app::AutoplayPolicy;
using app::AutoplayReport;

// Runs the pawnroll binary; its standard output (with its standard error unless told not to),
// and its exit status in `status`.
// `prefix` runs it under another command (taskset).
std::string RunPawnroll(const std::string& args, int& status, bool withErrors = true,
                        const std::string& prefix = "") {
    std::string out;
    const std::string errors = withErrors ? " 2>&1" : " 2>/dev/null";
    FILE* p = popen((prefix + std::string(PAWNROLL_EXE) + " " + args + errors).c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    const int ws = pclose(p);
    status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return out;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A series' rows (header first) as column name to value.
std::vector<std::map<std::string, std::string>> ReadSeries(const std::string& csv) {
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(csv);
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        std::vector<std::string> fields(1);  // an empty last field is a field too
        for (char c : line)
            if (c == ',')
                fields.emplace_back();
            else
                fields.back() += c;
        if (header.empty()) {
            header = fields;
            continue;
        }
        EXPECT_EQ(fields.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

long Num(const std::map<std::string, std::string>& row, const char* column) {
    auto it = row.find(column);
    EXPECT_NE(it, row.end()) << column;
    return it == row.end() ? 0 : std::stol(it->second);
}

class Autoplay : public E2eFixture {
  protected:
    Json Play(const std::string& policy, std::string* error = nullptr) {
        app::AutoplayRun run;
        run.rolls = 30;
        run.seed = 11;
        std::string err;
        run.policy = *AutoplayPolicy::Parse(policy, &err);
        run.dataDir = dir.string();
        AutoplayReport r;
        const std::string e = app::PlayAutoplay(run, r);
        EXPECT_EQ(e, "");
        if (error) *error = e;
        last = r;
        return r.ToJson();
    }
    AutoplayReport last;
};

TEST_F(Autoplay, AShortRunAddsUpAndMatchesTheSaveFile) {
    const Json j = Play("fill=0.7,watch=0.6,confirm=0.8,session=12,away=5000,unlock=1");
    const AutoplayReport& r = last;
    EXPECT_EQ(r.rolls, 30);
    EXPECT_GE(r.sessions, 3);
    EXPECT_EQ(r.energySpent, r.rolls);
    EXPECT_EQ(r.landPlain + r.landGold + r.landCash + r.landJackpot + r.laps, r.rolls);
    long tierRolls = 0;
    long long tierGold = 0, tierCash = 0;
    for (const auto& t : r.tiers) {
        tierRolls += t.rolls;
        tierGold += t.gold;
        tierCash += t.cash;
    }
    EXPECT_EQ(tierRolls, r.rolls);
    // Tiers are reached in order, the first at the start; the target is far away.
    EXPECT_EQ(r.tiers[0].reachedAtRoll, 0);
    EXPECT_EQ(r.tiers[0].reachedAtDay, 0);
    for (size_t t = 1; t < r.tiers.size(); ++t)
        EXPECT_EQ(r.tiers[t].reachedAtRoll >= 0, int(t) <= r.tierReached) << t;
    EXPECT_EQ(r.targetAtRoll, -1);
    EXPECT_EQ(tierGold, r.goldEarned);
    EXPECT_EQ(tierCash, r.cashEarned);
    // A new player: everything on the balance was earned in the run.
    EXPECT_EQ(r.goldEarned, r.finalGold);
    EXPECT_EQ(r.cashEarned, r.finalCash);
    EXPECT_GT(r.goldEarned, 0);
    // Every video asked for was shown or timed out; every shown one paid unless closed early.
    EXPECT_GT(r.videosAsked, 0);
    EXPECT_EQ(r.videosAsked, r.videosShown + r.videosFailed);
    EXPECT_EQ(r.videosPaid, r.videosShown - r.videosClosedEarly);
    EXPECT_GE(r.spins, r.landJackpot);
    EXPECT_LE(r.spinWinsGold + r.spinWinsCash, r.spins);
    EXPECT_GE(r.giftBoxes, r.laps + 1);  // the welcome box and one per lap at least
    EXPECT_LE(r.giftBoxesOpened, r.giftBoxes);
    EXPECT_EQ(r.energyBought % 10, 0);
    EXPECT_GE(r.signins, 1);
    EXPECT_EQ(r.errors, 0) << j["firstErrors"].dump();
    EXPECT_EQ(j["gold"]["perRoll"].get<double>(), double(r.goldEarned) / 30);

    const PlayerInfo saved = ReadSave();
    EXPECT_EQ(saved.gold, r.finalGold);
    EXPECT_EQ(saved.cash, r.finalCash);
    EXPECT_EQ(saved.totalWasteEnergy, r.rolls);
    EXPECT_EQ(saved.gameTimes, r.sessions);
    EXPECT_TRUE(saved.showExchange);
    EXPECT_EQ(saved.nextsigninDay, r.signins);
}

// A folder the player named is held against a second game all through the run; autoplay's
// own scratch folder, which no other game can know, plays the same without a lock.
TEST_F(Autoplay, AFolderThePlayerNamedIsHeldWhileItPlays) {
    for (bool scratch : {false, true}) {
        SCOPED_TRACE(scratch ? "scratch" : "named");
        app::AutoplayRun run;
        run.rolls = 20;
        run.policy = *AutoplayPolicy::Parse("session=10", nullptr);
        run.dataDir = (dir / (scratch ? "scratch" : "named")).string();
        run.scratch = scratch;
        std::vector<std::string> refusals;
        run.onSession = [&](app::GameRunner&, app::Autoplayer&) {
            std::string busy;
            refusals.push_back(app::FolderFree(run.dataDir, &busy) ? "" : busy);
        };
        AutoplayReport r;
        ASSERT_EQ(app::PlayAutoplay(run, r), "");
        ASSERT_EQ(refusals.size(), 2u);
        for (const std::string& busy : refusals)
            EXPECT_EQ(busy.find("another game is playing"), scratch ? std::string::npos : 0u)
                << busy;
        const SaveFile::Loaded saved = SaveFile::Load(std::filesystem::path(run.dataDir) / "data",
                                                      PlayerInfo{}, plat::DateTime{});
        EXPECT_EQ(saved.record.totalWasteEnergy, 20);
        EXPECT_EQ(saved.record.gameTimes, 2);
    }
}

TEST_F(Autoplay, TheSameSeedPlaysTheSameRun) {
    auto strip = [](Json j) {
        for (const char* k : {"wallSeconds", "rollsPerSecond", "peakKb"})
            j.erase(k);
        return j;
    };
    const Json a = strip(Play("fill=0.5,watch=0.5,session=15"));
    std::filesystem::remove_all(dir);
    const Json b = strip(Play("fill=0.5,watch=0.5,session=15"));
    EXPECT_EQ(a, b);
}

TEST_F(Autoplay, PolicyTextIsCheckedKeyByKey) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"fill=2", "fill must be from 0 to 1"},
                   Case{"watch=half", "watch=half is not a number"},
                   Case{"session=2.5", "session must be a whole number"},
                   Case{"speed=3", "unknown key \"speed\""}, Case{"fill", "is not key=value"}}) {
        std::string error;
        EXPECT_FALSE(AutoplayPolicy::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    auto p = AutoplayPolicy::Parse("watch=0.25,,session=0,unlock=1", &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->watch, 0.25);
    EXPECT_EQ(p->session, 0);
    EXPECT_TRUE(p->unlock);
    EXPECT_EQ(p->fill, 0.9);
    EXPECT_EQ(AutoplayPolicy::Parse(p->ToText(), &error)->ToText(), p->ToText());
}

TEST_F(Autoplay, TheCommandLinePrintsTheReportAndTheSpreadOfSeveralRuns) {
    int status = -1;
    std::string out = RunPawnroll("--headless --autoplay 12 --seed 3 --json", status);
    ASSERT_EQ(status, 0) << out;
    const Json one = Json::parse(out);
    EXPECT_EQ(one["rolls"], 12);
    EXPECT_EQ(one["seed"], 3);

    out = RunPawnroll("--headless --autoplay 12 --seed 3", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("autoplay: 12 rolls, seed 3"), std::string::npos) << out;

    out = RunPawnroll("--headless --autoplay 12 --policy fill=7", status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("fill must be from 0 to 1"), std::string::npos) << out;

    out = RunPawnroll("--headless --autoplay 8 --seed 20 --runs 3 --json", status);
    ASSERT_EQ(status, 0) << out;
    const Json many = Json::parse(out);
    ASSERT_EQ(many["runs"].size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(many["runs"][size_t(i)]["seed"], 20 + i);
    EXPECT_EQ(many["spread"]["rolls"]["min"], 8);
    EXPECT_EQ(many["spread"]["rolls"]["max"], 8);
    EXPECT_EQ(many["spread"]["rolls"]["runs"], 3);
    // The first run of --runs is the single run of its seed.
    const Json first = many["runs"][0];
    out = RunPawnroll("--headless --autoplay 8 --seed 20 --json", status);
    const Json alone = Json::parse(out);
    EXPECT_EQ(first["gold"], alone["gold"]);
    EXPECT_EQ(first["landings"], alone["landings"]);
}

// Named players, --set in autoplay and the demo (applied or refused, never ignored), and
// --runs sized by the CPUs the process may use.
TEST_F(Autoplay, PlayersAndSettingsOnTheCommandLine) {
    int status = -1;
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--headless --autoplay 3 --player whale", 2, "unknown player \"whale\""},
        {"--headless --autoplay 3 --set no_such_setting=1", 2, "no_such_setting"},
        {"--headless --set no_such_setting=1", 2, "no_such_setting"},
        {"--headless --autoplay 3 --set ad_rewarded_fill_rate=2", 2, "between 0 and 1"},
        {"--headless --autoplay 3 --set ad_rewarded_fill_rate=0.5 --policy fill=0.5", 2,
         "give one of them"},
    };
    for (const Case& c : cases) {
        const std::string out = RunPawnroll(c.args, status);
        EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
    // A player model is its documented policy; --policy keys go over it.
    std::string out =
        RunPawnroll("--headless --autoplay 4 --json --player regular --policy watch=1", status);
    ASSERT_EQ(status, 0) << out;
    auto regular = AutoplayPolicy::Player("regular");
    regular->watch = 1;
    EXPECT_EQ(Json::parse(out)["policy"], regular->ToText());
    // No video is ever ready: the setting is the fill rate the player meets.
    out = RunPawnroll(
        "--headless --autoplay 40 --json --policy watch=1,buy=0 --set ad_rewarded_fill_rate=0",
        status);
    ASSERT_EQ(status, 0) << out;
    const Json played = Json::parse(out);
    EXPECT_EQ(played["ads"]["videosShown"], 0);
    EXPECT_GT(played["ads"]["videosFailed"].get<long>(), 0);
    // A series that cannot be written fails the run, and says so once.
    for (const char* runs : {"", " --runs 2"}) {
        out = RunPawnroll(std::string("--headless --autoplay 2 --series /dev/full") + runs, status);
        EXPECT_EQ(status, 1) << runs << out;
        const std::string says = "the series /dev/full could not be written";
        const size_t at = out.find(says);
        EXPECT_NE(at, std::string::npos) << runs << out;
        EXPECT_EQ(out.find(says, at + 1), std::string::npos) << "said twice" << runs << out;
    }
    // One CPU allowed: one run at a time.
    out = RunPawnroll("--headless --autoplay 2 --runs 2", status, true, "taskset -c 0 ");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("seeds 1 to 2, 1 at a time"), std::string::npos) << out;
}

// Four sessions a day: the run's days, each row that day's share, add up to the report.
TEST_F(Autoplay, TheSeriesHasOneRowPerPlayedDayAndAddsUpToTheReport) {
    app::AutoplayRun run;
    run.rolls = 60;
    run.seed = 5;
    std::string err;
    run.policy = *AutoplayPolicy::Parse("session=12,away=21600,buy=0,watch=0.7", &err);
    run.dataDir = dir.string();
    app::SeriesProvenance made;
    made.table = "test table";
    app::AutoplaySeries series(3, run.seed, made);
    run.series = &series;
    AutoplayReport r;
    ASSERT_EQ(app::PlayAutoplay(run, r), "");
    const auto rows = ReadSeries(std::string(app::AutoplaySeries::Header()) + "\n" + series.Rows());
    ASSERT_GE(rows.size(), 2u);
    std::map<std::string, long> sums;
    const char* flows[] = {"rolls",          "energy_spent",  "energy_bought",  "videos_shown",
                           "landings_plain", "landings_gold", "landings_cash",  "landings_jackpot",
                           "laps",           "slot_spins",    "slot_wins_gold", "slot_wins_cash"};
    long lastDay = 0;
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("run"), "3");
        EXPECT_EQ(row.at("seed"), "5");
        EXPECT_EQ(row.at("table"), "test table");
        EXPECT_GT(Num(row, "day"), lastDay);
        lastDay = Num(row, "day");
        for (const char* c : flows)
            sums[c] += Num(row, c);
    }
    EXPECT_EQ(Num(rows.front(), "day"), 1);
    EXPECT_EQ(rows.front().at("date"), r.firstStart.ToText().substr(0, 10));
    EXPECT_EQ(lastDay, long(r.daysPlayed) + 1);
    const std::map<std::string, long> report = {{"rolls", r.rolls},
                                                {"energy_spent", r.energySpent},
                                                {"energy_bought", r.energyBought},
                                                {"videos_shown", r.videosShown},
                                                {"landings_plain", r.landPlain},
                                                {"landings_gold", r.landGold},
                                                {"landings_cash", r.landCash},
                                                {"landings_jackpot", r.landJackpot},
                                                {"laps", r.laps},
                                                {"slot_spins", r.spins},
                                                {"slot_wins_gold", r.spinWinsGold},
                                                {"slot_wins_cash", r.spinWinsCash}};
    for (const auto& [column, total] : report)
        EXPECT_EQ(sums[column], total) << column;
    EXPECT_EQ(Num(rows.back(), "gold"), r.finalGold);
    EXPECT_EQ(Num(rows.back(), "cash"), r.finalCash);
    EXPECT_EQ(Num(rows.back(), "tier"), r.tierReached);

    // Money by source adds up to what was earned, day by day and in the report; so do the
    // videos by placement, and the landings' pay with the sign-ins and the welcome gift.
    long long gold = 0, cash = 0, videos = 0;
    for (const auto& row : rows) {
        for (const char* source : AutoplayReport::kSourceNames) {
            gold += Num(row, ("gold_" + std::string(source)).c_str());
            cash += Num(row, ("cash_" + std::string(source)).c_str());
        }
        for (const char* placement : AutoplayReport::kPlacementNames)
            videos += Num(row, ("videos_" + std::string(placement)).c_str());
    }
    EXPECT_EQ(gold, r.goldEarned);
    EXPECT_EQ(cash, r.cashEarned);
    EXPECT_EQ(videos, r.videosShown);
    EXPECT_EQ(r.goldBySource[AutoplayReport::kOther] + r.cashBySource[AutoplayReport::kOther], 0);
    EXPECT_GT(r.goldBySource[AutoplayReport::kTile], 0);
    EXPECT_GT(r.goldBySource[AutoplayReport::kSlot], 0);
    EXPECT_GT(r.goldBySource[AutoplayReport::kMultiplier], 0);
    long long landed =
        r.goldBySource[AutoplayReport::kSignin] + r.goldBySource[AutoplayReport::kWelcome];
    for (long long g : r.goldByLanding)
        landed += g;
    EXPECT_EQ(landed, r.goldEarned);
}

// Several runs' summary: a tier some runs never reached is "reached k of N" with the figures
// of those that did, never a -1 counted as a day.
TEST_F(Autoplay, TheSpreadCountsOnlyTheRunsThatReachedATier) {
    auto run = [](double tier1, double target) {
        Json r;
        r["rolls"] = 10;
        r["tiers"] = Json::array(
            {{{"tier", 0}, {"reachedAtDay", 0.0}}, {{"tier", 1}, {"reachedAtDay", tier1}}});
        r["target"] = {{"reachedAtDay", target}};
        return r;
    };
    const Json spread = AutoplayReport::Spread({run(-1, -1), run(4, -1), run(6, -1)});
    const Json& tier1 = spread["tiers.1.reachedAtDay"];
    EXPECT_EQ(tier1["reached"], 2);
    EXPECT_EQ(tier1["runs"], 3);
    EXPECT_EQ(tier1["min"], 4.0);
    EXPECT_EQ(tier1["median"], 5.0);
    EXPECT_EQ(tier1["mean"], 5.0);
    const Json& target = spread["target.reachedAtDay"];
    EXPECT_EQ(target["reached"], 0);
    EXPECT_TRUE(target["median"].is_null());
    std::ostringstream text;
    AutoplayReport::WriteSpreadText(spread, 3, text);
    EXPECT_NE(text.str().find("reached 2 of 3"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("reached 0 of 3"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("-1"), std::string::npos) << text.str();
}

// --config, the series file and `config show|check` on the command line.
TEST_F(Autoplay, TablesFromAFileAndTheSeriesOnTheCommandLine) {
    const Json base = Json::parse(content::ConfigTableJson());
    Json rich = base, warned = base, refused = base;
    for (Json& row : rich["SpecialPropsConfigs"])
        row["minGoldReward"] = row["maxGoldReward"] = 50000;
    warned["SpecialPropsConfigs"][2]["goldMutiple"][0] = 4;
    refused["ExtraBonusConfigs"][3]["maxGoldBonus"] = 10;
    WriteText(dir / "rich.json", rich.dump());
    WriteText(dir / "warned.json", warned.dump());
    WriteText(dir / "refused.json", refused.dump());
    const std::string d = dir.string() + "/";
    int status = -1;

    // The built-in table is printed as the loader reads it.
    std::string out = RunPawnroll("config show", status);
    EXPECT_EQ(status, 0);
    std::string error;
    EXPECT_NE(Config::FromJson(out, &error), nullptr) << error;

    struct Case {
        std::string args;
        int status;  // -1: any failure
        const char* says;
    };
    const std::string refusal =
        "refused.json: Config: ExtraBonusConfigs[3].maxGoldBonus: 10 is "
        "below minGoldBonus 50";
    const Case cases[] = {
        {"config check " + d + "warned.json", 0,
         "SpecialPropsConfigs[2].goldMutiple[0]: 4 has no slot on the reward slider"},
        {"config check " + d + "warned.json", 0, "warned.json: accepted, 1 warning"},
        {"config check " + d + "refused.json", 2, refusal.c_str()},
        {"config check " + d + "missing.json", 2, "missing.json: cannot be read"},
        {"config frobnicate", 2,
         "frobnicate was not expected after `pawnroll config`; its commands: show, check"},
        {"--headless --autoplay 5 --series " + d + "refused.csv --config " + d + "refused.json", 2,
         refusal.c_str()},
        {"--headless --drive --config " + d + "refused.json", 2, refusal.c_str()},
        // The window game's setting, relative to the data folder.
        {"--headless --drive --data-dir " + d + " --set config_file=refused.json", 2,
         refusal.c_str()},
        {"--headless --series " + d + "s.csv", -1, "--series requires --autoplay"},
    };
    for (const Case& c : cases) {
        out = RunPawnroll(c.args + " </dev/null", status);
        if (c.status < 0)
            EXPECT_NE(status, 0) << c.args << "\n" << out;
        else
            EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
    // A refused table plays nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "refused.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));

    // The table from the file is the one played: every gold tile pays 50000 or more.
    out =
        RunPawnroll("--headless --autoplay 20 --seed 4 --json --config " + d + "rich.json", status);
    ASSERT_EQ(status, 0) << out;
    const Json played = Json::parse(out);
    ASSERT_GT(played["landings"]["gold"].get<long>(), 0);
    EXPECT_GE(played["gold"]["earned"].get<long>(), 50000 * played["landings"]["gold"].get<long>());

    // --runs: one header, then each run's days in the order of the seeds.
    out = RunPawnroll(
        "--headless --autoplay 30 --seed 8 --runs 2 --policy session=10,away=43200 "
        "--config " +
            d + "rich.json --series " + d + "runs.csv",
        status);
    ASSERT_EQ(status, 0) << out;
    const std::string csv = ReadText(dir / "runs.csv");
    EXPECT_EQ(csv.rfind(std::string(app::AutoplaySeries::Header()) + "\n", 0), 0u);
    const auto rows = ReadSeries(csv);
    ASSERT_GE(rows.size(), 4u);
    std::map<std::string, long> rolls;
    std::string order;
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("table"), "rich.json");
        EXPECT_EQ(Num(row, "seed"), 7 + Num(row, "run"));
        rolls[row.at("run")] += Num(row, "rolls");
        if (order.empty() || order.back() != row.at("run")[0]) order += row.at("run");
    }
    EXPECT_EQ(order, "12");
    EXPECT_EQ(rolls["1"], 30);
    EXPECT_EQ(rolls["2"], 30);
    // Every row says how the series was made.
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("player"), "default+policy");
        EXPECT_EQ(row.at("policy"),
                  "fill=0.9;ifill=0.9;watch=0.5;confirm=1;buy=1;signin=1;session=10;away=43200;"
                  "unlock=0");
        EXPECT_EQ(Num(row, "run_rolls"), 30);
        EXPECT_EQ(Num(row, "seed_first"), 8);
        EXPECT_EQ(Num(row, "seed_last"), 9);
        EXPECT_EQ(row.at("version"), app::AutoplaySeries::Version());
        EXPECT_EQ(row.at("table_hash"), app::TableHash(d + "rich.json"));
    }
    // The hash is the table's, however it is spaced; another table has another.
    WriteText(dir / "rich-spaced.json", rich.dump(4));
    EXPECT_EQ(app::TableHash(d + "rich-spaced.json"), app::TableHash(d + "rich.json"));
    EXPECT_NE(app::TableHash(d + "rich.json"), app::TableHash(""));
}

// A sweep: table edits crossed or paired, every variant on the same seeds, one series with a
// variant column; a grid or a table that cannot be played is refused before any run.
TEST_F(Autoplay, ASweepPlaysEveryVariantOnTheSameSeeds) {
    const std::string d = dir.string() + "/";
    struct Refused {
        std::string grid;
        const char* says;
    };
    const Refused refused[] = {
        {"ExtraBonusConfigs[*].maxCashBonus", "is not PATH=VALUE"},
        {"ExtraBonusConfigs[*].maxCashBonus=1,x", "\"x\" is not a value"},
        {"ExtraBonusConfigs[*].maxCashBonusX=1", "the table has no field maxCashBonusX"},
        {"ExtraBonusConfigs[9].maxCashBonus=1", "[9] is not a row of the list (it has 5 rows"},
        {"ExtraBonusConfigs[*].maxCashBonus=1.5", "is not of the field's type"},
        {"ExtraBonusConfigs*=2", "only a number can be multiplied"},
        {"ExtraBonusConfigs[3].maxGoldBonus=10", "10 is below minGoldBonus 50"},
        {"Range[1]=1,2 Range[2]=3 --zip", "--zip needs lists of one length"},
    };
    int status = -1;
    for (const Refused& r : refused) {
        const std::string out =
            RunPawnroll("sweep " + r.grid + " --autoplay 5 --series " + d + "no.csv", status);
        EXPECT_EQ(status, 2) << r.grid << "\n" << out;
        EXPECT_NE(out.find(r.says), std::string::npos) << r.grid << "\n" << out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "no.csv"));

    std::string out = RunPawnroll(
        "sweep 'SpecialPropsConfigs[*].minGoldReward*=1,200' "
        "'SpecialPropsConfigs[*].maxGoldReward*=1,200' --zip --autoplay 20 --runs 2 --seed 4 "
        "--player regular --series " +
            d + "sweep.csv",
        status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("sweep: 2 variants x 2 seeds (4 to 5) of 20 rolls, player regular"),
              std::string::npos)
        << out;
    const auto rows = ReadSeries(ReadText(dir / "sweep.csv"));
    std::map<std::string, std::map<std::string, long>> gold;  // variant -> seed -> last gold
    std::map<std::string, std::string> hashes;
    for (const auto& row : rows) {
        gold[row.at("variant")][row.at("seed")] = Num(row, "gold");
        hashes[row.at("variant")] = row.at("table_hash");
        EXPECT_EQ(row.at("player"), "regular");
        EXPECT_EQ(row.at("table"), "built-in");  // the table the variants were made from
    }
    const std::string low =
        "SpecialPropsConfigs[*].minGoldReward*=1;SpecialPropsConfigs[*].maxGoldReward*=1";
    const std::string high =
        "SpecialPropsConfigs[*].minGoldReward*=200;SpecialPropsConfigs[*].maxGoldReward*=200";
    ASSERT_EQ(gold.size(), 2u) << ReadText(dir / "sweep.csv");
    for (const char* seed : {"4", "5"}) {
        ASSERT_TRUE(gold[low].count(seed) && gold[high].count(seed)) << seed;
        EXPECT_GT(gold[high][seed], gold[low][seed]) << seed;
    }
    EXPECT_NE(hashes[low], hashes[high]);
    // Multiplied by 1, the table is the built-in one.
    EXPECT_EQ(hashes[low], app::TableHash(""));
}

// Reports of a few hundred rolls recorded before the physics and the tap checks were made
// faster: a change that only speeds the game up must leave every figure as it was. Record them
// again only for a change that is meant to alter play.
TEST_F(Autoplay, ReportsOfAFewHundredRollsMatchTheRecordedOnes) {
    std::ifstream list(std::string(PAWNROLL_SOURCE_DIR) + "/tests/e2e/golden/cases.txt");
    ASSERT_TRUE(list);
    struct Case {
        std::string golden, args;
    };
    std::vector<Case> cases;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        cases.push_back(
            {line.substr(0, space), space == std::string::npos ? "" : line.substr(space)});
    }
    ASSERT_EQ(cases.size(), 3u);
    for (const Case& c : cases) {
        std::ifstream in(std::string(PAWNROLL_SOURCE_DIR) + "/tests/e2e/golden/" + c.golden);
        ASSERT_TRUE(in) << c.golden;
        const Json want = Json::parse(in);
        int status = -1;
        const std::string out =
            RunPawnroll("--headless --autoplay 300 --json" + c.args, status, false);
        ASSERT_EQ(status, 0) << c.golden;
        Json got = Json::parse(out);
        for (const char* k : {"wallSeconds", "rollsPerSecond", "peakKb"})
            got.erase(k);
        EXPECT_EQ(got, want) << c.golden << " differs: " << Json::diff(want, got).dump();
    }
}

}  // namespace
}  // namespace e2e

// Tunes the die's launch table. Around each launch of the first hand-made table it tries
// nearby launches, nearest first, and keeps the first that is robust: it rests flat on the
// board within 4 s with the wanted value on top, and still does when any one of its six
// components moves by +-1e-3 or +-1e-2. Writes the table as C++ source.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/die_physics.h"

namespace {

// The hand-made table the tuning starts from, per value 1..6.
const std::vector<std::vector<DiceLaunch>> kStartTable = {
    {{{{10, 0, 0}, {0, 0, 8}}}, {{{8, 2, 2}, {0, 0, 8}}}, {{{10, 5, -5}, {0, 0, 7}}}},
    {{{{5, 5, 10}, {0, 0, 8}}},
     {{{10, 10, 10}, {0, 0, 8}}},
     {{{0, 0, 10}, {0, 0, 6}}},
     {{{10, 10, 10}, {0, 0, 6}}},
     {{{5, 5, -5}, {0, 0, 8}}}},
    {{{{10, 0, 0}, {0, 0, 7}}},
     {{{10, 0, -5}, {0, 0, 7}}},
     {{{10, -5, 0}, {0, 0, 9}}},
     {{{5, 5, -1}, {-2, 0, 8}}}},
    {{{{0, 0, 10}, {0, 0, 8}}},
     {{{0, 0, 10}, {0, 0, 7}}},
     {{{10, 5, 0}, {0, 0, 7}}},
     {{{5, -5, 5}, {0, 0, 6}}}},
    {{{{10, 0, 0}, {0, 0, 9}}},
     {{{10, 0, -10}, {0, 0, 7}}},
     {{{2, -5, 2}, {0, 0, 7}}},
     {{{5, 5, 0}, {0, 0, 11}}}},
    {{{{5, 0, -10}, {0, 0, 7}}}, {{{10, -5, 5}, {0, 0, 8}}}, {{{3, 0, 0}, {-1, 0, 7}}}},
};

constexpr float kNudges[] = {1e-3f, -1e-3f, 1e-2f, -1e-2f};

float& Component(DiceLaunch& l, int i) {
    plat::Vec3& v = l[static_cast<size_t>(i / 3)];
    return i % 3 == 0 ? v.x : i % 3 == 1 ? v.y : v.z;
}

bool Good(const DieRest& r, int value) {
    return r.rested && r.steps <= kDieRestDeadlineSteps && r.flat && r.onBoard && r.top == value;
}

DieRest Throw(const DiceLaunch& l) {
    return PredictLaunch(l, kDieRestDeadlineSteps);
}

bool Robust(const DiceLaunch& l, int value, int& worstSteps) {
    worstSteps = 0;
    for (int c = 0; c < 6; ++c)
        for (float d : kNudges) {
            DiceLaunch n = l;
            Component(n, c) += d;
            DieRest r = Throw(n);
            if (!Good(r, value)) return false;
            worstSteps = std::max(worstSteps, r.steps);
        }
    return true;
}

struct Offset {
    plat::Vec3 angular, linear;
    float distance;
};

// The neighbourhood searched around every start launch, nearest first (ties in a fixed order).
std::vector<Offset> Neighbourhood(float spin, float speed, float sideways) {
    std::vector<Offset> out;
    const int a = static_cast<int>(std::lround(spin));
    const int s = static_cast<int>(std::lround(speed * 2));
    const int w = static_cast<int>(std::lround(sideways * 2));
    for (int x = -a; x <= a; ++x)
        for (int y = -a; y <= a; ++y)
            for (int z = -a; z <= a; ++z)
                for (int vz = -s; vz <= s; ++vz)
                    for (int vx = -w; vx <= w; ++vx) {
                        plat::Vec3 da{static_cast<float>(x), static_cast<float>(y),
                                      static_cast<float>(z)};
                        plat::Vec3 dv(vx * 0.5f, 0, vz * 0.5f);
                        out.push_back({da, dv, da.SqrMagnitude() + 4 * dv.SqrMagnitude()});
                    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Offset& p, const Offset& q) { return p.distance < q.distance; });
    return out;
}

std::string Num(float v) {
    std::ostringstream o;
    o << std::setprecision(9) << v;
    std::string s = o.str();
    return s.find_first_of(".e") == std::string::npos ? s : s + "f";
}

std::string Vec(plat::Vec3 v) {
    return "{" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "}";
}

std::string Source(const std::vector<std::vector<DiceLaunch>>& table) {
    std::ostringstream o;
    o << "// Written by tools/die_tuner; run it again rather than editing by hand.\n"
         "// Each launch rests flat on the board within 4 s with its value on top, also when any\n"
         "// component is nudged by +-1e-3 or +-1e-2.\n"
         "#include \"core/dice_launches.h\"\n\nnamespace {\n// clang-format off\n";
    for (size_t f = 0; f < table.size(); ++f) {
        o << "constexpr DiceLaunch kValue" << f + 1 << "[] = {\n";
        for (const DiceLaunch& l : table[f])
            o << "    {{" << Vec(l[0]) << ", " << Vec(l[1]) << "}},\n";
        o << "};\n";
    }
    o << "// clang-format on\n}  // namespace\n\nconstinit const std::array<std::span<const "
         "DiceLaunch>, 6> "
         "dice_angular_move_V{\n    kValue1, kValue2, kValue3, kValue4, kValue5, kValue6};\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tunes the die's launch table and writes it as C++ source"};
    std::string output = std::string(PAWNROLL_SOURCE_DIR) + "/core/dice_launches.cpp";
    float spin = 2, speed = 1, sideways = 0.5f;
    bool census = false;
    app.add_option("-o,--output", output, "where to write the table ('-' for stdout)");
    app.add_option("--spin", spin, "search +-this many rad/s per spin component, in steps of 1");
    app.add_option("--speed", speed, "search +-this many m/s of forward speed, in steps of 0.5");
    app.add_option("--sideways", sideways,
                   "search +-this many m/s of sideways speed, steps of 0.5");
    app.add_flag("--census", census,
                 "test every candidate for robustness, not only up to the first robust one");
    CLI11_PARSE(app, argc, argv);

    const std::vector<Offset> near = Neighbourhood(spin, speed, sideways);
    std::vector<std::vector<DiceLaunch>> table(6);
    long tried = 0, rightFace = 0, robust = 0;
    bool complete = true;
    auto start = std::chrono::steady_clock::now();
    for (int value = 1; value <= 6; ++value) {
        for (const DiceLaunch& from : kStartTable[static_cast<size_t>(value - 1)]) {
            bool found = false;
            for (const Offset& off : near) {
                DiceLaunch l{from[0] + off.angular, from[1] + off.linear};
                auto& chosen = table[static_cast<size_t>(value - 1)];
                if (std::find(chosen.begin(), chosen.end(), l) != chosen.end()) continue;
                ++tried;
                DieRest r = Throw(l);
                if (!Good(r, value)) continue;
                ++rightFace;
                int worst = 0;
                if (!Robust(l, value, worst)) continue;
                ++robust;
                if (!found) {
                    found = true;
                    chosen.push_back(l);
                    std::printf("value %d: %s %s -> %s %s (rests in %d steps, nudged %d at most)\n",
                                value, Vec(from[0]).c_str(), Vec(from[1]).c_str(),
                                Vec(l[0]).c_str(), Vec(l[1]).c_str(), r.steps, worst);
                }
                if (!census) break;
            }
            if (!found) {
                complete = false;
                std::printf("value %d: nothing robust near %s %s\n", value, Vec(from[0]).c_str(),
                            Vec(from[1]).c_str());
            }
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld candidates thrown, %ld ended on their value, %ld of those robust (%.1f s)\n",
                tried, rightFace, robust, secs);
    if (!complete) {
        std::fprintf(stderr, "die_tuner: the table is incomplete; widen the search\n");
        return 1;
    }
    const std::string src = Source(table);
    if (output == "-") {
        std::cout << src;
        return 0;
    }
    std::ofstream out(output, std::ios::binary);
    if (!(out << src) || !out.flush()) {
        std::fprintf(stderr, "die_tuner: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("wrote %s\n", output.c_str());
    return 0;
}

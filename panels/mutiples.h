#pragma once
// The payout product, where a multiplier slider comes to rest, and how a multiplier is written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// trunc(mutiple x num) as a 32-bit float product; a product beyond the 32-bit range gives
// the nearest end of the range.
int32_t TruncProduct(float mutiple, int32_t num);
// The shortest decimal that reads back as the same float, without trailing zeros: 1.5, 3.
std::string FloatText(float value);
// A multiplier slider's handle comes to rest one slot short of its multiplier's slot,
// cyclically: this is the multiplier that a rest on `slot` pays, and so the label under it.
float MutipleAtRest(const std::array<float, 5>& mutiples, size_t slot);
// How a multiplier is labelled on the slider and its badge: x1.5, x3.
std::string MutipleLabel(float mutiple);

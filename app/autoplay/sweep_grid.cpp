/*
 * Turns command words that name a JSON field and its candidate values into a set of table
 * variants, and writes one such value into a table. ParseSweepEdits splits the words into paths
 * and value texts, and SweepVariants pairs or crosses them into variants, each a list of path and
 * value. ApplySweepEdit then parses one value again and lets the recursive Walk find the fields
 * and change them. Values stay text until that last step, so a wrong path or type shows up only
 * when an edit meets a real table. Failures return false or nullopt with the reason in `error`,
 * which must not be null.
 */
#include "app/autoplay/sweep_grid.h"

#include <cctype>
#include <cmath>

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Some variants are plenty; a typo such as 1..1000000 values should not start a million runs.
constexpr size_t kMaxVariants = 10000;

// The order matters: `a` is the field, `b` the new value. A fractional field takes 2 or 2.5, but a
// whole-number field takes 2 and refuses 2.5. Signed and unsigned whole numbers count as one kind,
// which comparing type() alone would not give.
bool SameKind(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return !(a.is_number_integer() && !b.is_number_integer());
    return a.type() == b.type();
}

// Walks `path` from `at` in `node`, setting (or with `scale`, multiplying) every field it
// reaches.
bool Walk(Json& node, const std::string& path, size_t at, const Json& value, bool scale,
          std::string* error) {
    // With the path used up, `node` is the field itself; every recursion ends here or in an error.
    if (at == path.size()) {
        if (scale) {
            if (!node.is_number() || !value.is_number()) {
                *error = path + ": only a number can be multiplied (the field is " +
                         node.type_name() + ")";
                return false;
            }
            const double product = node.get<double>() * value.get<double>();
            if (!node.is_number_integer()) {
                node = product;
                return true;
            }
            // A whole-number field stays whole (the nearest); the loader checks its range.
            if (!std::isfinite(product) || std::fabs(product) > 9e15) {
                *error = path + ": " + node.dump() + " x " + value.dump() + " is out of range";
                return false;
            }
            // llround takes halves away from zero, so 10 x 1.25 = 12.5 is stored as 13. The 9e15
            // limit is just under 2^53, up to which a double holds whole numbers exactly.
            node = std::llround(product);
            return true;
        }
        if (!SameKind(node, value)) {
            *error = path + ": " + value.dump() + " is not of the field's type (" +
                     node.type_name() + ", " + node.dump() + ")";
            return false;
        }
        node = value;
        return true;
    }
    if (path[at] == '.') ++at;
    if (path[at] == '[') {
        const size_t close = path.find(']', at);
        if (close == std::string::npos) {
            *error = path + ": a [ without its ]";
            return false;
        }
        const std::string index = path.substr(at + 1, close - at - 1);
        if (!node.is_array()) {
            *error = path + ": " + path.substr(0, at) + " is not a list";
            return false;
        }
        // Each row walks the rest of the path on its own. The first failure stops the loop, but
        // rows before it keep their edit; an empty list succeeds with nothing changed.
        if (index == "*") {
            for (Json& row : node)
                if (!Walk(row, path, close + 1, value, scale, error)) return false;
            return true;
        }
        // Setting n to the list's size marks a bad index. Testing n before each digit also keeps a
        // long index from overflowing: with 5 rows, "123" reaches 12, stops at the 3 and is
        // refused.
        size_t n = 0;
        for (char c : index) {
            if (!std::isdigit(static_cast<unsigned char>(c)) || n > node.size()) {
                n = node.size();
                break;
            }
            n = n * 10 + size_t(c - '0');
        }
        // An empty index leaves n at 0 and would otherwise pass for the first row.
        if (index.empty() || n >= node.size()) {
            *error = path + ": [" + index + "] is not a row of the list (it has " +
                     std::to_string(node.size()) + " rows; [*] is every row)";
            return false;
        }
        return Walk(node[n], path, close + 1, value, scale, error);
    }
    size_t end = at;
    while (end < path.size() && path[end] != '.' && path[end] != '[')
        ++end;
    const std::string key = path.substr(at, end - at);
    // This test must come before node[key] below, which would add a missing key as null instead of
    // failing.
    if (!node.is_object() || !node.contains(key)) {
        *error = path + ": the table has no field " + (key.empty() ? "\"\"" : key) +
                 (at > 0 ? " in " + path.substr(0, at) : "");
        return false;
    }
    return Walk(node[key], path, end, value, scale, error);
}

}  // namespace

std::string SweepVariant::Label() const {
    std::string label;
    for (const auto& [path, value] : edits)
        label += (label.empty() ? "" : ";") + path + "=" + value;
    return label;
}

// Splits each word at its first '=', so a later one belongs to the values. Values are only checked
// to be JSON here, not against a field's type. Success means at least one edit, each with at least
// one value.
std::optional<std::vector<SweepEdit>> ParseSweepEdits(const std::vector<std::string>& words,
                                                      std::string* error) {
    std::vector<SweepEdit> edits;
    for (const std::string& w : words) {
        const size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0) {
            *error = "sweep: \"" + w + "\" is not PATH=VALUE,VALUE,...";
            return std::nullopt;
        }
        SweepEdit e;
        e.path = w.substr(0, eq);
        size_t at = eq + 1;
        // `<=` lets an empty last value be seen: "a=1," goes round once more with `at` at the
        // word's end and is refused, as is "a=".
        while (at <= w.size()) {
            size_t comma = w.find(',', at);
            if (comma == std::string::npos) comma = w.size();
            const std::string v = w.substr(at, comma - at);
            if (Json::parse(v, nullptr, false).is_discarded() || v.empty()) {
                *error = "sweep: " + e.path + ": \"" + v +
                         "\" is not a value (a number, true, "
                         "false or a quoted text)";
                return std::nullopt;
            }
            e.values.push_back(v);
            at = comma + 1;
        }
        edits.push_back(std::move(e));
    }
    if (edits.empty()) {
        *error =
            "sweep: no edits (PATH=VALUE,VALUE,... such as ExtraBonusConfigs[*].maxCashBonus"
            "=150,300)";
        return std::nullopt;
    }
    return edits;
}

// With `zip`, variant i takes the i-th value of every edit, so two lists of 3 give 3 variants;
// `edits` must then not be empty. Without it, every combination is made, and two lists of 3 give
// 9.
std::optional<std::vector<SweepVariant>> SweepVariants(const std::vector<SweepEdit>& edits,
                                                       bool zip, std::string* error) {
    std::vector<SweepVariant> out;
    if (zip) {
        for (const SweepEdit& e : edits)
            if (e.values.size() != edits.front().values.size()) {
                *error = "sweep: --zip needs lists of one length: " + edits.front().path + " has " +
                         std::to_string(edits.front().values.size()) + " values, " + e.path + " " +
                         std::to_string(e.values.size());
                return std::nullopt;
            }
        for (size_t i = 0; i < edits.front().values.size(); ++i) {
            SweepVariant v;
            for (const SweepEdit& e : edits)
                v.edits.emplace_back(e.path, e.values[i]);
            out.push_back(std::move(v));
        }
        return out;
    }
    // Crossing starts from one variant without edits; starting from none would leave nothing to
    // extend.
    out.emplace_back();
    for (const SweepEdit& e : edits) {
        // Checked before the copies are made, so an oversized grid costs no memory.
        if (out.size() * e.values.size() > kMaxVariants) {
            *error = "sweep: more than " + std::to_string(kMaxVariants) + " variants";
            return std::nullopt;
        }
        // The last edit varies fastest: a=1,2 with b=3,4 gives a=1;b=3, a=1;b=4, a=2;b=3, a=2;b=4.
        std::vector<SweepVariant> crossed;
        for (const SweepVariant& v : out)
            for (const std::string& value : e.values) {
                SweepVariant w = v;
                w.edits.emplace_back(e.path, value);
                crossed.push_back(std::move(w));
            }
        out = std::move(crossed);
    }
    return out;
}

bool ApplySweepEdit(Json& table, const std::string& path, const std::string& value,
                    std::string* error) {
    const Json v = Json::parse(value, nullptr, false);
    if (v.is_discarded()) {
        *error = path + ": \"" + value + "\" is not a value";
        return false;
    }
    // PATH*=V multiplies what the table has.
    const bool scale = !path.empty() && path.back() == '*';
    // Only a '*' at the very end is cut off. A path ending in "[*]" ends in ']' and still sets its
    // rows, while "[*]*" multiplies them.
    return Walk(table, scale ? path.substr(0, path.size() - 1) : path, 0, v, scale, error);
}

}  // namespace app

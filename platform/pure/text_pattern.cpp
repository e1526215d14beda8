/*
 * Compiles a small regular-expression dialect into a state machine and tests whether a whole text
 * fits it, without backtracking. Compile runs the two stages in order: Parser turns the pattern
 * into a tree of Node, then TextPatternBuilder walks that tree and fills the states of the
 * TextPattern it was given. Either stage can refuse the pattern, and Compile then returns nothing
 * but the reason. Matches changes none of the states; it follows all possible paths side by side,
 * one byte of text at a time. All of it works on bytes, not on characters.
 */
#include "platform/pure/text_pattern.h"

#include <cctype>

namespace plat {

namespace {

constexpr int kMaxRepeat = 1000;
// Repeats are expanded into copies, so nested counts multiply: (a{1000}){1000} would need over a
// million states. This cap bounds the memory such a short pattern can claim.
constexpr size_t kMaxStates = 100000;

// A default Node is a Bytes node with an empty set, which fits no byte. Parser functions return
// such half-made nodes after an error, and Parse discards the tree then.
struct Node {
    enum Kind { Bytes, Concat, Alt, Repeat } kind = Bytes;
    std::bitset<256> bytes;
    std::vector<Node> parts;  // Concat, Alt: the parts; Repeat: the one repeated
    int min = 0, max = 0;     // Repeat; max -1 for no upper bound
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The predicate sees 0 to 255 and never a negative value, which is what std::isalnum requires of
// its argument.
std::bitset<256> ClassOf(bool (*pred)(int)) {
    std::bitset<256> set;
    for (int c = 0; c < 256; ++c)
        if (pred(c)) set.set(size_t(c));
    return set;
}

// Recursive descent over the pattern (ours, short); the text is never recursed over.
class Parser {
  public:
    // Only a view is kept, so the pattern must outlive the parser. The resulting tree holds its
    // own byte sets and no pointers into the text.
    explicit Parser(std::string_view p) : p_(p) {}

    std::optional<Node> Parse(std::string* error) {
        Node n = Alternation();
        // Alternation consumes every '|' and stops early only at a ')' that no open group claims,
        // so leftover input without an error can only be that.
        if (error_.empty() && pos_ != p_.size()) error_ = "unexpected ')'";
        if (!error_.empty()) {
            *error = error_ + " at offset " + std::to_string(pos_);
            return std::nullopt;
        }
        return n;
    }

  private:
    // A recorded error also reads as the end of input. That is how one failure ends the loops in
    // all the callers without each of them testing for it.
    bool More() const { return pos_ < p_.size() && error_.empty(); }
    char Peek() const { return p_[pos_]; }

    Node Alternation() {
        Node first = Sequence();
        // Without a '|' the sequence is passed up unwrapped, so an Alt node has at least two parts
        // and Emit may take the first unchecked. An empty branch, as in "a|", is a Concat without
        // parts.
        if (!More() || Peek() != '|') return first;
        Node alt;
        alt.kind = Node::Alt;
        alt.parts.push_back(std::move(first));
        while (More() && Peek() == '|') {
            ++pos_;
            alt.parts.push_back(Sequence());
        }
        return alt;
    }

    Node Sequence() {
        Node seq;
        seq.kind = Node::Concat;
        while (More() && Peek() != '|' && Peek() != ')')
            seq.parts.push_back(Quantified());
        return seq;
    }

    Node Quantified() {
        Node atom = Atom();
        // Quantifiers stack, each wrapping what came before: a{2}{3} takes exactly six a's. For
        // the same reason "a+?" is an optional a+, not a lazy one.
        while (More()) {
            int min = 0, max = 0;
            const char c = Peek();
            if (c == '?') {
                min = 0, max = 1;
            } else if (c == '*') {
                min = 0, max = -1;
            } else if (c == '+') {
                min = 1, max = -1;
            } else if (c == '{') {
                if (!Braces(&min, &max)) return atom;
                --pos_;  // Braces stops past '}'; the ++ below steps back over it
            } else {
                break;
            }
            ++pos_;
            Node rep;
            rep.kind = Node::Repeat;
            rep.min = min;
            rep.max = max;
            rep.parts.push_back(std::move(atom));
            atom = std::move(rep);
        }
        return atom;
    }

    // False has two meanings, told apart by error_: no digits at all leaves it empty, a count that
    // is too large sets it.
    bool Number(int* out) {
        size_t start = pos_;
        long v = 0;
        while (pos_ < p_.size() && std::isdigit(static_cast<unsigned char>(p_[pos_]))) {
            v = v * 10 + (p_[pos_++] - '0');
            // Testing after each digit keeps v at 10009 or less, so a long run of digits cannot
            // overflow it.
            if (v > kMaxRepeat) {
                error_ = "a repeat count above " + std::to_string(kMaxRepeat);
                return false;
            }
        }
        *out = int(v);
        return pos_ > start;
    }

    bool Braces(int* min, int* max) {
        ++pos_;  // '{'
        if (!Number(min)) {
            if (error_.empty()) error_ = "a count expected in {}";
            return false;
        }
        *max = *min;
        if (pos_ < p_.size() && p_[pos_] == ',') {
            ++pos_;
            // No digits after the comma means no upper bound, so {3,} gives min 3 and max -1. A
            // count that is too large also lands here, and the next line catches it.
            if (!Number(max)) *max = -1;
            if (!error_.empty()) return false;
        }
        if (pos_ >= p_.size() || p_[pos_] != '}' || (*max >= 0 && *max < *min)) {
            error_ = "a bad {} count";
            return false;
        }
        ++pos_;
        return true;
    }

    // One byte or class after a backslash, in or out of brackets.
    std::bitset<256> Escape() {
        std::bitset<256> set;
        if (pos_ >= p_.size()) {
            error_ = "a pattern ending in \\";
            return set;
        }
        const char c = p_[pos_++];
        switch (c) {
            case 's':
                return ClassOf([](int b) { return b == ' ' || (b >= '\t' && b <= '\r'); });
            case 'd':
                return ClassOf([](int b) { return b >= '0' && b <= '9'; });
            // std::isalnum follows the C locale in force when the pattern is compiled.
            case 'w':
                return ClassOf([](int b) { return std::isalnum(b) != 0 || b == '_'; });
            case 'n':
                set.set('\n');
                return set;
            case 't':
                set.set('\t');
                return set;
            case 'x': {
                // Requiring a second byte here makes the read of the low digit below stay inside
                // the pattern. For \x41 the digits 4 and 1 give 4 * 16 + 1 = 65, the letter A.
                int hi = pos_ + 1 < p_.size() ? HexDigit(p_[pos_]) : -1;
                int lo = hi >= 0 ? HexDigit(p_[pos_ + 1]) : -1;
                if (lo < 0) {
                    error_ = "\\x needs two hex digits";
                    return set;
                }
                pos_ += 2;
                set.set(size_t(hi * 16 + lo));
                return set;
            }
            default:
                // Unknown letters and digits are refused instead of being taken literally;
                // punctuation stands for itself, so \. and \[ work.
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    error_ = std::string("an unknown escape \\") + c;
                    return set;
                }
                set.set(static_cast<unsigned char>(c));
                return set;
        }
    }

    std::bitset<256> Bracket() {
        ++pos_;  // '['
        bool negate = pos_ < p_.size() && p_[pos_] == '^';
        if (negate) ++pos_;
        std::bitset<256> set;
        while (error_.empty()) {
            if (pos_ >= p_.size()) {
                error_ = "an unclosed [";
                break;
            }
            char c = p_[pos_];
            if (c == ']') {  // "[]" is an empty class, as in ECMAScript
                ++pos_;
                break;
            }
            std::bitset<256> one;
            // Stays -1 after a class such as \d, which cannot start a range: in [\d-z] the '-' is
            // then an ordinary member.
            int lo = -1;
            ++pos_;
            if (c == '\\') {
                one = Escape();
                if (one.count() == 1)
                    for (int b = 0; b < 256; ++b)
                        if (one.test(size_t(b))) lo = b;
            } else {
                lo = static_cast<unsigned char>(c);
                one.set(size_t(lo));
            }
            // A range a-z (a '-' before ']' is literal).
            if (lo >= 0 && pos_ + 1 < p_.size() && p_[pos_] == '-' && p_[pos_ + 1] != ']') {
                ++pos_;
                char h = p_[pos_++];
                std::bitset<256> hiSet;
                if (h == '\\') {
                    hiSet = Escape();
                } else {
                    hiSet.set(static_cast<unsigned char>(h));
                }
                int hi = -1;
                if (hiSet.count() == 1)
                    for (int b = 0; b < 256; ++b)
                        if (hiSet.test(size_t(b))) hi = b;
                // A class as the upper end leaves hi at -1, so [a-\d] is refused by the same test
                // as the reversed [z-a].
                if (hi < lo) {
                    error_ = "a bad range in []";
                    break;
                }
                for (int b = lo; b <= hi; ++b)
                    one.set(size_t(b));
            }
            set |= one;
        }
        // Flipping covers all 256 values, so a negated class also takes a newline unless it is
        // listed, and [^] takes any byte.
        if (negate) set.flip();
        return set;
    }

    Node Atom() {
        Node n;
        const char c = Peek();
        if (c == '(') {
            ++pos_;
            // Parentheses only group and leave no node of their own. The recursive call stops at
            // the matching ')' and leaves it to be consumed here.
            n = Alternation();
            if (pos_ >= p_.size() || p_[pos_] != ')') {
                if (error_.empty()) error_ = "an unclosed (";
                return n;
            }
            ++pos_;
            return n;
        }
        if (c == '*' || c == '+' || c == '?' || c == '{') {
            error_ = std::string("nothing to repeat before ") + c;
            return n;
        }
        if (c == '^' || c == '$') {
            error_ = "anchors are not needed: the whole text is matched";
            return n;
        }
        if (c == '[') {
            n.bytes = Bracket();
        } else if (c == '\\') {
            ++pos_;
            n.bytes = Escape();
        } else if (c == '.') {
            ++pos_;
            // One dot takes one byte, so a two-byte UTF-8 character needs two of them.
            n.bytes.set();
            n.bytes.reset('\n');
        } else {
            ++pos_;
            n.bytes.set(static_cast<unsigned char>(c));
        }
        return n;
    }

    std::string_view p_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// Thompson's construction: each node becomes a fragment with one entry and a list of
// dangling exits that the next fragment is patched onto.
class TextPatternBuilder {
  public:
    explicit TextPatternBuilder(TextPattern& p) : p_(p) {}

    // An exit is a state's `out` (even) or `alt` (odd): 2 * state + (alt ? 1 : 0).
    struct Frag {
        int start;
        std::vector<int> exits;
    };

    bool Build(const Node& root, std::string* error) {
        Frag f = Emit(root);
        if (overflow_) {
            *error = "the pattern expands to more than " + std::to_string(kMaxStates) + " states";
            return false;
        }
        p_.final_ = New();
        Patch(f, p_.final_);
        p_.start_ = f.start;
        return true;
    }

  private:
    int New() {
        // The 0 returned when full is also a valid index, so callers must look at overflow_, not
        // at the result. The flag is never cleared, and Build rejects the pattern on it.
        if (p_.states_.size() >= kMaxStates) {
            overflow_ = true;
            return 0;
        }
        p_.states_.emplace_back();
        return int(p_.states_.size() - 1);
    }
    void Patch(const Frag& f, int to) {
        for (int e : f.exits) {
            TextPattern::State& st = p_.states_[size_t(e / 2)];
            (e % 2 ? st.alt : st.out) = to;
        }
    }
    // Makes a state that consumes no byte: `out` goes to `a` at once, while `alt` is left as the
    // only dangling exit.
    Frag Split(int a) {
        int s = New();
        if (overflow_) return {0, {}};
        p_.states_[size_t(s)].split = true;
        p_.states_[size_t(s)].out = a;
        return {s, {2 * s + 1}};
    }
    // The -1 is a placeholder; since both exits are listed, the next Patch points both at the same
    // state.
    Frag Empty() {
        Frag f = Split(-1);
        if (overflow_) return f;
        // A split whose both exits lead on.
        f.exits.push_back(2 * f.start);
        return f;
    }

    Frag Emit(const Node& n) {
        if (overflow_) return {0, {}};
        switch (n.kind) {
            case Node::Bytes: {
                int s = New();
                if (overflow_) return {0, {}};
                p_.states_[size_t(s)].bytes = n.bytes;
                return {s, {2 * s}};
            }
            case Node::Concat: {
                if (n.parts.empty()) return Empty();
                Frag f = Emit(n.parts[0]);
                for (size_t i = 1; i < n.parts.size() && !overflow_; ++i) {
                    Frag next = Emit(n.parts[i]);
                    Patch(f, next.start);
                    f.exits = std::move(next.exits);
                }
                return f;
            }
            case Node::Alt: {
                Frag f = Emit(n.parts[0]);
                for (size_t i = 1; i < n.parts.size() && !overflow_; ++i) {
                    Frag other = Emit(n.parts[i]);
                    // For a|b, with a as state 0 and b as state 1, the split is state 2 with `out`
                    // 0 and `alt` 1. Its own exit is filled directly, so the fragment's exits
                    // become those of the two branches, 0 and 2. A third branch puts another split
                    // in front.
                    Frag s = Split(f.start);
                    if (overflow_) break;
                    p_.states_[size_t(s.start)].alt = other.start;
                    s.exits = std::move(f.exits);
                    s.exits.insert(s.exits.end(), other.exits.begin(), other.exits.end());
                    f = std::move(s);
                }
                return f;
            }
            case Node::Repeat:
                return EmitRepeat(n.parts[0], n.min, n.max);
        }
        return {0, {}};
    }

    Frag EmitRepeat(const Node& part, int min, int max) {
        // The empty fragment gives the copies something to attach to when min is 0; with {0} it is
        // the whole result.
        Frag f = Empty();
        for (int i = 0; i < min && !overflow_; ++i) {
            // Every copy needs its own states, since a state can only lead to one continuation.
            // The part is therefore emitted again each time.
            Frag next = Emit(part);
            Patch(f, next.start);
            f.exits = std::move(next.exits);
        }
        if (max < 0) {
            // part*: a split that enters the part or leaves; the part loops back to it.
            Frag body = Emit(part);
            Frag loop = Split(body.start);
            if (overflow_) return f;
            Patch(body, loop.start);
            Patch(f, loop.start);
            f = {f.start, std::move(loop.exits)};
            return f;
        }
        // Up to max - min optional copies, each one skippable.
        for (int i = min; i < max && !overflow_; ++i) {
            Frag body = Emit(part);
            Frag opt = Split(body.start);
            if (overflow_) break;
            Patch(f, opt.start);
            std::vector<int> exits = std::move(opt.exits);
            exits.insert(exits.end(), body.exits.begin(), body.exits.end());
            f.exits = std::move(exits);
        }
        return f;
    }

    TextPattern& p_;
    bool overflow_ = false;
};

std::optional<TextPattern> TextPattern::Compile(std::string_view pattern, std::string* error) {
    std::string why;
    std::optional<Node> root = Parser(pattern).Parse(&why);
    TextPattern p;
    // The builder runs only if parsing gave a tree. The reason goes to a local string first
    // because the caller may pass a null `error`.
    if (!root || !TextPatternBuilder(p).Build(*root, &why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    p.states_.shrink_to_fit();
    return p;
}

bool TextPattern::Matches(std::string_view text) const {
    const size_t n = states_.size();
    std::vector<int> current, next, stack;
    // Holds the last step at which each state was visited, so nothing needs clearing between
    // bytes. SIZE_MAX marks a state not visited yet.
    std::vector<size_t> seen(n, SIZE_MAX);
    // Adds `s` and every state reachable from it without a byte, at step `step`.
    auto add = [&](std::vector<int>& into, int s, size_t step) {
        stack.push_back(s);
        while (!stack.empty()) {
            int t = stack.back();
            stack.pop_back();
            // Visiting a state once per step ends the loops of splits that a pattern like (a*)*
            // creates, and keeps duplicates out of the list. The work per byte is thus bounded by
            // the number of states.
            if (t < 0 || seen[size_t(t)] == step) continue;
            seen[size_t(t)] = step;
            const State& st = states_[size_t(t)];
            if (st.split) {
                stack.push_back(st.alt);
                stack.push_back(st.out);
            } else {
                into.push_back(t);
            }
        }
    };
    add(current, start_, 0);
    // Once no state is left, no later byte can bring one back, so the rest of the text is not
    // read.
    for (size_t i = 0; i < text.size() && !current.empty(); ++i) {
        next.clear();
        const auto byte = static_cast<unsigned char>(text[i]);
        for (int s : current) {
            const State& st = states_[size_t(s)];
            // The final state takes no byte, so a path that reaches it with text left over dies:
            // the pattern "ab" does not match "abc".
            if (s != final_ && st.bytes.test(byte)) add(next, st.out, i + 1);
        }
        current.swap(next);
    }
    // For an empty text the loop above does not run, and the answer depends on whether splits
    // alone lead from the start to the final state, as they do for a*.
    for (int s : current)
        if (s == final_) return true;
    return false;
}

}  // namespace plat

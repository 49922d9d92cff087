// Formatted and free-format output with the layout rules and the exact field shapes of the
// common Fortran runtime. Digits are correctly rounded, ties to even on exact decimal ties: the
// fixed form by exact integer arithmetic on the binary value where it fits 64 bits, the
// exponent form by std::to_chars, snprintf beyond them; everything around the digits
// (justification, signs, the optional zero, exponents, asterisks, the F/E choice of G, records)
// is done here.

#include "common/fortran_format.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <pthread.h>

#include "common/fork.hpp"

namespace pc {

// A parsed layout: a flat list of steps, groups bracketed by GroupBegin/GroupEnd pairs.
struct Format::Node {
    enum class Op : unsigned char {
        GroupBegin,
        GroupEnd,
        Text,
        Int,     // Iw, Iw.m
        Fixed,   // Fw.d
        Exp,     // Ew.d, Ew.dEe, ESw.d, Dw.d
        General, // Gw.d, Gw.dEe
        Logical, // Lw
        Alpha,   // Aw, A
        Right,   // nX, TRn
        Tab,     // Tn
        Left,    // TLn
        Slash,
        Colon,
        Dollar,
        Scale, // kP
        SignPlus,
        SignDefault,
    };
    enum class ExpKind : unsigned char { E, ES, D };
    struct Step {
        Op op;
        ExpKind exp = ExpKind::E;
        int repeat = 1; // data descriptors, '/' and groups
        int w = 0;      // field width (-1: A without width); n of nX, Tn, TLn, TRn; k of kP
        int d = 0;
        int e = 0;  // exponent digits, 0 when not given
        int m = -1; // minimum digits of Iw.m, -1 when not given
        std::size_t text_begin = 0;
        std::size_t text_size = 0;
    };
    static constexpr int kMaxDepth = 32;

    std::vector<Step> steps;
    std::string texts;         // the characters of all Text steps
    std::string layout;        // as given, for messages
    std::size_t reversion = 0; // where a format reversion restarts
    bool has_data = false;
    bool has_dollar = false;
};

namespace {

using Node = Format::Node;
using Op = Node::Op;
using Step = Node::Step;

[[noreturn]] void fail(std::string_view what, std::string_view layout) {
    std::string msg = "fortran_format: ";
    msg += what;
    msg += " in layout \"";
    msg += layout;
    msg += '"';
    throw std::logic_error(msg);
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Parser {
  public:
    Parser(std::string_view src, Node& node) : src_(src), node_(node) {}

    void parse() {
        skip_blanks();
        if (pos_ < src_.size() && src_[pos_] == '(') {
            // Enclosing parentheses are dropped only when they enclose the whole layout.
            ++pos_;
            parse_list(true, 0);
            skip_blanks();
            if (pos_ == src_.size()) return;
            node_.steps.clear();
            node_.texts.clear();
            node_.reversion = 0;
            node_.has_data = false;
            node_.has_dollar = false;
            pos_ = 0;
        }
        parse_list(false, 0);
    }

  private:
    std::string_view src_;
    Node& node_;
    std::size_t pos_ = 0;

    [[noreturn]] void error(std::string_view what) const { fail(what, src_); }

    void skip_blanks() {
        while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t'))
            ++pos_;
    }
    char peek() {
        skip_blanks();
        return pos_ < src_.size() ? upper(src_[pos_]) : '\0';
    }
    // An unsigned number whose digits may be separated by blanks; -1 when none follows.
    int number() {
        if (!is_digit(peek())) return -1;
        long long v = 0;
        while (is_digit(peek())) {
            v = v * 10 + (src_[pos_++] - '0');
            if (v > 100000000) error("number too large");
        }
        return static_cast<int>(v);
    }
    int required_number(std::string_view what) {
        const int v = number();
        if (v < 0) error(what);
        return v;
    }

    Step& add(Op op) {
        node_.steps.push_back(Step{op});
        return node_.steps.back();
    }

    void parse_list(bool nested, int depth) {
        bool expect_item = true; // at the start and after a comma
        bool after_comma = false;
        for (;;) {
            const char c = peek();
            if (c == '\0') {
                if (nested) error("missing ')'");
                if (after_comma) error("',' at the end");
                return;
            }
            if (c == ')') {
                if (!nested) error("unbalanced ')'");
                ++pos_;
                return;
            }
            if (c == ',') {
                if (expect_item) error("unexpected ','");
                ++pos_;
                expect_item = true;
                after_comma = true;
                continue;
            }
            item(depth);
            expect_item = false;
            after_comma = false;
        }
    }

    void quoted(char quote) {
        ++pos_;
        Step& s = add(Op::Text);
        s.text_begin = node_.texts.size();
        for (;;) {
            if (pos_ >= src_.size()) error("unterminated text");
            const char c = src_[pos_++];
            if (c == quote) {
                if (pos_ < src_.size() && src_[pos_] == quote) {
                    node_.texts += quote;
                    ++pos_;
                    continue;
                }
                break;
            }
            node_.texts += c;
        }
        s.text_size = node_.texts.size() - s.text_begin;
    }

    // w.d of F, E, D, G: both required.
    void width_digits(Step& s, std::string_view name) {
        s.w = required_number(std::string(name) + " needs a width");
        if (peek() != '.') error(std::string(name) + " needs .d");
        ++pos_;
        s.d = required_number(std::string(name) + " needs .d");
        if (s.w == 0 && s.op != Op::Fixed) error(std::string(name) + " of width 0");
    }
    void exponent_digits(Step& s) {
        if (peek() != 'E') return;
        const std::size_t save = pos_;
        ++pos_;
        if (!is_digit(peek())) {
            pos_ = save; // the next descriptor without a comma
            return;
        }
        s.e = required_number("exponent width");
        if (s.e == 0) error("exponent width 0");
    }

    Step& data(Op op, int repeat) {
        Step& s = add(op);
        s.repeat = repeat;
        node_.has_data = true;
        return s;
    }

    void item(int depth) {
        int sign = 0;
        const char c0 = peek();
        if (c0 == '+' || c0 == '-') {
            sign = c0 == '-' ? -1 : 1;
            ++pos_;
        }
        const int n = number();
        if (sign != 0 && n < 0) error("sign without a scale factor");
        const char c = peek();
        if (sign != 0 && c != 'P') error("sign without a scale factor");
        if (n == 0 && c != 'P') error("repeat count 0");
        const int repeat = n < 0 ? 1 : n;
        auto no_count = [&] {
            if (n >= 0) error("count not allowed here");
        };
        ++pos_; // consume c (when c is '\0' the error below fires before any use)
        switch (c) {
        case 'P': {
            if (n < 0) error("P without a scale factor");
            add(Op::Scale).w = sign < 0 ? -n : n;
            return;
        }
        case 'X':
            add(Op::Right).w = repeat;
            return;
        case 'H': {
            if (n < 0) error("H without a count");
            if (pos_ + static_cast<std::size_t>(n) > src_.size()) error("H text runs past the end");
            Step& s = add(Op::Text);
            s.text_begin = node_.texts.size();
            s.text_size = static_cast<std::size_t>(n);
            node_.texts.append(src_.substr(pos_, static_cast<std::size_t>(n)));
            pos_ += static_cast<std::size_t>(n);
            return;
        }
        case '(': {
            if (depth + 1 >= Node::kMaxDepth) error("groups nested too deeply");
            // Reversion restarts at the last group that is not inside another one.
            if (depth == 0) node_.reversion = node_.steps.size();
            add(Op::GroupBegin).repeat = repeat;
            parse_list(true, depth + 1);
            add(Op::GroupEnd);
            return;
        }
        case '/':
            add(Op::Slash).repeat = repeat;
            return;
        case '\'':
        case '"':
            no_count();
            --pos_;
            quoted(src_[pos_]);
            return;
        case ':':
            no_count();
            add(Op::Colon);
            return;
        case '$':
            no_count();
            add(Op::Dollar);
            node_.has_dollar = true;
            return;
        case 'T': {
            no_count();
            Op op = Op::Tab;
            if (peek() == 'L') {
                op = Op::Left;
                ++pos_;
            } else if (peek() == 'R') {
                op = Op::Right;
                ++pos_;
            }
            const int v = required_number("T, TL or TR needs a count");
            if (v == 0) error("tab count 0");
            add(op).w = v;
            return;
        }
        case 'S': {
            no_count();
            if (peek() == 'P') {
                ++pos_;
                add(Op::SignPlus);
            } else {
                if (peek() == 'S') ++pos_;
                add(Op::SignDefault);
            }
            return;
        }
        case 'B': {
            no_count();
            const char b = peek();
            if (b != 'N' && b != 'Z') error("unknown descriptor B");
            ++pos_; // blank interpretation matters for input only
            return;
        }
        case 'I': {
            Step& s = data(Op::Int, repeat);
            s.w = required_number("I needs a width");
            if (peek() == '.') {
                ++pos_;
                s.m = required_number("I needs .m");
                if (s.w > 0 && s.m > s.w) error("minimum digits exceed the width");
            }
            return;
        }
        case 'F':
            width_digits(data(Op::Fixed, repeat), "F");
            return;
        case 'E': {
            Node::ExpKind kind = Node::ExpKind::E;
            if (peek() == 'S') {
                kind = Node::ExpKind::ES;
                ++pos_;
            } else if (peek() == 'N') {
                error("EN is not supported");
            }
            Step& s = data(Op::Exp, repeat);
            s.exp = kind;
            width_digits(s, kind == Node::ExpKind::ES ? "ES" : "E");
            exponent_digits(s);
            return;
        }
        case 'D': {
            Step& s = data(Op::Exp, repeat);
            s.exp = Node::ExpKind::D;
            width_digits(s, "D");
            return;
        }
        case 'G': {
            Step& s = data(Op::General, repeat);
            width_digits(s, "G");
            exponent_digits(s);
            return;
        }
        case 'L': {
            Step& s = data(Op::Logical, repeat);
            s.w = required_number("L needs a width");
            if (s.w == 0) error("L of width 0");
            return;
        }
        case 'A': {
            Step& s = data(Op::Alpha, repeat);
            s.w = number();
            if (s.w == 0) error("A of width 0");
            return;
        }
        default:
            if (c == '\0') error("descriptor missing after a count");
            error(std::string("unknown descriptor '") + c + "'");
        }
    }
};

// The characters "00" to "99", two per value.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// The decimal digits of q (no leading zeros; none for zero) ending just before end; returns
// their count.
int decimal_digits(unsigned long long q, char* end) {
    char* p = end;
    while (q >= 100) {
        const auto r = static_cast<std::size_t>(q % 100);
        q /= 100;
        *--p = kDigitPairs[2 * r + 1];
        *--p = kDigitPairs[2 * r];
    }
    if (q >= 10) {
        *--p = kDigitPairs[2 * q + 1];
        *--p = kDigitPairs[2 * q];
    } else if (q > 0) {
        *--p = static_cast<char>('0' + q);
    }
    return static_cast<int>(end - p);
}

// The digits of a value into a stack buffer: the exponent form by std::to_chars (the text of
// printf's %.*e), the fixed form by snprintf; a heap buffer for very wide output.
class NumText {
  public:
    void fixed(int prec, double v) { print(false, prec, v); }
    void sci(int prec, double v) {
        // Room is kept for the terminating null that snprintf's text has and the readers expect.
        const auto r = std::to_chars(small_, small_ + sizeof small_ - 1, v,
                                     std::chars_format::scientific, prec);
        if (r.ec == std::errc()) {
            *r.ptr = '\0';
            p_ = small_;
            n_ = static_cast<int>(r.ptr - small_);
            return;
        }
        print(true, prec, v);
    }
    // The decimal digits of q (no leading zeros; none for zero).
    void integer(unsigned long long q) {
        char* end = small_ + 24;
        n_ = decimal_digits(q, end);
        p_ = end - n_;
    }
    char* data() { return p_; }
    int size() const { return n_; }

  private:
    void print(bool sci, int prec, double v) {
        auto run = [&](char* buf, std::size_t size) {
            return sci ? std::snprintf(buf, size, "%.*e", prec, v)
                       : std::snprintf(buf, size, "%.*f", prec, v);
        };
        n_ = run(small_, sizeof small_);
        p_ = small_;
        if (n_ < 0) throw std::logic_error("fortran_format: number conversion failed");
        if (n_ >= static_cast<int>(sizeof small_)) {
            big_.resize(static_cast<std::size_t>(n_) + 1);
            n_ = run(big_.data(), big_.size());
            p_ = big_.data();
        }
    }

    char small_[384];
    std::string big_;
    char* p_ = small_;
    int n_ = 0;
};

// Significant digits and decimal exponent of a non-negative value rounded to nsig >= 1
// digits: value = 0.D1D2...Dn * 10^(exp + 1), i.e. D1.D2... * 10^exp.
struct SciDigits {
    char* digits;
    int count;
    int exp;
};

// The digits of the integer round(ax * 10^places) without leading zeros (count 0 for zero).
struct IntDigits {
    const char* digits;
    int count;
};

// round(ax * 10^places) to nearest, exact halves to even, by exact integer arithmetic on the
// binary value: the digits snprintf("%.*f") gives, without its cost. False when the value or
// the result is out of the range handled here (the caller then asks snprintf).
__extension__ typedef unsigned __int128 U128;

// 10^0 .. 10^19, exact.
constexpr std::array<unsigned long long, 20> kPow10 = [] {
    std::array<unsigned long long, 20> t{};
    unsigned long long v = 1;
    for (auto& x : t) {
        x = v;
        v *= 10u;
    }
    return t;
}();

// ax * 10^places exactly: its integer part and its value rounded to the nearest integer (exact
// halves to even). False for places outside 0 .. 19 or ax not below 1e15.
bool exact_scaled(double ax, int places, U128& whole, U128& rounded) {
    if (!(ax < 1.0e15) || places < 0 || places > 19) return false;
    whole = rounded = 0;
    if (ax == 0.0) return true;
    // ax = mant / 2^shift from the fields of the double: shift >= 4 since ax < 2^50.
    const auto bits = std::bit_cast<std::uint64_t>(ax);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1u);
    const unsigned long long mant = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    const U128 p = static_cast<U128>(mant) * kPow10[static_cast<std::size_t>(places)];
    // p < 2^53 * 10^19 < 2^117
    if (shift >= 118) return true; // p < 2^117 <= half a unit: rounds to zero
    const U128 one = 1;
    whole = p >> shift;
    const U128 rest = p & ((one << shift) - 1);
    const U128 half = one << (shift - 1);
    rounded = whole;
    if (rest > half || (rest == half && (whole & 1u) != 0)) ++rounded;
    return true;
}

bool exact_scaled_integer(double ax, int places, unsigned long long& q) {
    U128 whole = 0;
    U128 r = 0;
    if (!exact_scaled(ax, places, whole, r) || r > static_cast<U128>(~0ull)) return false;
    q = static_cast<unsigned long long>(r);
    return true;
}

// The nsig digits of ax > 0 by the exact arithmetic above, where the decimal exponent leaves
// 0 .. 19 places and nsig is at most 17: the integer in [10^(nsig-1), 10^nsig) nearest to
// ax 10^(nsig-1-exp), the exponent moving up one when the rounding reaches 10^nsig.
bool exact_sci_digits(NumText& t, double ax, int nsig, SciDigits& out) {
    if (!(ax > 0.0) || nsig < 1 || nsig > 17 || !(ax < 1.0e15)) return false;
    const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(ax) >> 52);
    if (biased == 0) return false;
    int exp = ((biased - 1023) * 1233) >> 12; // floor(e2 log10 2): within one of the exponent
    const U128 low = kPow10[static_cast<std::size_t>(nsig - 1)];
    const U128 high = kPow10[static_cast<std::size_t>(nsig)];
    for (int tries = 0; tries < 3; ++tries) {
        U128 whole = 0;
        U128 r = 0;
        if (!exact_scaled(ax, nsig - 1 - exp, whole, r)) return false;
        if (whole >= high) {
            ++exp;
            continue;
        }
        if (whole < low) {
            --exp;
            continue;
        }
        if (r == high) {
            r = low;
            ++exp;
        }
        t.integer(static_cast<unsigned long long>(r));
        out = {t.data(), t.size(), exp};
        return true;
    }
    return false;
}

SciDigits sci_digits(NumText& t, double ax, int nsig) {
    SciDigits s{};
    if (exact_sci_digits(t, ax, nsig, s)) return s;
    t.sci(nsig - 1, ax);
    char* p = t.data();
    const int n = t.size();
    int k = 0;
    int i = 0;
    for (; i < n && p[i] != 'e'; ++i)
        if (is_digit(p[i])) p[k++] = p[i];
    const int exp = i + 1 < n ? std::atoi(p + i + 1) : 0;
    return {p, k, exp};
}

IntDigits scaled_integer(NumText& t, double ax, int places) {
    if (places >= 0) {
        unsigned long long q = 0;
        if (exact_scaled_integer(ax, places, q)) {
            t.integer(q);
            return {t.data(), t.size()};
        }
        t.fixed(places, ax);
        char* p = t.data();
        const int n = t.size();
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (is_digit(p[i])) p[k++] = p[i];
        int lead = 0;
        while (lead < k && p[lead] == '0')
            ++lead;
        return {p + lead, k - lead};
    }
    // Rounding left of the point (a negative scale factor larger than d): find the exponent
    // with digits enough that rounding cannot reach the next power of ten.
    if (ax == 0.0) return {"", 0};
    SciDigits probe = sci_digits(t, ax, 30);
    const int nsig = probe.exp + 1 + places;
    if (nsig < 0) return {"", 0};
    if (nsig == 0) {
        // Rounds to one unit of 10^-places when above half of it; an exact half goes to even (0).
        bool above = probe.digits[0] > '5';
        if (probe.digits[0] == '5')
            for (int i = 1; i < probe.count; ++i)
                if (probe.digits[i] != '0') above = true;
        return above ? IntDigits{"1", 1} : IntDigits{"", 0};
    }
    SciDigits s = sci_digits(t, ax, nsig);
    if (s.exp > probe.exp) { // carried into a new leading digit: 10^(exp) has nsig+1 digits
        s.digits[s.count] = '0';
        return {s.digits, s.count + 1};
    }
    return {s.digits, s.count};
}

void append_stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// NaN and Infinity in a field of w: "Infinity" when it fits with its sign, else "Inf".
void append_inf_nan(std::string& out, double x, int w, bool plus) {
    if (w < 3) return append_stars(out, w);
    const bool neg = std::signbit(x);
    const bool stars = !std::isnan(x) && neg && w == 3;
    if (std::isnan(x)) {
        out.append(static_cast<std::size_t>(w - 3), ' ');
        out += "NaN";
        return;
    }
    if (stars) return append_stars(out, w);
    const bool with_sign = neg || plus;
    const int mark = with_sign ? 8 : 7;
    std::string_view word = w > mark ? "Infinity" : "Inf";
    const bool sign_fits = with_sign && w > static_cast<int>(word.size());
    const int len = static_cast<int>(word.size()) + (sign_fits ? 1 : 0);
    out.append(static_cast<std::size_t>(w - len), ' ');
    if (sign_fits) out += neg ? '-' : '+';
    out += word;
}

// Fw.d with the value multiplied by 10^scale. Width 0 takes the minimal width.
void append_fixed(std::string& out, double x, int w, int d, int scale, bool plus) {
    if (!std::isfinite(x)) {
        const bool with_sign = !std::isnan(x) && (std::signbit(x) || plus);
        return append_inf_nan(out, x, w > 0 ? w : (with_sign ? 4 : 3), plus);
    }
    const bool neg = std::signbit(x);
    NumText t;
    const IntDigits digits = scaled_integer(t, std::fabs(x), d + scale);
    const int int_len = digits.count > d ? digits.count - d : 0;
    const int frac_from_digits = digits.count - int_len; // <= d, the rest are leading zeros
    const int sign_len = (neg || plus) ? 1 : 0;
    int len = sign_len + int_len + 1 + d;
    bool zero_before_point = false;
    if (int_len == 0) {
        // The zero before the point is optional unless it would be the only digit.
        if (d == 0 || (w > 0 && len < w)) {
            zero_before_point = true;
            ++len;
        }
    }
    if (w == 0) w = len;
    if (len > w) return append_stars(out, w);
    out.append(static_cast<std::size_t>(w - len), ' ');
    if (neg)
        out += '-';
    else if (plus)
        out += '+';
    if (zero_before_point) out += '0';
    out.append(digits.digits, static_cast<std::size_t>(int_len));
    out += '.';
    out.append(static_cast<std::size_t>(d - frac_from_digits), '0');
    out.append(digits.digits + int_len, static_cast<std::size_t>(frac_from_digits));
}

// Ew.d[Ee] (k = scale), ESw.d[Ee] (scientific), Dw.d. The exponent is E+dd by default,
// +ddd without the letter beyond 99, and exactly e digits when e is given; asterisks when it
// does not fit.
void append_exp(std::string& out,
                double x,
                int w,
                int d,
                int e,
                int scale,
                Node::ExpKind kind,
                bool plus,
                std::string_view layout) {
    if (!std::isfinite(x)) return append_inf_nan(out, x, w, plus);
    const bool sci = kind == Node::ExpKind::ES;
    const int k = sci ? 1 : scale;
    if (!sci && (k <= -d || k >= d + 2)) fail("scale factor out of range for E editing", layout);
    const int nsig = k <= 0 ? d + k : d + 1;
    const double ax = std::fabs(x);
    const bool neg = std::signbit(x);
    NumText t;
    const SciDigits s = sci_digits(t, ax, nsig);
    const int exp = ax == 0.0 ? 0 : (sci ? s.exp : s.exp + 1 - k);

    const int exp_abs = exp < 0 ? -exp : exp;
    char exp_buf[8];
    const int exp_ndig = std::snprintf(exp_buf, sizeof exp_buf, "%d", exp_abs);
    int exp_digits = e;
    bool letter = true;
    if (e == 0) {
        if (exp_abs > 999) return append_stars(out, w);
        exp_digits = exp_abs > 99 ? 3 : 2;
        letter = exp_abs <= 99;
    } else if (exp_ndig > e) {
        return append_stars(out, w);
    }

    const int int_len = k > 0 ? k : 0;
    const int lead_zeros = k < 0 ? -k : 0; // zeros after the point
    const int frac_len = k > 0 ? nsig - k : nsig;
    const int sign_len = (neg || plus) ? 1 : 0;
    int len = sign_len + int_len + 1 + lead_zeros + frac_len + (letter ? 1 : 0) + 1 + exp_digits;
    bool zero_before_point = false;
    if (int_len == 0 && len < w) {
        zero_before_point = true;
        ++len;
    }
    if (len > w) return append_stars(out, w);
    out.append(static_cast<std::size_t>(w - len), ' ');
    if (neg)
        out += '-';
    else if (plus)
        out += '+';
    if (zero_before_point) out += '0';
    out.append(s.digits, static_cast<std::size_t>(int_len));
    out += '.';
    out.append(static_cast<std::size_t>(lead_zeros), '0');
    out.append(s.digits + int_len, static_cast<std::size_t>(frac_len));
    if (letter) out += kind == Node::ExpKind::D ? 'D' : 'E';
    out += exp < 0 ? '-' : '+';
    out.append(static_cast<std::size_t>(exp_digits - exp_ndig), '0');
    out.append(exp_buf, static_cast<std::size_t>(exp_ndig));
}

// 10^n by repeated multiplication in the precision of T (a reciprocal for n < 0), the way the
// bounds of G editing are computed; exact for the small n that G editing asks for again and
// again, which come from a table built by the same steps.
template <class T> constexpr T power_of_ten_steps(int n) {
    T r = 1;
    for (int i = 0; i < (n >= 0 ? n : -n); ++i)
        r *= 10;
    return n >= 0 ? r : T(1) / r;
}

constexpr int kPowLow = -2;
constexpr int kPowHigh = 30;
template <class T>
constexpr std::array<T, kPowHigh - kPowLow + 1> kPowerTable = [] {
    std::array<T, kPowHigh - kPowLow + 1> t{};
    for (int n = kPowLow; n <= kPowHigh; ++n)
        t[static_cast<std::size_t>(n - kPowLow)] = power_of_ten_steps<T>(n);
    return t;
}();

template <class T> T power_of_ten(int n) {
    if (n < kPowLow || n > kPowHigh) return power_of_ten_steps<T>(n);
    return kPowerTable<T>[static_cast<std::size_t>(n - kPowLow)];
}

// The F/E choice of G for a magnitude m with d significant digits: the number of decimals of
// the F form, or -1 for the E form. The boundaries 10^n (1 - 0.5 10^-d) are computed in the
// precision of the value, as the common Fortran runtime does, so that values lying on a
// boundary (9.95 for G.2) fall on the same side.
template <class T> int general_decimals(T m, int d) {
    if (d == 0) return -1;
    if (m == T(0)) return d - 1;
    const T exp_d = power_of_ten<T>(d);
    const T r_sc = T(1) - T(0.5) / exp_d;
    const T low_limit = static_cast<T>(0.1 * r_sc);
    if (m < low_limit || T(0.5) >= exp_d - m) return -1;
    int low = 0;
    int high = d + 1;
    int lbound = 0;
    int ubound = d + 1;
    int mid = 0;
    while (low <= high) {
        mid = (low + high) / 2;
        const T temp = power_of_ten<T>(mid - 1) * r_sc;
        if (m < temp) {
            ubound = mid;
            if (ubound == lbound + 1) break;
            high = mid - 1;
        } else if (m > temp) {
            lbound = mid;
            if (ubound == lbound + 1) {
                ++mid;
                break;
            }
            low = mid + 1;
        } else {
            ++mid;
            break;
        }
    }
    return d + 1 - mid;
}

void append_general_real(std::string& out,
                         double x,
                         bool single,
                         int w,
                         int d,
                         int e,
                         int scale,
                         bool plus,
                         std::string_view layout) {
    if (!std::isfinite(x)) return append_inf_nan(out, x, w, plus);
    const int decimals = single ? general_decimals<float>(std::fabs(static_cast<float>(x)), d)
                                : general_decimals<double>(std::fabs(x), d);
    if (decimals < 0) return append_exp(out, x, w, d, e, scale, Node::ExpKind::E, plus, layout);
    int pad = e > 0 ? e + 2 : 4;
    if (pad >= w) pad = w - 1;
    const std::size_t start = out.size();
    append_fixed(out, x, w - pad, decimals, 0, plus);
    if (out[start] == '*') {
        out.resize(start);
        return append_stars(out, w);
    }
    out.append(static_cast<std::size_t>(pad), ' ');
}

void append_int(std::string& out, long long v, int w, int m, bool plus) {
    char buf[24];
    unsigned long long a =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    int n = 0;
    char* end = buf + sizeof buf;
    do {
        *--end = static_cast<char>('0' + a % 10);
        a /= 10;
        ++n;
    } while (a != 0);
    if (m == 0 && v == 0) {
        // Iw.0 of zero is all blanks (one blank for I0.0).
        out.append(static_cast<std::size_t>(w > 0 ? w : 1), ' ');
        return;
    }
    const int digits = m > n ? m : n;
    const int len = digits + ((v < 0 || plus) ? 1 : 0);
    if (w == 0) w = len;
    if (len > w) return append_stars(out, w);
    out.append(static_cast<std::size_t>(w - len), ' ');
    if (v < 0)
        out += '-';
    else if (plus)
        out += '+';
    out.append(static_cast<std::size_t>(digits - n), '0');
    out.append(end, static_cast<std::size_t>(n));
}

void append_logical(std::string& out, bool b, int w) {
    out.append(static_cast<std::size_t>(w - 1), ' ');
    out += b ? 'T' : 'F';
}

void append_alpha(std::string& out, std::string_view s, int w) {
    if (w < 0) {
        out += s;
    } else if (static_cast<std::size_t>(w) <= s.size()) {
        out += s.substr(0, static_cast<std::size_t>(w));
    } else {
        out.append(static_cast<std::size_t>(w) - s.size(), ' ');
        out += s;
    }
}

// The current record and the position in it. Positions count from the left tab limit: the
// start of the record, or where this write found it. Blanks are filled in only when something
// is written beyond the end, so that trailing X and T leave no trailing blanks.
class Writer {
  public:
    // Records as separate texts.
    explicit Writer(std::vector<FText>& records) : records_(&records) {
        if (records.empty()) records.emplace_back();
        records[0].clear();
        buf_ = &records[0].text;
        mark_ = &records[0].nonfinite;
    }
    // Records joined by '\n' in one text.
    explicit Writer(FText& joined) : buf_(&joined.text), mark_(&joined.nonfinite) {
        joined.clear();
    }

    void new_record() {
        if (records_ != nullptr) {
            ++count_;
            if (count_ > records_->size()) {
                records_->emplace_back();
            } else {
                (*records_)[count_ - 1].clear();
            }
            buf_ = &(*records_)[count_ - 1].text;
            mark_ = &(*records_)[count_ - 1].nonfinite;
            start_ = 0;
        } else {
            *buf_ += '\n';
            start_ = buf_->size();
        }
        pos_ = 0;
        last_end_ = 0;
    }
    // A record kept open ends where the last field ended, even if a tab moved back over
    // characters written before.
    void cut_at_last_field() { buf_->resize(start_ + last_end_); }
    // Continues the record after a kept-open pass: the left tab limit moves to its end.
    void continue_record() {
        cut_at_last_field();
        start_ = buf_->size();
        pos_ = 0;
        last_end_ = 0;
    }
    void finish() {
        if (records_ != nullptr) records_->resize(count_);
    }

    // Writes one field produced by f(std::string&) at the current position.
    template <class F> void field(F&& f) {
        const std::size_t end = buf_->size() - start_;
        if (pos_ >= end) {
            buf_->append(pos_ - end, ' ');
            const std::size_t before = buf_->size();
            f(*buf_);
            pos_ += buf_->size() - before;
        } else {
            scratch_.clear();
            f(scratch_);
            const std::size_t at = start_ + pos_;
            const std::size_t over = std::min(scratch_.size(), buf_->size() - at);
            buf_->replace(at, over, scratch_);
            pos_ += scratch_.size();
        }
        last_end_ = pos_;
    }
    void text(std::string_view s) {
        field([s](std::string& out) { out += s; });
    }
    // The current record holds a field with a value that is not finite. (A field written over it
    // later by a tab to the left leaves the mark: no layout of the reports tabs back over one.)
    void mark() { *mark_ = true; }
    void right(int n) { pos_ += static_cast<std::size_t>(n); }
    void left(int n) {
        const auto u = static_cast<std::size_t>(n);
        pos_ = pos_ > u ? pos_ - u : 0;
    }
    void tab(int n) { pos_ = static_cast<std::size_t>(n - 1); }

  private:
    std::vector<FText>* records_ = nullptr;
    std::string* buf_;
    bool* mark_;
    std::size_t count_ = 1;
    std::size_t start_ = 0;    // left tab limit in *buf_
    std::size_t pos_ = 0;      // from start_
    std::size_t last_end_ = 0; // from start_
    std::string scratch_;
};

std::string_view kind_name(FItem::Kind k) {
    switch (k) {
    case FItem::Kind::Int:
        return "an integer";
    case FItem::Kind::Real:
    case FItem::Kind::Real4:
        return "a real";
    case FItem::Kind::Text:
        return "a text";
    case FItem::Kind::Logical:
        return "a logical";
    }
    return "?";
}

[[noreturn]] void mismatch(const Node& node, std::size_t index, const FItem& item, char desc) {
    std::string what = "item ";
    what += std::to_string(index + 1);
    what += " is ";
    what += kind_name(item.kind);
    what += ", which ";
    what += desc;
    what += " editing cannot write";
    fail(what, node.layout);
}

bool is_real(const FItem& it) {
    return it.kind == FItem::Kind::Real || it.kind == FItem::Kind::Real4;
}

struct Frame {
    std::size_t begin;
    int left;
};

// Steps through the layout writing the items; returns whether a '$' was met.
bool run_steps(const Node& node, std::span<const FItem> items, Writer& out) {
    if (!node.has_data && !items.empty()) fail("items given to a layout without data", node.layout);
    std::array<Frame, Node::kMaxDepth> stack{};
    int depth = 0;
    std::size_t next = 0;
    std::size_t pc = 0;
    int scale = 0;
    bool plus = false;
    bool dollar = false;
    bool consumed = false; // an item was written since the start or the last reversion
    const std::size_t n_steps = node.steps.size();
    for (;;) {
        if (pc == n_steps) {
            if (next == items.size()) break;
            if (!consumed) fail("items remain but no data edit descriptor takes them", node.layout);
            if (dollar)
                out.continue_record();
            else
                out.new_record();
            pc = node.reversion;
            depth = 0;
            consumed = false;
            continue;
        }
        const Step& s = node.steps[pc];
        switch (s.op) {
        case Op::GroupBegin:
            stack[static_cast<std::size_t>(depth++)] = Frame{pc, s.repeat};
            ++pc;
            continue;
        case Op::GroupEnd: {
            Frame& f = stack[static_cast<std::size_t>(depth - 1)];
            if (--f.left > 0) {
                pc = f.begin + 1;
            } else {
                --depth;
                ++pc;
            }
            continue;
        }
        case Op::Text:
            out.text(std::string_view(node.texts).substr(s.text_begin, s.text_size));
            break;
        case Op::Right:
            out.right(s.w);
            break;
        case Op::Left:
            out.left(s.w);
            break;
        case Op::Tab:
            out.tab(s.w);
            break;
        case Op::Slash:
            if (!dollar)
                for (int r = 0; r < s.repeat; ++r)
                    out.new_record();
            break;
        case Op::Colon:
            if (next == items.size()) return dollar;
            break;
        case Op::Dollar:
            dollar = true;
            break;
        case Op::Scale:
            scale = s.w;
            break;
        case Op::SignPlus:
            plus = true;
            break;
        case Op::SignDefault:
            plus = false;
            break;
        case Op::Int:
        case Op::Fixed:
        case Op::Exp:
        case Op::General:
        case Op::Logical:
        case Op::Alpha:
            for (int r = 0; r < s.repeat; ++r) {
                if (next == items.size()) return dollar;
                const FItem& it = items[next];
                // A real that is not finite takes a word or asterisks in any field that takes it.
                if (is_real(it) && !std::isfinite(it.d)) out.mark();
                switch (s.op) {
                case Op::Int:
                    if (it.kind != FItem::Kind::Int) mismatch(node, next, it, 'I');
                    out.field([&](std::string& o) { append_int(o, it.i, s.w, s.m, plus); });
                    break;
                case Op::Fixed:
                    if (!is_real(it)) mismatch(node, next, it, 'F');
                    out.field(
                        [&](std::string& o) { append_fixed(o, it.d, s.w, s.d, scale, plus); });
                    break;
                case Op::Exp:
                    if (!is_real(it))
                        mismatch(node, next, it, s.exp == Node::ExpKind::D ? 'D' : 'E');
                    out.field([&](std::string& o) {
                        append_exp(o, it.d, s.w, s.d, s.e, scale, s.exp, plus, node.layout);
                    });
                    break;
                case Op::General:
                    out.field([&](std::string& o) {
                        switch (it.kind) {
                        case FItem::Kind::Int:
                            append_int(o, it.i, s.w, -1, plus);
                            break;
                        case FItem::Kind::Logical:
                            append_logical(o, it.b, s.w);
                            break;
                        case FItem::Kind::Text:
                            append_alpha(o, it.s, s.w);
                            break;
                        case FItem::Kind::Real:
                        case FItem::Kind::Real4:
                            append_general_real(o, it.d, it.kind == FItem::Kind::Real4, s.w, s.d,
                                                s.e, scale, plus, node.layout);
                            break;
                        }
                    });
                    break;
                case Op::Logical:
                    if (it.kind != FItem::Kind::Logical) mismatch(node, next, it, 'L');
                    out.field([&](std::string& o) { append_logical(o, it.b, s.w); });
                    break;
                case Op::Alpha:
                    if (it.kind != FItem::Kind::Text) mismatch(node, next, it, 'A');
                    out.field([&](std::string& o) { append_alpha(o, it.s, s.w); });
                    break;
                default:
                    break;
                }
                ++next;
                consumed = true;
            }
            break;
        }
        ++pc;
    }
    return dollar;
}

// Runs the layout over the items; returns whether a '$' was met. Once a '$' has been met the
// record stays open the way the common Fortran runtime keeps it: later '/' are ignored, a
// reversion continues the same record, and the record ends where the last field ended.
bool run(const Node& node, std::span<const FItem> items, Writer& out) {
    const bool dollar = run_steps(node, items, out);
    if (dollar) out.cut_at_last_field();
    return dollar;
}

// Free-format real: G-style choice with d significant digits; the F form is followed by e+2
// blanks, the E form has one digit before the point and d-1 after, in a field of w.
template <class T> void append_list_real(std::string& out, double x, int w, int d, int e) {
    if (!std::isfinite(x)) return append_inf_nan(out, x, w, false);
    const T m = std::fabs(static_cast<T>(x));
    const int decimals = general_decimals<T>(m, d);
    if (decimals >= 0) {
        append_fixed(out, x, w - (e + 2), decimals, 0, false);
        out.append(static_cast<std::size_t>(e) + 2, ' ');
        return;
    }
    append_exp(out, x, w, d - 1, e, 1, Node::ExpKind::E, false, "*");
}

// A readers-writer lock that lets a writer waiting for it in before the readers that come after:
// a fork, which takes it to find the table whole, is never held off by threads that keep
// formatting. Made by a constant, so that it exists before any layout is parsed or any fork.
class WriterFirstLock {
  public:
    constexpr WriterFirstLock() noexcept = default;
    WriterFirstLock(const WriterFirstLock&) = delete;
    WriterFirstLock& operator=(const WriterFirstLock&) = delete;
    void lock() noexcept { pthread_rwlock_wrlock(&lock_); }
    void unlock() noexcept { pthread_rwlock_unlock(&lock_); }
    void lock_shared() noexcept { pthread_rwlock_rdlock(&lock_); }
    void unlock_shared() noexcept { pthread_rwlock_unlock(&lock_); }

  private:
    pthread_rwlock_t lock_ = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;
};

// The layouts parsed in this process, each once, by its text: a Format refers to the parse of its
// layout, which is never destroyed, so that a Format has nothing to destroy (a layout of static
// storage duration stays usable while the process ends under a run). The layouts are those of
// the program's own reports, a bounded set. The layouts of static storage duration are parsed as
// the library loads, in any order of its sources.
struct ParsedLayouts {
    std::unordered_map<std::string_view, const Node*> by_text; // keys: each Node's layout
};
// Made by the first layout that the library parses, as it loads (a layout of namespace scope),
// and kept: made without a guard of a static, which a process forked while another thread held
// it would wait for without end. It is read and grown under g_layouts_lock alone, and published
// whole: a thread that finds it sees it made.
constinit std::atomic<ParsedLayouts*> g_layouts{nullptr};
constinit WriterFirstLock g_layouts_lock;

ParsedLayouts& layouts() {
    ParsedLayouts* table = g_layouts.load(std::memory_order_acquire);
    if (table != nullptr) return *table;
    auto* made = new ParsedLayouts;
    if (g_layouts.compare_exchange_strong(table, made, std::memory_order_acq_rel)) return *made;
    delete made; // another thread made it first
    return *table;
}

// A fork waits until no thread reads or grows the table, so that a child finds it whole: each fork
// takes the one lock, whether the table is made yet or not, and lets go of the lock that it took
// (two threads that fork at once take it in turn). The child makes the lock afresh: a
// readers-writer lock does not take the child's thread for the writer that took it
// (common/fork.hpp).
void layouts_still_for_fork() noexcept { g_layouts_lock.lock(); }
void layouts_go_on_in_parent() noexcept { g_layouts_lock.unlock(); }
void layouts_go_on_in_child() noexcept { std::construct_at(&g_layouts_lock); }
[[maybe_unused]] const bool g_layouts_fork_steps = register_fork_steps(
    ForkStage::Layouts,
    {&layouts_still_for_fork, &layouts_go_on_in_parent, &layouts_go_on_in_child});

const Node* parsed(std::string_view layout) {
    ParsedLayouts& table = layouts();
    {
        std::shared_lock<WriterFirstLock> lk(g_layouts_lock);
        const auto found = table.by_text.find(layout);
        if (found != table.by_text.end()) return found->second;
    }
    auto node = std::make_unique<Node>();
    node->layout.assign(layout);
    Parser(layout, *node).parse();
    std::lock_guard<WriterFirstLock> lk(g_layouts_lock);
    const auto [at, added] = table.by_text.try_emplace(node->layout, node.get());
    if (added) node.release(); // NOLINT(bugprone-unused-return-value): kept by the table
    return at->second;
}

} // namespace

static_assert(std::is_trivially_destructible_v<Format>);

Format::Format(std::string_view layout) : root_(parsed(layout)), open_end_(root_->has_dollar) {}

Format::Format(Format&& o) noexcept
    : root_(std::exchange(o.root_, nullptr)), open_end_(o.open_end_) {}

Format& Format::operator=(Format&& o) noexcept {
    if (this != &o) {
        root_ = std::exchange(o.root_, nullptr);
        open_end_ = o.open_end_;
    }
    return *this;
}

void Format::apply(std::span<const FItem> items,
                   std::vector<FText>& records,
                   bool& open_end) const {
    if (root_ == nullptr) throw std::logic_error("fortran_format: use of a moved-from Format");
    Writer out(records);
    const bool dollar = run(*root_, items, out);
    out.finish();
    open_end = open_end_ && dollar;
}

FText Format::str(std::span<const FItem> items) const {
    if (root_ == nullptr) throw std::logic_error("fortran_format: use of a moved-from Format");
    FText joined;
    Writer out(joined);
    run(*root_, items, out);
    return joined;
}

FText list_record(std::span<const FItem> items) {
    FText rec;
    std::string& out = rec.text;
    out.reserve(items.size() * 26);
    bool prev_text = false;
    for (const FItem& it : items) {
        const bool is_text = it.kind == FItem::Kind::Text;
        // Every item is preceded by a blank (the first one by the record's leading blank),
        // except a text that follows a text.
        if (!(is_text && prev_text)) out += ' ';
        prev_text = is_text;
        if (is_real(it) && !std::isfinite(it.d)) rec.nonfinite = true;
        switch (it.kind) {
        case FItem::Kind::Int:
            // Default integers take 11 columns; values beyond them take those of 8-byte ones.
            append_int(out, it.i, (it.i >= -2147483648LL && it.i <= 2147483647LL) ? 11 : 20, -1,
                       false);
            break;
        case FItem::Kind::Real:
            append_list_real<double>(out, it.d, 25, 17, 3);
            break;
        case FItem::Kind::Real4:
            append_list_real<float>(out, it.d, 16, 9, 2);
            break;
        case FItem::Kind::Text:
            out += it.s;
            break;
        case FItem::Kind::Logical:
            out += it.b ? 'T' : 'F';
            break;
        }
    }
    return rec;
}

void append_i(FText& out, long long v, int w, int m) {
    if (w < 0 || (w > 0 && m > w)) throw std::logic_error("fortran_format: bad Iw.m");
    append_int(out.text, v, w, m, false);
}

void append_f(FText& out, double x, int w, int d, int scale) {
    if (w < 0 || d < 0) throw std::logic_error("fortran_format: bad Fw.d");
    if (!std::isfinite(x)) out.nonfinite = true;
    append_fixed(out.text, x, w, d, scale, false);
}

void append_e(FText& out, double x, int w, int d, int e, int scale) {
    if (w <= 0 || d < 0 || e < 0) throw std::logic_error("fortran_format: bad Ew.dEe");
    if (!std::isfinite(x)) out.nonfinite = true;
    append_exp(out.text, x, w, d, e, scale, Node::ExpKind::E, false, "E");
}

std::string fmt_i(long long v, int w, int m) {
    FText out;
    append_i(out, v, w, m);
    return std::move(out.text);
}

FText fmt_f(double x, int w, int d, int scale) {
    FText out;
    append_f(out, x, w, d, scale);
    return out;
}

FText fmt_e(double x, int w, int d, int e, int scale) {
    FText out;
    append_e(out, x, w, d, e, scale);
    return out;
}

FText fmt_g(double x, int w, int d, int e, int scale) {
    if (w <= 0 || d < 0 || e < 0) throw std::logic_error("fortran_format: bad Gw.dEe");
    FText out;
    out.nonfinite = !std::isfinite(x);
    append_general_real(out.text, x, false, w, d, e, scale, false, "G");
    return out;
}

std::string strip_blanks(std::string_view field) {
    const std::size_t b = field.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(field.substr(b, field.find_last_not_of(' ') - b + 1));
}

std::string shortest_real(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0.0 ? "-Infinity" : "Infinity";
    std::string out = std::signbit(x) ? "-" : "";
    if (x == 0.0) return out + "0";
    // The shortest round-trip digits in exponent form, "d.ddde+XX": their digits and exponent.
    char buf[32];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    if (e > 1) digits.append(sci.substr(2, e - 2));
    int exp = 0;
    std::from_chars(sci.data() + e + 2, sci.data() + sci.size(), exp);
    if (sci[e + 1] == '-') exp = -exp;
    const int n = static_cast<int>(digits.size());
    if (exp >= -4 && exp < std::max(n, 7)) {
        if (exp < 0)
            return out + "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
        if (n <= exp + 1)
            return out + digits + std::string(static_cast<std::size_t>(exp + 1 - n), '0');
        return out + digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exp + 1));
    }
    out += digits[0];
    if (n > 1) out += "." + digits.substr(1);
    const int a = exp < 0 ? -exp : exp;
    return out + (exp < 0 ? "E-" : "E+") + (a < 10 ? "0" : "") + std::to_string(a);
}

std::string quoted(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') out += c;
    }
    return out + "'";
}

} // namespace pc

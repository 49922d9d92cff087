#pragma once
// Reading back the curve file (channel 28) in the tests: the framed records of the record form
// and the lines of the text form, each split into the integers and reals of its layout.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pc::test {

// The payloads of a record-form file; the framing (the 4-byte little-endian length before and
// after each record) is checked on the way.
inline std::vector<std::string> framed_records(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    const auto length_at = [&](std::size_t k) {
        std::uint32_t n = 0;
        for (int b = 3; b >= 0; --b)
            n = (n << 8) | static_cast<unsigned char>(bytes[k + static_cast<std::size_t>(b)]);
        return static_cast<std::size_t>(n);
    };
    while (at < bytes.size()) {
        EXPECT_LE(at + 4, bytes.size()) << "truncated length at byte " << at;
        if (at + 4 > bytes.size()) break;
        const std::size_t n = length_at(at);
        EXPECT_LE(at + 8 + n, bytes.size()) << "truncated record at byte " << at;
        if (at + 8 + n > bytes.size()) break;
        EXPECT_EQ(length_at(at + 4 + n), n) << "trailing length of the record at byte " << at;
        out.push_back(bytes.substr(at + 4, n));
        at += 8 + n;
    }
    return out;
}

// Little-endian values of a payload, read in order.
class Payload {
  public:
    explicit Payload(const std::string& b) : b_(b) {}
    std::int32_t i32() {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = (v << 8) | byte(k);
        at_ += 4;
        return static_cast<std::int32_t>(v);
    }
    double f64() {
        std::uint64_t v = 0;
        for (int k = 7; k >= 0; --k)
            v = (v << 8) | byte(k);
        at_ += 8;
        double d = 0.0;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    bool done() const { return at_ == b_.size(); }

  private:
    std::uint64_t byte(int k) const {
        const std::size_t i = at_ + static_cast<std::size_t>(k);
        EXPECT_LT(i, b_.size());
        return i < b_.size() ? static_cast<unsigned char>(b_[i]) : 0u;
    }
    const std::string& b_;
    std::size_t at_ = 0;
};

// The blank-separated numbers of a text line.
inline std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    double d = 0.0;
    while (in >> d)
        v.push_back(d);
    return v;
}

} // namespace pc::test

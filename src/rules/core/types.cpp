#include "rules/core/types.h"

#include <cmath>

namespace {
constexpr int ExponentBias = 129;
constexpr int MantissaBits = 39;
constexpr std::uint64_t MantissaMask = (std::uint64_t{1} << MantissaBits) - 1;
} // namespace

Real48 Real48::FromDouble(double value) {
    Real48 r;
    // Infinities and NaN have no encoding and become zero, unlike finite values that are too
    // large, which are held at the largest magnitude below.
    if (value == 0.0 || !std::isfinite(value)) {
        return r;
    }
    bool negative = value < 0;
    int exponent = 0;
    // frexp gives value = fraction * 2^exponent with fraction in [0.5, 1).
    double fraction = std::frexp(std::fabs(value), &exponent);
    // Scale to 1.m form: value = (2 * fraction) * 2^(exponent - 1).
    double scaled = std::ldexp(fraction * 2.0 - 1.0, MantissaBits);
    auto mantissa = static_cast<std::uint64_t>(std::llround(scaled));
    // For 10.0 frexp gives 0.625 and 4, so biased is 132 and the mantissa 0.25 * 2^39; the bytes
    // are 84 00 00 00 00 20.
    int biased = exponent - 1 + ExponentBias;
    if (mantissa > MantissaMask) { // rounding carried into the next power of two
        mantissa = 0;
        ++biased;
    }
    if (biased <= 0) {
        return r; // below the smallest real6: zero
    }
    if (biased > 255) {
        biased = 255;
        mantissa = MantissaMask;
    }
    r.Bytes[0] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 5; ++i) {
        r.Bytes[static_cast<std::size_t>(1 + i)] =
            static_cast<std::uint8_t>((mantissa >> (8 * i)) & 0xFF);
    }
    if (negative) {
        r.Bytes[5] |= 0x80;
    }
    return r;
}

double Real48::ToDouble() const {
    if (Bytes[0] == 0) {
        return 0.0;
    }
    std::uint64_t mantissa = 0;
    for (int i = 4; i >= 0; --i) {
        mantissa = (mantissa << 8) | Bytes[static_cast<std::size_t>(1 + i)];
    }
    // The five bytes hold 40 bits; the mask drops the top one, which is the sign.
    mantissa &= MantissaMask;
    double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -MantissaBits),
                              Bytes[0] - ExponentBias);
    return (Bytes[5] & 0x80) != 0 ? -value : value;
}

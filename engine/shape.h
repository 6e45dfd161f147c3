// SPDX-License-Identifier: MIT
// The sums the engine evaluates: the DCT types I to IV and the DST-I, each
//
//   y[k] = sum_j w[j] x[j] t(pi a[j] b[k] / 2C),  t = cos or sin,
//
// with integer factors a[j], b[k], weights w[j] in {1, 2} (sqrt(2) in place
// of 1 for the orthonormal DCT-I and DCT-III) and C the size of the plan
// whose tables and DFT serve the sum (transform.h):
//
//   sum      C         a[j]     b[k]       w[j]
//   DCT-I    2(N-1)    j        4k         1 at j = 0 and N-1, else 2
//   DCT-II   N         2j+1     k          2
//   DCT-III  N         j        2k+1       1 at j = 0, else 2
//   DCT-IV   2N        2j+1     2k+1       2
//   DST-I    2(N+1)    j+1      4(k+1)     2
//
// which are FFTW's REDFT00, 10, 01, 11 and RODFT00 term by term (pi a b / 2C
// is pi jk/(N-1), pi (2j+1)k/2N, ...). The other sines are these cosines
// read backwards, exactly (DCT-II.h and the front end say how), so no sum of
// their own is needed.
//
// Every weight is cos(pi e / 2C) or sin(pi e / 2C) for e = a[j] b[k] mod 4C,
// so one table of cos(pi m / 2C), m = 0 .. C, gives them all; all the
// arithmetic on e is exact in 64-bit integers (4C < 2^34, products taken in
// 128 bits).
#ifndef DCT_II_ENGINE_SHAPE_H
#define DCT_II_ENGINE_SHAPE_H

#include <cstdint>

namespace dct_ii_engine {

enum class Sum { kCosineI, kCosineII, kCosineIII, kCosineIV, kSineI };

struct Shape {
    Sum sum;
    std::int64_t count;       // N, samples and outputs
    std::int64_t plan_count;  // C
    bool sine;
    // The orthonormal DCT-I and DCT-III: the samples of weight 1 weigh
    // sqrt(2) instead.
    bool rooted = false;
};

inline Shape MakeShape(const Sum sum, const std::int64_t count) {
    switch (sum) {
        case Sum::kCosineI:
            return {sum, count, 2 * (count - 1), false};
        case Sum::kCosineIV:
            return {sum, count, 2 * count, false};
        case Sum::kSineI:
            return {sum, count, 2 * (count + 1), true};
        case Sum::kCosineII:
        case Sum::kCosineIII:
            break;
    }
    return {sum, count, count, false};
}

inline std::int64_t SampleFactor(const Shape &shape, const std::int64_t j) {
    switch (shape.sum) {
        case Sum::kCosineII:
        case Sum::kCosineIV:
            return 2 * j + 1;
        case Sum::kSineI:
            return j + 1;
        case Sum::kCosineI:
        case Sum::kCosineIII:
            break;
    }
    return j;
}

inline std::int64_t OutputFactor(const Shape &shape, const std::int64_t k) {
    switch (shape.sum) {
        case Sum::kCosineI:
            return 4 * k;
        case Sum::kCosineIII:
        case Sum::kCosineIV:
            return 2 * k + 1;
        case Sum::kSineI:
            return 4 * (k + 1);
        case Sum::kCosineII:
            break;
    }
    return k;
}

// Whether the sum's terms at N-1-k are those at k times (-1)^j (the DCT-I
// and DST-I: cos(pi j - a) = (-1)^j cos a, sin(pi (j + 1) - a) = (-1)^j sin a).
inline bool Mirrored(const Shape &shape) {
    return shape.sum == Sum::kCosineI || shape.sum == Sum::kSineI;
}

// Whether w[j] is 1 rather than 2.
inline bool HalfWeight(const Shape &shape, const std::int64_t j) {
    if (shape.sum == Sum::kCosineI) return j == 0 || j == shape.count - 1;
    return shape.sum == Sum::kCosineIII && j == 0;
}

// Whether w[j] is sqrt(2).
inline bool RootWeight(const Shape &shape, const std::int64_t j) {
    return shape.rooted && HalfWeight(shape, j);
}

// a b mod m, exactly, for 0 <= a, b and 0 < m < 2^42, in 64-bit integers
// alone (32-bit targets have no wider ones): with a = a1 2^21 + a0, both
// a0 b and (2^21 b mod m) a1 stay below 2^63.
inline std::int64_t MulMod(std::int64_t a, std::int64_t b, const std::int64_t m) {
    a %= m;
    b %= m;
    if (m < (std::int64_t{1} << 31)) return a * b % m;
    const std::int64_t a1 = a >> 21, a0 = a & ((std::int64_t{1} << 21) - 1);
    const std::int64_t high = ((b << 21) % m) * a1 % m;
    return (high + a0 * b % m) % m;
}

// a / d and a mod d, exactly, for 0 <= a < 2^50 and 0 < d < 2^50, by a
// product with 1/d instead of a division (the exact tests take one a term,
// and a 64-bit division costs tens of cycles). With a = q d + r, 0 <= r < d:
// fl(1/d) and the product are each within 2^-53 of their values, so t =
// fl(a fl(1/d)) is within (a/d) 2^-51 < 1/(2d) of a/d: t < q + 1 - 1/(2d)
// and t > q - 1/2. Its truncation is q, or q - 1 where t falls below an
// exact quotient (a = d = 49 is one), and one step up mends that. The
// integers stay below 2^51.
class Divisor {
 public:
    explicit Divisor(const std::int64_t d) : d_(d), inverse_(1.0 / static_cast<double>(d)) {}
    std::int64_t Remainder(const std::int64_t a, std::int64_t &quotient) const {
        std::int64_t q = static_cast<std::int64_t>(static_cast<double>(a) * inverse_);
        std::int64_t r = a - q * d_;
        if (r >= d_) {
            r -= d_;
            ++q;
        }
        quotient = q;
        return r;
    }
    std::int64_t Remainder(const std::int64_t a) const {
        std::int64_t quotient = 0;
        return Remainder(a, quotient);
    }

 private:
    std::int64_t d_;
    double inverse_;
};

// e = a[j] b[k] mod 4C.
inline std::int64_t Angle(const Shape &shape, const std::int64_t j, const std::int64_t k) {
    return MulMod(SampleFactor(shape, j), OutputFactor(shape, k), 4 * shape.plan_count);
}

// The index into cos(pi m / 2C) that a weight angle e folds to, and the sign:
// t(pi e / 2C) = (negative ? -1 : 1) cos(pi m / 2C), 0 <= m <= C; m = C is a
// weight of exactly 0.
inline std::int64_t FoldAngle(const Shape &shape, std::int64_t e, bool &negative) {
    const std::int64_t c = shape.plan_count, period = 4 * c;
    if (shape.sine) e = (e - c + period) % period;  // sin(pi e / 2C) = cos(pi (e - C) / 2C)
    const std::int64_t folded = e <= 2 * c ? e : period - e;
    negative = folded > c;
    return negative ? 2 * c - folded : folded;
}

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_SHAPE_H

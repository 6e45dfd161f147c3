// SPDX-License-Identifier: MIT
// DCT_II_transform against a direct MPFR evaluation of each definition,
// written from the formulas in DCT-II.h (sharing nothing with the engine),
// and against values known exactly: ties of the forward scaling, exact
// zeros, overflow that the scaling undoes, subnormal results, the special
// values and the argument errors.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "DCT-II.h"
#include "test_support.h"

namespace dct_ii_test {
namespace {

struct Transform {
    int kind, type, norm, direction;
};

std::string Name(const Transform &t) {
    static const char *const kNorms[] = {"backward", "ortho", "forward", "ortho-uniform"};
    return std::string(t.kind == DCT_II_SINE ? "DST-" : "DCT-") + std::to_string(t.type) + " " +
           kNorms[t.norm] + (t.direction == DCT_II_INVERSE ? " inverse" : "");
}

std::vector<double> Apply(const Transform &t, const std::vector<double> &x, int &status) {
    std::vector<double> y(x.size(), -7.0);
    status = DCT_II_transform(t.kind, t.type, t.norm, t.direction,
                              static_cast<std::int32_t>(x.size()), x.data(), y.data());
    return y;
}

// The weight of x[j] in y[k] of the forward transform of (kind, type) at
// `bits`, the sum's factor of 2 or 1 included: the definitions of DCT-II.h
// term by term, pi and the trigonometric functions from MPFR.
void Weight(const int kind, const int type, const long n, const long j, const long k, mpfr_t weight,
            const mpfr_prec_t bits) {
    long numerator = 0, denominator = 1, factor = 2;
    if (kind == DCT_II_COSINE) {
        switch (type) {
            case 1:
                numerator = j * k, denominator = n - 1;
                if (j == 0 || j == n - 1) factor = 1;
                break;
            case 2:
                numerator = (2 * j + 1) * k, denominator = 2 * n;
                break;
            case 3:
                numerator = j * (2 * k + 1), denominator = 2 * n;
                if (j == 0) factor = 1;
                break;
            default:
                numerator = (2 * j + 1) * (2 * k + 1), denominator = 4 * n;
                break;
        }
    } else {
        switch (type) {
            case 1:
                numerator = (j + 1) * (k + 1), denominator = n + 1;
                break;
            case 2:
                numerator = (2 * j + 1) * (k + 1), denominator = 2 * n;
                break;
            case 3:
                numerator = (j + 1) * (2 * k + 1), denominator = 2 * n;
                if (j == n - 1) factor = 1;
                break;
            default:
                numerator = (2 * j + 1) * (2 * k + 1), denominator = 4 * n;
                break;
        }
    }
    mpfr_t angle;
    mpfr_init2(angle, bits);
    mpfr_const_pi(angle, MPFR_RNDN);
    mpfr_mul_si(angle, angle, numerator, MPFR_RNDN);
    mpfr_div_si(angle, angle, denominator, MPFR_RNDN);
    if (kind == DCT_II_COSINE) {
        mpfr_cos(weight, angle, MPFR_RNDN);
    } else {
        mpfr_sin(weight, angle, MPFR_RNDN);
    }
    mpfr_clear(angle);
    // The rational weights, by Niven's theorem 0, +-1/2 and +-1 (the angle
    // a multiple of pi/6), are set exactly, as the definitions mean them:
    // MPFR's would be off in the last bit, and turn a tie.
    if ((6 * numerator) % denominator == 0) {
        // cos(t pi / 6) times 2 for t mod 12, 9 where it is irrational;
        // sin(t pi / 6) = cos((t - 3) pi / 6).
        static const int kTwiceCosine[12] = {2, 9, 1, 0, -1, 9, -2, 9, -1, 0, 1, 9};
        const long t = (6 * numerator / denominator) % 12;
        const int twice = kTwiceCosine[kind == DCT_II_COSINE ? t : (t + 9) % 12];
        if (twice != 9) {
            mpfr_set_si(weight, twice, MPFR_RNDN);
            mpfr_div_2ui(weight, weight, 1, MPFR_RNDN);
        }
    }
    mpfr_mul_si(weight, weight, factor, MPFR_RNDN);
}

// The weights of one (kind, type, N), made once: they depend on neither the
// table nor the normalisation nor the direction, and their cosines at 600
// bits are most of this file's time (eight times over, and more under an
// emulator). Only the last size's are kept.
class Weights {
 public:
    const mpfr_t &At(const int kind, const int type, const long n, const long j, const long k) {
        if (n != n_) Clear();
        n_ = n;
        auto &table = tables_[(kind == DCT_II_SINE ? 4 : 0) + type - 1];
        if (table.empty()) {
            table.resize(static_cast<std::size_t>(n * n));
            for (long jj = 0; jj < n; ++jj) {
                for (long kk = 0; kk < n; ++kk) {
                    Entry &entry = table[static_cast<std::size_t>(jj * n + kk)];
                    mpfr_init2(entry.value, 600);
                    Weight(kind, type, n, jj, kk, entry.value, 600);
                }
            }
        }
        return table[static_cast<std::size_t>(j * n + k)].value;
    }
    ~Weights() { Clear(); }

 private:
    struct Entry {
        mpfr_t value;
    };
    void Clear() {
        for (auto &table : tables_) {
            for (Entry &entry : table) mpfr_clear(entry.value);
            table.clear();
        }
    }
    long n_ = -1;
    std::vector<Entry> tables_[8];
};

// y[k] of the forward transform of (kind, type), unnormalised, at 600 bits.
void Unnormalised(const int kind, const int type, const std::vector<double> &x, const long k,
                  mpfr_t y, const std::vector<bool> &rooted) {
    static Weights weights;
    const long n = static_cast<long>(x.size());
    mpfr_t term, root_two;
    mpfr_inits2(600, term, root_two, static_cast<mpfr_ptr>(nullptr));
    mpfr_sqrt_ui(root_two, 2, MPFR_RNDN);
    mpfr_set_zero(y, 1);
    for (long j = 0; j < n; ++j) {
        mpfr_mul_d(term, weights.At(kind, type, n, j, k), x[static_cast<std::size_t>(j)],
                   MPFR_RNDN);
        if (rooted[static_cast<std::size_t>(j)]) mpfr_mul(term, term, root_two, MPFR_RNDN);
        mpfr_add(y, y, term, MPFR_RNDN);
    }
    mpfr_clears(term, root_two, static_cast<mpfr_ptr>(nullptr));
}

// The correctly rounded reference (the inverse mapped as SciPy's idct and
// idst), rounded once from 600 bits. The orthonormal scaling, as SciPy's
// norm="ortho" defines it: 1/sqrt(logical size) on every output, and the end
// factors: DCT-I x[0], x[N-1] times sqrt(2) and y[0], y[N-1] over sqrt(2);
// DCT-II y[0] over sqrt(2); DCT-III x[0] times sqrt(2); DST-II y[N-1] over
// sqrt(2); DST-III x[N-1] times sqrt(2).
std::vector<double> Reference(const Transform &t, const std::vector<double> &x_in) {
    int type = t.type, norm = t.norm;
    if (t.direction == DCT_II_INVERSE) {
        if (type == 2 || type == 3) type = 5 - type;
        if (norm == DCT_II_NORM_BACKWARD) {
            norm = DCT_II_NORM_FORWARD;
        } else if (norm == DCT_II_NORM_FORWARD) {
            norm = DCT_II_NORM_BACKWARD;
        }
    }
    const long n = static_cast<long>(x_in.size());
    const bool cosine = t.kind == DCT_II_COSINE;
    // sqrt(2) on an input sample is applied to the sample at 600 bits: the
    // samples go in as MPFR numbers below.
    std::vector<bool> rooted(x_in.size(), false);
    if (norm == DCT_II_NORM_ORTHO) {
        if (cosine && type == 1) rooted[0] = rooted[x_in.size() - 1] = true;
        if (cosine && type == 3) rooted[0] = true;
        if (!cosine && type == 3) rooted[x_in.size() - 1] = true;
    }
    const std::vector<double> &x = x_in;
    const long logical = type == 1 ? (cosine ? 2 * (n - 1) : 2 * (n + 1)) : 2 * n;
    std::vector<double> out(x.size());
    // An irrational weight leaves an exact zero as a residue below 2^-590 N
    // sum |x|: taken as the zero it is where below 2^-450 sum |x| (no table
    // here has a nonzero output that small).
    mpfr_t y, magnitude;
    mpfr_inits2(600, y, magnitude, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_zero(magnitude, 1);
    for (const double v : x) mpfr_add_d(magnitude, magnitude, std::fabs(v), MPFR_RNDU);
    mpfr_mul_2si(magnitude, magnitude, -450, MPFR_RNDU);
    mpfr_t factor, root_part;
    mpfr_inits2(600, factor, root_part, static_cast<mpfr_ptr>(nullptr));
    for (long k = 0; k < n; ++k) {
        Unnormalised(t.kind, type, x, k, y, rooted);
        const bool zero = mpfr_cmpabs(y, magnitude) <= 0;
        if (norm == DCT_II_NORM_FORWARD) mpfr_div_si(y, y, logical, MPFR_RNDN);
        if (norm == DCT_II_NORM_ORTHO || norm == DCT_II_NORM_ORTHO_UNIFORM) {
            const bool end =
                norm == DCT_II_NORM_ORTHO &&
                ((cosine && type == 1 && (k == 0 || k == n - 1)) ||
                 (cosine && type == 2 && k == 0) || (!cosine && type == 2 && k == n - 1));
            mpfr_set_si(factor, end ? 2 * logical : logical, MPFR_RNDN);
            mpfr_rec_sqrt(factor, factor, MPFR_RNDN);
            mpfr_mul(y, y, factor, MPFR_RNDN);
        }
        // A value within 2^-500 of halfway between two doubles is taken as the
        // tie it is: rational values through irrational weights and factors
        // (sqrt(2) cos(pi/4) = 1) come out that close, and a random table's
        // irrational outputs are never as close.
        const double below = mpfr_get_d(y, MPFR_RNDZ);
        const double beyond = std::nextafter(below, mpfr_sgn(y) > 0 ? HUGE_VAL : -HUGE_VAL);
        if (std::isfinite(beyond)) {
            mpfr_set_d(root_part, below, MPFR_RNDN);
            mpfr_add_d(root_part, root_part, beyond, MPFR_RNDN);
            mpfr_div_2ui(root_part, root_part, 1, MPFR_RNDN);  // the midpoint, exactly
            mpfr_sub(factor, y, root_part, MPFR_RNDN);
            mpfr_mul_2si(factor, factor, 500, MPFR_RNDN);
            if (mpfr_cmpabs(factor, y) <= 0) mpfr_set(y, root_part, MPFR_RNDN);
        }
        out[static_cast<std::size_t>(k)] = zero ? +0.0 : mpfr_get_d(y, MPFR_RNDN);
    }
    mpfr_clears(y, magnitude, factor, root_part, static_cast<mpfr_ptr>(nullptr));
    return out;
}

std::vector<Transform> All() {
    std::vector<Transform> all;
    for (const int kind : {DCT_II_COSINE, DCT_II_SINE})
        for (int type = 1; type <= 4; ++type)
            for (const int norm : {DCT_II_NORM_BACKWARD, DCT_II_NORM_FORWARD, DCT_II_NORM_ORTHO,
                                   DCT_II_NORM_ORTHO_UNIFORM})
                for (const int direction : {DCT_II_FORWARD, DCT_II_INVERSE})
                    all.push_back({kind, type, norm, direction});
    return all;
}

// Transforms x by t and expects every coefficient's bits to be the
// reference's; `where` names the case in a failure.
void ExpectTheReferenceBits(const Transform &t, const std::vector<double> &x,
                            const std::string &where) {
    int status = -1;
    const std::vector<double> y = Apply(t, x, status);
    ASSERT_EQ(status, DCT_II_OK) << Name(t) << " " << where;
    const std::vector<double> want = Reference(t, x);
    for (std::size_t k = 0; k < x.size(); ++k) {
        EXPECT_EQ(Bits(y[k]), Bits(want[k]))
            << Name(t) << " " << where << " k=" << k << ": " << y[k] << " against " << want[k];
    }
}

TEST(FamilyTest, RandomTablesMatchTheDirectSums) {
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // 12, 16, 128 and 256: Rader's DCT-I (p = 11, 127) and DST-I (13, 17, 257).
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 17, 31, 33, 64, 128, 256}) {
        if (kSlowBuild && n > 17) break;
        std::vector<double> x(static_cast<std::size_t>(n));
        for (auto &v : x) v = uniform(random);
        for (const Transform &t : All()) {
            if (t.kind == DCT_II_COSINE && t.type == 1 && n == 1) continue;
            if (n > 64 && t.type != 1) continue;  // those sizes are there for Rader's
            ExpectTheReferenceBits(t, x, "N=" + std::to_string(n));
        }
    }
}

// Rader's and the mirrored Bluestein's DFTs at sizes of use: the DCT-I of
// 8192 and the DST-I of 8190, both through p = 8191, and the DCT-I of 16384
// (m = 16383 = 3 43 127) and the DST-I of 4096 (m = 4097 = 17 241),
// backward and orthonormal, on sampled outputs (the ends, their neighbours,
// the middle and others spread between) against sums at 160 bits of weights
// from one table of cos or sin(2 pi e / C). Every output here is irrational
// but y[0] and y[N-1] of the DCT-I, and y[(N-1)/3] and y[2(N-1)/3] of the
// DCT-I of 16384 (also sampled), sums of the samples with integer weights
// that 160 bits hold exactly; an irrational one would have to lie within 2^-140 of a
// midpoint between doubles for 160 bits to misjudge it.
TEST(FamilyTest, RaderAndMirroredSizesAreCorrectlyRoundedWhereSampled) {
    if (kSlowBuild) GTEST_SKIP() << "a second of work at full speed";
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    struct Size {
        int kind;
        std::int64_t n;
    };
    for (const Size size : {Size{DCT_II_COSINE, 8192}, Size{DCT_II_SINE, 8190},
                            Size{DCT_II_COSINE, 16384}, Size{DCT_II_SINE, 4096}}) {
        const int kind = size.kind;
        const std::int64_t n = size.n;
        const std::int64_t c = kind == DCT_II_COSINE ? 2 * (n - 1) : 2 * (n + 1);
        std::vector<double> x(static_cast<std::size_t>(n));
        for (auto &v : x) v = uniform(random);
        // table[e] = cos or sin(2 pi e / C), e < C.
        struct Entry {
            mpfr_t w;
        };
        std::vector<Entry> table(static_cast<std::size_t>(c));
        mpfr_t angle, y, term, factor, root_two;
        mpfr_inits2(160, angle, y, term, factor, root_two, static_cast<mpfr_ptr>(nullptr));
        mpfr_sqrt_ui(root_two, 2, MPFR_RNDN);
        for (std::int64_t e = 0; e < c; ++e) {
            mpfr_ptr w = table[static_cast<std::size_t>(e)].w;
            mpfr_init2(w, 160);
            mpfr_const_pi(angle, MPFR_RNDN);
            mpfr_mul_si(angle, angle, static_cast<long>(2 * e), MPFR_RNDN);
            mpfr_div_si(angle, angle, static_cast<long>(c), MPFR_RNDN);
            if (kind == DCT_II_COSINE) {
                mpfr_cos(w, angle, MPFR_RNDN);
            } else {
                mpfr_sin(w, angle, MPFR_RNDN);
            }
        }
        std::vector<std::int64_t> outputs = {0, 1, 2, n / 2, n - 3, n - 2, n - 1};
        if (kind == DCT_II_COSINE && (n - 1) % 3 == 0) {
            outputs.push_back((n - 1) / 3);
            outputs.push_back(2 * (n - 1) / 3);
        }
        for (int i = 0; i < 17; ++i)
            outputs.push_back(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n)));
        for (const int norm : {DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO}) {
            const Transform t{kind, 1, norm, DCT_II_FORWARD};
            int status = -1;
            const std::vector<double> got = Apply(t, x, status);
            ASSERT_EQ(status, DCT_II_OK) << Name(t);
            const bool ortho = norm == DCT_II_NORM_ORTHO;
            for (const std::int64_t k : outputs) {
                mpfr_set_zero(y, 1);
                for (std::int64_t j = 0; j < n; ++j) {
                    const bool end = kind == DCT_II_COSINE && (j == 0 || j == n - 1);
                    const std::int64_t e =
                        kind == DCT_II_COSINE ? j * k % c : (j + 1) * (k + 1) % c;
                    mpfr_mul_d(term, table[static_cast<std::size_t>(e)].w,
                               x[static_cast<std::size_t>(j)], MPFR_RNDN);
                    if (!end) mpfr_mul_2ui(term, term, 1, MPFR_RNDN);
                    if (end && ortho) mpfr_mul(term, term, root_two, MPFR_RNDN);
                    mpfr_add(y, y, term, MPFR_RNDN);
                }
                if (ortho) {
                    const bool end = kind == DCT_II_COSINE && (k == 0 || k == n - 1);
                    mpfr_set_si(factor, static_cast<long>(end ? 2 * c : c), MPFR_RNDN);
                    mpfr_rec_sqrt(factor, factor, MPFR_RNDN);
                    mpfr_mul(y, y, factor, MPFR_RNDN);
                }
                const double want = mpfr_get_d(y, MPFR_RNDN);
                EXPECT_EQ(Bits(got[static_cast<std::size_t>(k)]), Bits(want))
                    << Name(t) << " N=" << n << " k=" << k << ": "
                    << got[static_cast<std::size_t>(k)] << " against " << want;
            }
        }
        for (Entry &entry : table) mpfr_clear(entry.w);
        mpfr_clears(angle, y, term, factor, root_two, static_cast<mpfr_ptr>(nullptr));
    }
}

// A band of 40 samples of one binade in a DCT-I or DST-I of 209 takes the
// direct sum (its products cost less than Bluestein's FFTs of 512 points),
// and so
// many terms of weight 2 at the top of the fixed point's range would wrap
// it unless they are held lower: all 40 the largest double below 1, so that
// y[0] = 80 x.
TEST(FamilyTest, AManySampledDirectSumKeepsItsRange) {
    std::vector<double> x(209, 0.0);
    for (std::size_t j = 5; j <= 200; j += 5) x[j] = 1.0 - 0x1p-53;
    for (const int kind : {DCT_II_COSINE, DCT_II_SINE})
        for (const int norm : {DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO})
            ExpectTheReferenceBits({kind, 1, norm, DCT_II_FORWARD}, x, "N=209, 40 samples");
}

// Samples of many binades, with zeros and exact structure: a constant, an
// alternating table and a ramp, at sizes the FFT and Bluestein serve.
TEST(FamilyTest, StructuredTablesMatchTheDirectSums) {
    for (const int n : {5, 8, 15, 32, 45}) {
        std::vector<std::vector<double>> tables(4,
                                                std::vector<double>(static_cast<std::size_t>(n)));
        for (int j = 0; j < n; ++j) {
            const auto i = static_cast<std::size_t>(j);
            tables[0][i] = 1.0;
            tables[1][i] = j % 2 == 0 ? 1.0 : -1.0;
            tables[2][i] = j;
            tables[3][i] = std::ldexp(1.0 + j, (j * 37) % 200 - 100);
        }
        for (const auto &x : tables) {
            for (const Transform &t : All()) {
                ExpectTheReferenceBits(t, x, "N=" + std::to_string(n));
            }
        }
    }
}

// The orthonormal DCT-I of 9 samples: its outputs y[1], y[3], y[5] and y[7]
// are P(zeta) for the primitive 16th roots zeta = exp(2 pi i u / 16), u = 1,
// 3, 5 and 7, and the sqrt(2) weights of the ends are zeta^2 + zeta^-2 for u
// = 1 and 7 (the one Galois class) but -(zeta^2 + zeta^-2) for u = 3 and 5
// (the other). In these tables one class is 0 and the other is not: the
// exact test of one class must settle the zeros of that class alone.
TEST(FamilyTest, TheSquareRootsSplitTheClassesOfTheOrthonormalDctI) {
    const std::vector<std::vector<double>> tables = {
        {2, 0, 2, 0, 0, 0, -2, 0, -2},
        {-1, 0, -1, -2, -1, -2, 0, 0, 0},
        {0, 0, 1, 0, 0, 0, 0, 0, -1},
        {-1, 0, 1, 0, 0, 0, -1, 0, 1},
    };
    for (const auto &x : tables) {
        for (const Transform &t : All()) ExpectTheReferenceBits(t, x, "N=9");
    }
}

// A sine's outputs whose Galois map sends i to -i are their class's value
// negated, and so is each band's exact share there. In the DST-I of 7,
// y[1] and y[5] are one class: 2^300 at j = 0 and -2^300 at j = 2 cancel
// exactly in both (sin(pi/4) = sin(3pi/4) = sin(9pi/4)), but their band's
// transform is off by far more than either; 2^100 at j = 1 is a band of its
// own whose share is 2^101 at y[1] and -2^101 at y[5]; the rest is of order
// 2^-20.
TEST(FamilyTest, TheSinesNegatedOutputsTakeTheirSharesNegated) {
    for (const std::uint64_t seed : {1, 2, 3, 4}) {
        std::vector<double> x = RandomSamples(7, 9400 + seed);
        for (double &v : x) v = std::ldexp(v, -20);
        x[0] = 0x1p300;
        x[2] = -x[0];
        x[1] = 0x1p100;
        for (const Transform &t : All()) {
            if (t.kind == DCT_II_SINE && t.type == 1)
                ExpectTheReferenceBits(t, x, "seed " + std::to_string(seed));
        }
    }
}

// The DCT-I of 16 samples, the DST-I of 14, the DCT-IV of 15 and the DCT-II
// of 30 are all DFTs of 30 points, a size Bluestein's DFT serves: the first
// two need it only at their own samples, the others at all 30. At 62 points
// (twice the prime 31) the DCT-I of 32 and the DST-I of 30 take Rader's DFT,
// each with a kernel of its own. Called in turn in one process, each must
// find the tables made for its own need, whichever came first.
TEST(FamilyTest, TransformsSharingTheirSizeEachGetTheirOwnTables) {
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    const Transform narrow[] = {{DCT_II_COSINE, 1, DCT_II_NORM_BACKWARD, DCT_II_FORWARD},
                                {DCT_II_SINE, 1, DCT_II_NORM_ORTHO, DCT_II_FORWARD}};
    const Transform whole[] = {{DCT_II_COSINE, 2, DCT_II_NORM_BACKWARD, DCT_II_FORWARD},
                               {DCT_II_COSINE, 4, DCT_II_NORM_FORWARD, DCT_II_INVERSE}};
    for (int round = 0; round < 4; ++round) {
        const int c = round < 2 ? 30 : 62;
        std::vector<std::pair<Transform, int>> calls;
        for (const Transform &t : narrow)
            calls.push_back({t, t.kind == DCT_II_COSINE ? c / 2 + 1 : c / 2 - 1});
        for (const Transform &t : whole) calls.push_back({t, t.type == 2 ? c : c / 2});
        if (round % 2 == 1) std::reverse(calls.begin(), calls.end());
        for (const auto &[t, n] : calls) {
            std::vector<double> x(static_cast<std::size_t>(n));
            for (auto &v : x) v = uniform(random);
            ExpectTheReferenceBits(t, x,
                                   "N=" + std::to_string(n) + ", round " + std::to_string(round));
        }
    }
}

// Values known exactly, where the rounding of the scaling decides.
TEST(FamilyTest, ForwardTiesRoundToEven) {
    // Forward DCT-II at N = 3: y[0] = (x0 + x1 + x2) / 3 = 1 + 2^-53, a tie
    // that goes to 1; and 1 + 3 2^-53 halfway above, to 1 + 2^-51.
    int status = -1;
    std::vector<double> y = Apply({DCT_II_COSINE, 2, DCT_II_NORM_FORWARD, DCT_II_FORWARD},
                                  {3.0, 3 * 0x1p-53, 0.0}, status);
    ASSERT_EQ(status, DCT_II_OK);
    EXPECT_EQ(y[0], 1.0);
    y = Apply({DCT_II_COSINE, 2, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {3.0, 9 * 0x1p-53, 0.0},
              status);
    EXPECT_EQ(y[0], 1.0 + 0x1p-51);
    // DCT-I at N = 2, forward: y = (x0 + x1, x0 - x1) / 2.
    y = Apply({DCT_II_COSINE, 1, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {1.0 + 0x1p-52, 0x1p-53},
              status);
    // y[0] = 1/2 + 2^-53 + 2^-54 and y[1] = 1/2 + 2^-54, both halfway.
    EXPECT_EQ(y[0], 0.5 + 0x1p-52);
    EXPECT_EQ(y[1], 0.5);
    // Forward DST-I, N = 1: y = 2 x / 4, a tie at 3 2^-1074 that goes to
    // 2^-1073; N = 7: y[1] = (x1 - x5) / 8 and y[5] = -(x1 - x5) / 8, sine
    // outputs whose exact tests divide by i = w^(o/4) and by w^(3o/4).
    y = Apply({DCT_II_SINE, 1, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {3 * 0x1p-1074}, status);
    EXPECT_EQ(y[0], 0x1p-1073);
    y = Apply({DCT_II_SINE, 1, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {0, 8.0, 0, 0, 0, -0x1p-50, 0},
              status);
    EXPECT_EQ(y[1], 1.0);
    EXPECT_EQ(y[5], -1.0);
    // The inverse of backward DCT-III is DCT-II over 2N: at N = 3, x = (1, 1, 1)
    // gives y[0] = 6 / 6 = 1 and zeros.
    y = Apply({DCT_II_COSINE, 3, DCT_II_NORM_BACKWARD, DCT_II_INVERSE}, {1.0, 1.0, 1.0}, status);
    EXPECT_EQ(Bits(y[0]), Bits(1.0));
    EXPECT_EQ(Bits(y[1]), Bits(+0.0));
    EXPECT_EQ(Bits(y[2]), Bits(+0.0));
}

// Rational values through irrational weights and factors, on a tie: each
// y = (x0 +- ...) / 2 with x0 = 1 + 2^-52 and one sample 2^-53 is 1/2 + 2^-53 +
// 2^-54, halfway, and goes to the even 1/2 + 2^-52 (or 1/2 + 2^-54 to 1/2).
TEST(FamilyTest, OrthonormalTiesThroughSquareRootsRoundToEven) {
    const double x0 = 1.0 + 0x1p-52, small = 0x1p-53, up = 0.5 + 0x1p-52;
    struct Case {
        Transform t;
        std::vector<double> x;
        int k;
        double want;
    };
    const Case cases[] = {
        // DCT-II, N = 6: y[2] = sqrt(3)(x0 - x2 - x3 + x5) / sqrt(12).
        {{DCT_II_COSINE, 2, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, 0, 0, 0, 0, small}, 2, up},
        // DCT-II, N = 4: y[2] = sqrt(2)(x0 - x1 - x2 + x3) / sqrt(8).
        {{DCT_II_COSINE, 2, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, 0, 0, small}, 2, up},
        // ... and y[0] = 2 (x0 + x3) / sqrt(16), a rational factor.
        {{DCT_II_COSINE, 2, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, 0, 0, small}, 0, up},
        // DCT-III, N = 4: y[k] = (sqrt(2) x0 +- sqrt(2) x2) / sqrt(8), the
        // sqrt(2) weight of x0 meeting cos(pi/4).
        {{DCT_II_COSINE, 3, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, 0, small, 0}, 0, up},
        {{DCT_II_COSINE, 3, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, 0, small, 0}, 1, 0.5},
        // The same through the inverse of the orthonormal DCT-II.
        {{DCT_II_COSINE, 2, DCT_II_NORM_ORTHO, DCT_II_INVERSE}, {x0, 0, small, 0}, 0, up},
        // DCT-I, N = 3: y[0] = (sqrt(2) x0 + sqrt(2) x2) / (sqrt(2) sqrt(4)).
        {{DCT_II_COSINE, 1, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, 0, small}, 0, up},
        // DST-I, N = 5: y[1] = sqrt(3)(x0 + x1 - x3 - x4) / sqrt(12).
        {{DCT_II_SINE, 1, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, small, 0, 0, 0}, 1, up},
        // DST-II, N = 4, read backwards from the DCT-II: y[1] = sqrt(2)(x0 +
        // x1 - x2 - x3) / sqrt(8) (the factor 1/sqrt(2) sits on y[3]).
        {{DCT_II_SINE, 2, DCT_II_NORM_ORTHO, DCT_II_FORWARD}, {x0, small, 0, 0}, 1, up},
        // DCT-II, N = 10: y[8] = 2 (c1 (x0 + x5) + c2 (x1 + x6)) / sqrt(20),
        // c1 - c2 = cos(2 pi/5) - cos(4 pi/5) = sqrt(5)/2, c1 + c2 = -1/2:
        // with x1 + x6 = -(x0 + x5), sqrt(5)(x0 + x5) / sqrt(20), in a field
        // of odd order (the Galois group's generator 2 is even).
        {{DCT_II_COSINE, 2, DCT_II_NORM_ORTHO, DCT_II_FORWARD},
         {x0, -x0, 0, 0, 0, small, -small, 0, 0, 0},
         8,
         up},
        // Without the end factors: DCT-II y[2] at N = 4 is the same.
        {{DCT_II_COSINE, 2, DCT_II_NORM_ORTHO_UNIFORM, DCT_II_FORWARD}, {x0, 0, 0, small}, 2, up},
    };
    for (const Case &c : cases) {
        int status = -1;
        const std::vector<double> y = Apply(c.t, c.x, status);
        ASSERT_EQ(status, DCT_II_OK) << Name(c.t);
        EXPECT_EQ(y[static_cast<std::size_t>(c.k)], c.want)
            << Name(c.t) << " N=" << c.x.size() << " k=" << c.k;
    }
}

// The definitions' own identities, on unit tables: each orthonormal matrix
// is orthogonal, and each inverse undoes its transform, to within the
// outputs' roundings.
TEST(FamilyTest, OrthonormalMatricesAreOrthogonalAndInversesInvert) {
    for (const int n : {2, 5, 8}) {
        for (const Transform &t : All()) {
            if (t.direction != DCT_II_FORWARD) continue;
            std::vector<std::vector<double>> columns;
            for (int j = 0; j < n; ++j) {
                std::vector<double> unit(static_cast<std::size_t>(n), 0.0);
                unit[static_cast<std::size_t>(j)] = 1.0;
                int status = -1;
                columns.push_back(Apply(t, unit, status));
                ASSERT_EQ(status, DCT_II_OK) << Name(t);
                const std::vector<double> back =
                    Apply({t.kind, t.type, t.norm, DCT_II_INVERSE}, columns.back(), status);
                for (int i = 0; i < n; ++i) {
                    EXPECT_NEAR(back[static_cast<std::size_t>(i)], i == j ? 1.0 : 0.0,
                                8 * n * DBL_EPSILON)
                        << Name(t) << " N=" << n << " inverse of unit " << j;
                }
            }
            if (t.norm != DCT_II_NORM_ORTHO) continue;
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    double dot = 0.0;
                    for (int k = 0; k < n; ++k)
                        dot += columns[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)] *
                               columns[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
                    EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 8 * n * DBL_EPSILON)
                        << Name(t) << " N=" << n << " columns " << a << ", " << b;
                }
            }
        }
    }
}

TEST(FamilyTest, ScalingUndoesOverflowAndReachesTheSubnormals) {
    int status = -1;
    // Backward DCT-II of (DBL_MAX, DBL_MAX): 4 DBL_MAX overflows; forward
    // divides by 4 exactly.
    const std::vector<double> big = {DBL_MAX, DBL_MAX};
    std::vector<double> y =
        Apply({DCT_II_COSINE, 2, DCT_II_NORM_BACKWARD, DCT_II_FORWARD}, big, status);
    EXPECT_EQ(y[0], std::numeric_limits<double>::infinity());
    y = Apply({DCT_II_COSINE, 2, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, big, status);
    EXPECT_EQ(y[0], DBL_MAX);
    // Forward DCT-IV of the smallest subnormal, N = 3: 2 x cos(pi / 12) / 6
    // = 0.3220 of it, which rounds to +0; 4 of them give 1.288 -> 1 subnormal.
    y = Apply({DCT_II_COSINE, 4, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {0x1p-1074, 0.0, 0.0},
              status);
    EXPECT_EQ(Bits(y[0]), Bits(+0.0));
    y = Apply({DCT_II_COSINE, 4, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {0x1p-1072, 0.0, 0.0},
              status);
    EXPECT_EQ(y[0], 0x1p-1074);
    const std::vector<double> want = Reference(
        {DCT_II_SINE, 1, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {0x1p-1060, -0x1p-1070, 0x1p-1065});
    y = Apply({DCT_II_SINE, 1, DCT_II_NORM_FORWARD, DCT_II_FORWARD},
              {0x1p-1060, -0x1p-1070, 0x1p-1065}, status);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Bits(y[static_cast<std::size_t>(k)]), Bits(want[static_cast<std::size_t>(k)]))
            << k;
}

TEST(FamilyTest, SpecialValuesFollowIeee) {
    const double inf = std::numeric_limits<double>::infinity();
    int status = -1;
    // DST-I at N = 3: the middle output's weight on the middle sample is
    // sin(pi) = 0, so an infinity there gives NaN at k = 1 only.
    std::vector<double> y =
        Apply({DCT_II_SINE, 1, DCT_II_NORM_BACKWARD, DCT_II_FORWARD}, {0.0, inf, 0.0}, status);
    ASSERT_EQ(status, DCT_II_OK);
    EXPECT_EQ(y[0], inf);
    EXPECT_TRUE(std::isnan(y[1]));
    EXPECT_EQ(y[2], -inf);
    // DCT-I with +Inf and -Inf at the ends, y[k] = x[0] + (-1)^k x[2] + ...:
    // opposite infinities (NaN) at even k, +Inf at odd k.
    y = Apply({DCT_II_COSINE, 1, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {inf, 0.0, -inf}, status);
    EXPECT_TRUE(std::isnan(y[0]) && std::isnan(y[2]));
    EXPECT_EQ(y[1], inf);
    // DST-III reads its table backwards: x[N-1] = Inf is counted with weight
    // (-1)^k.
    y = Apply({DCT_II_SINE, 3, DCT_II_NORM_BACKWARD, DCT_II_FORWARD}, {0.0, inf}, status);
    EXPECT_EQ(y[0], inf);
    EXPECT_EQ(y[1], -inf);
    y = Apply({DCT_II_SINE, 2, DCT_II_NORM_BACKWARD, DCT_II_FORWARD},
              {1.0, std::numeric_limits<double>::quiet_NaN()}, status);
    EXPECT_TRUE(std::isnan(y[0]) && std::isnan(y[1]));
    // A tiny value keeps its sign when it rounds to a zero, also where the
    // sine identities negate: forward DST-IV at N = 2 of (0, 2^-1074) is
    // 2^-1074 (sin(3 pi/8), sin(9 pi/8)) / 2 = (0.46, -0.19) 2^-1074.
    y = Apply({DCT_II_SINE, 4, DCT_II_NORM_FORWARD, DCT_II_FORWARD}, {0.0, 0x1p-1074}, status);
    EXPECT_EQ(Bits(y[0]), Bits(+0.0));
    EXPECT_EQ(Bits(y[1]), Bits(-0.0));
    // Exact zeros are +0, also where the sine identities negate.
    y = Apply({DCT_II_SINE, 4, DCT_II_NORM_BACKWARD, DCT_II_FORWARD}, {-0.0, -0.0, -0.0}, status);
    for (const double v : y) EXPECT_EQ(Bits(v), Bits(+0.0));
}

TEST(FamilyTest, ArgumentsAreChecked) {
    std::vector<double> x(4, 1.0), y(4, -7.0);
    EXPECT_EQ(DCT_II_transform(2, 2, 0, 0, 4, x.data(), y.data()), DCT_II_ERROR_ARGUMENT);
    EXPECT_EQ(DCT_II_transform(0, 0, 0, 0, 4, x.data(), y.data()), DCT_II_ERROR_ARGUMENT);
    EXPECT_EQ(DCT_II_transform(0, 5, 0, 0, 4, x.data(), y.data()), DCT_II_ERROR_ARGUMENT);
    EXPECT_EQ(DCT_II_transform(0, 2, 4, 0, 4, x.data(), y.data()), DCT_II_ERROR_ARGUMENT);
    EXPECT_EQ(DCT_II_transform(0, 2, 0, 2, 4, x.data(), y.data()), DCT_II_ERROR_ARGUMENT);
    EXPECT_EQ(DCT_II_transform(0, 2, 0, 0, -1, x.data(), y.data()), DCT_II_ERROR_COUNT);
    EXPECT_EQ(DCT_II_transform(0, 2, 0, 0, 4, nullptr, y.data()), DCT_II_ERROR_NULL);
    EXPECT_EQ(DCT_II_transform(0, 2, 0, 0, 4, x.data(), x.data() + 1), DCT_II_ERROR_OVERLAP);
    EXPECT_EQ(DCT_II_transform(0, 1, 0, 0, 1, x.data(), y.data()), DCT_II_ERROR_SIZE);
    EXPECT_EQ(DCT_II_transform(1, 1, 0, 0, 1, x.data(), y.data()), DCT_II_OK);  // DST-I of one
    EXPECT_EQ(DCT_II_transform(0, 1, 0, 0, 0, nullptr, nullptr), DCT_II_OK);
    for (const double v : {y[1], y[2], y[3]}) EXPECT_EQ(v, -7.0);  // untouched
}

}  // namespace
}  // namespace dct_ii_test

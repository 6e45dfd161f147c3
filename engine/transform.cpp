// SPDX-License-Identifier: MIT
// The fast transform. With the samples held as fixed-point integers in units
// of 2^-sigma (|x| 2^sigma <= 2^(64L-7)), the DCT-II comes from one complex
// DFT of N points (Makhoul): with v[n] = x[2n] and v[N-1-n] = x[2n+1],
//   X[k] = 2 Re(exp(-i pi k / 2N) V[k]),  V = DFT_N(v).
// For N a power of two V is one scaled FFT (bound.h): V = N G(v), G = F / N.
// Otherwise Bluestein's identity nk = (n^2 + k^2 - (k - n)^2) / 2 gives
//   V[k] = conj(c[k]) (a * b)[k],  a[n] = v[n] conj(c[n]),  c[n] = exp(i pi n^2 / N),
// a cyclic convolution with b (c wrapped around) of size M >= 2N - 1, which
// is M^2 / beta G*(G(a) . beta G(b)), G* the scaled inverse.
// The DCT-I and DST-I are DFTs of C = 2(N -+ 1) points of their even and odd
// extensions; with C a power of two, one FFT of C points. The DCT-IV with
// C = 2N a power of two is one complex DFT of N/2 points:
//   w[n] = (x[2n] + i x[N-1-2n]) exp(-i pi (4n + 1) / 2C),  W = DFT_{N/2}(w),
//   y[2k] = 2 Re(W[k] r[k]),  y[N-1-2k] = 2 Re(W[k] i r[k]),  r[k] = exp(-i pi 4k / 2C),
// since (4n + 1)(4k + 1) / 4N = 4nk / N + (4n + 1) / 4N + k / N, and the
// samples x[N-1-2n] and outputs y[N-1-2k] turn cos into sin and -sin into cos.
// Otherwise each of the three folds to a sum over its N samples alone,
//   DCT-I:  y[k] = 2 Re A[k],       A[k] = sum_j u[j] exp(-2 pi i j k / C),
//           u[j] = x[j], halved (times sqrt(2)/2 when orthonormal) at both ends;
//   DST-I:  y[k] = -2 Im A[k + 1],  A[k] = sum_j x[j - 1] exp(-2 pi i j k / C);
//   DCT-IV: y[k] = 2 Re(exp(-i pi (2k + 1) / 2C) A[k]),
//           A[k] = sum_j x[j] exp(-i pi 2j / 2C) exp(-2 pi i j k / C),
// since (2j + 1)(2k + 1) / 4 = jk + j/2 + k/2 + 1/4; with inputs and outputs
// in a window of `span` = N indices (the DST-I's shifted by one, which only
// moves the chirp: nk = (n^2 + k^2 - (k - n)^2) / 2 holds for every n, k).
// A convolution whose inputs and outputs lie in a window of S indices needs
// only c[m] for |m| < S and M >= 2S - 1: half the size of the whole DFT's.
//
// Rader's DFT, for the DCT-I and DST-I whose C = 2p, p an odd prime, halves
// that again. The DFT of C points of the even (odd) extension e splits by
// the parity of k, since exp(-2 pi i j k / C) is exp(-2 pi i r (k/2) / p)
// for k even and (-1)^r exp(-2 pi i r ((k + p)/2) / p) for k odd, r = j mod
// p (indices of X taken mod C):
//   X[2m] = S[m],  X[2m - p] = E[m],  s[r] = e[r] + e[r + p],
//   e'[r] = (-1)^r (e[r] - e[r + p]),  Z = DFT_p(s + i e') = S + i E,
// where s and e' are real and even (DCT-I: S and E real, read as Re Z and
// Im Z) or real and odd (DST-I: S and E imaginary, Im Z = Im S and Re Z =
// -Im E). With g a primitive root mod p, h = (p - 1)/2 and g^h = -1, the
// even (odd) z = s + i e' has a[q] = z[g^-q] = +-a[q + h], so
//   Z[g^q] = z[0] + sum_{q' < h} a[q'] b[q - q'],
//   b[m] = 2 cos(2 pi g^m / p)  (DCT-I),  -2i sin(2 pi g^m / p)  (DST-I),
// a convolution with inputs and outputs in a window of h indices (M >= 2h -
// 1 = p - 2), kernel b / 2 held as Bluestein's is; and Z[0] = z[0] + 2 sum
// a[q], twice the spectrum's first element (the DST-I's z[0] = Z[0] = 0).
// The samples enter once each: s and e' at r hold e[r] +- e[p - r] of one
// pair of samples, |error|^2 = 2 (d1^2 + d2^2), sqrt(2 n) in 2-norm for n
// inexact samples; the DCT-I's ends (z[0] alone) 2 units a part, or 7 with
// the orthonormal sqrt(2). z[0], the convolution and 2 sum a[q] meet at the
// coarsest of their scales, each floored there (one unit a part) when it is
// finer.
//
// The mirrored Bluestein's DFT serves the other DCT-I and DST-I whose C = 2m,
// m odd: the same z = s + i e', even (odd), whose DFT of m points is even
// (odd) too, so that Z[k] for k <= h = (m - 1)/2 gives every output. With
// c[n] = exp(i pi n^2 / m) and nk = (n^2 + k^2 - (k - n)^2) / 2 = -(n^2 + k^2
// - (k + n)^2) / 2,
//   Z[k] = conj(c[k]) sum_{0 <= n <= h} a[n] (c[k - n] +- c[k + n]),
//   a[n] = z[n] conj(c[n]), a[0] = z[0] / 2,
// (+ for the DCT-I, - for the DST-I, whose z[0] = Z[0] = 0 leave the window
// [1, h]): a convolution with c and one of the reflected a, a[-n], with c
// shifted, each with inputs and outputs in a window of h + 1 (h) indices, so
// M >= m (m - 2). At N = 2^k both are FFTs of N points, as Rader's. The
// reflected a's FFT is a's read at -f: one FFT for both, three products for
// each pair of points f and -f, since c is even (Convolve), and one FFT
// back. The samples enter as in Rader's; a[0] is off by
// half z[0]'s error and the halving's floor, 1.5 or 4 units a part; the
// chirps' products as Bluestein's; the two products' floors and errors add.
// The factor 2 is an exact shift of the exponent. The halved DCT-IV's w[n]
// has modulus below sqrt(2) 2^(64L-7), so its twiddle's error adds below
// 0.045 of a unit: 1.5 units a point, as for the DCT-III's.
//
// Error argument, in units of the value each step holds (all shifts between
// steps are exact powers of two, and the bounds are scaled with them):
//   * the input: each floored sample is off by (-1, 0], 2-norm sqrt(N); a
//     halved end of the folded DCT-I floor(floor(x)/2) by (-1, 0] of x/2, and
//     its orthonormal floor(floor(x) sqrt(2)/2~) by 1 + 0.71 + 1/32 < 1.75;
//     the DCT-IV's rotated samples as a twiddle product (below);
//   * each scaled FFT: FftErrorBound (bound.h), given the input's error;
//   * each twiddle or chirp product: one unit per part from the floor
//     (sqrt 2 in modulus), plus the held factor's error 2^-(64L-2) times the
//     value, below 1/32 of a unit at the magnitudes kept here, plus the
//     incoming error times |factor| <= 1 + 2^-(64L-2);
//   * the kernel beta G(b): its FFT's bound, element by element, in
//     Plan::kernel_error, and |kernel| <= kernel_largest;
//   * the last product: R[k] = floor(Re(V W)) is within 1 + 1/4 + E_V (1 +
//     2^-(64L-3)) of Re(V W) exactly, E_V the bound on each |V[k]| error.
// Every value stays below 2^(64L-4) in modulus: the samples start below
// 2^(64L-7), a scaled FFT grows a modulus by at most 2 units a stage, and
// the normalising shifts between steps aim at 2^(64L-8).
// The direct sum adds N floored products x[j] cos, each within 1 + 1/32 of
// its exact value (a weight of 1 or 0 is exact), plus the sample's own
// floor: 2.04 units a term, and 0 for a term whose weight is exactly 0. A
// group of more than 8 samples starts DirectSumHeadroom bits lower, so that
// its sums stay below 2^(64L-3) (transform.h).
#include "engine/transform.h"

#include <cstdlib>
#include <cstring>

#include "engine/bound.h"
#include "engine/tables.h"

namespace dct_ii_engine {

namespace {

template <typename T>
T *Zeroed(const std::size_t count) {
    return static_cast<T *>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

// Working memory of one call, zero-filled: inside the object for a small
// table, so that such a call asks the allocator for nothing.
template <typename T>
class Scratch {
 public:
    explicit Scratch(const std::size_t count) {
        if (count * sizeof(T) <= sizeof inline_) {
            std::memset(static_cast<void *>(inline_), 0, count * sizeof(T));  // what is used
            data_ = reinterpret_cast<T *>(inline_);
        } else {
            data_ = Zeroed<T>(count);
        }
    }
    ~Scratch() {
        if (data_ != reinterpret_cast<T *>(inline_)) std::free(data_);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    T *get() { return data_; }

 private:
    alignas(16) unsigned char inline_[512];
    T *data_;
};

// cos(pi e / 2N) for e in [0, 4N).
template <int L>
Fixed<L> CosineAt(const Plan<L> &plan, const std::int64_t e) {
    const std::int64_t n = plan.count;
    const std::int64_t folded = e <= 2 * n ? e : 4 * n - e;
    if (folded <= n) return plan.quarter[folded];
    return Negate(plan.quarter[2 * n - folded]);
}

// b times the twiddle -i (or its conjugate i): the table holds that twiddle
// exactly (tables.h), so its floored product is this, exactly, without the
// products.
template <int L>
Complex<L> QuarterTurn(const Complex<L> &b, const bool conjugate) {
    return conjugate ? Complex<L>{Negate(b.im), b.re} : Complex<L>{b.im, Negate(b.re)};
}

// The scaled FFT of 2^stages points, with the twiddles of one `stride` times
// its size (every stride-th of them is its own).
template <int L>
void Fft(Complex<L> *data, const int stages, const Complex<L> *twiddles, const std::int64_t stride,
         const bool inverse) {
    const std::int64_t size = std::int64_t{1} << stages;
    for (std::int64_t i = 1, j = 0; i < size; ++i) {
        std::int64_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            const Complex<L> t = data[i];
            data[i] = data[j];
            data[j] = t;
        }
    }
    for (std::int64_t half = 1; half < size; half *= 2) {
        const std::int64_t step = size / (2 * half);
        for (std::int64_t start = 0; start < size; start += 2 * half) {
            for (std::int64_t j = 0; j < half; ++j) {
                Complex<L> &a = data[start + j];
                Complex<L> &b = data[start + j + half];
                // j = half/2 is the angle pi/2: the twiddle -i.
                const Complex<L> t = j == 0 ? b
                                     : 2 * j == half
                                         ? QuarterTurn(b, inverse)
                                         : MulTwiddleFloor(b, twiddles[j * step * stride], inverse);
                const Complex<L> top{HalveFloor(Add(a.re, t.re)), HalveFloor(Add(a.im, t.im))};
                b = {HalveFloor(Sub(a.re, t.re)), HalveFloor(Sub(a.im, t.im))};
                a = top;
            }
        }
    }
}

template <int L>
int LargestBits(const Complex<L> *data, const std::int64_t count) {
    int bits = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const int re = MagnitudeBits(data[i].re), im = MagnitudeBits(data[i].im);
        if (re > bits) bits = re;
        if (im > bits) bits = im;
    }
    return bits;
}

// Shifts every value up so that the largest part lies below 2^(64L-8);
// returns the shift, and in `largest` a bound b with every part below 2^b
// after it (a shift adds its bits to each part's).
template <int L>
int Normalise(Complex<L> *data, const std::int64_t count, int *largest = nullptr) {
    const int bits = LargestBits(data, count);
    const int shift = bits == 0 ? 0 : (64 * L - 8) - bits;
    if (largest != nullptr) *largest = shift > 0 ? bits + shift : bits;
    if (shift <= 0) return 0;
    for (std::int64_t i = 0; i < count; ++i) {
        data[i].re = ShiftLeft(data[i].re, shift);
        data[i].im = ShiftLeft(data[i].im, shift);
    }
    return shift;
}

template <int L>
Fixed<L> SixteenthFloor(const Fixed<L> &a) {
    return HalveFloor(HalveFloor(HalveFloor(HalveFloor(a))));
}

// A twiddle in data units of 2^-(64L-6): a sixteenth of it, floored.
template <int L>
Complex<L> KernelElement(const Complex<L> &twiddle) {
    return {SixteenthFloor(twiddle.re), SixteenthFloor(twiddle.im)};
}

// The kernel's FFT, its scale and its bound, from plan.kernel holding b[m]
// at m mod M for |m| < window, in data units (KernelElement); the mirrored
// Bluestein's second kernel, of as many elements, goes with it to the same
// scale.
template <int L>
void TransformKernel(Plan<L> &plan, const std::int64_t window) {
    const std::int64_t n = window;
    const std::int64_t size = std::int64_t{1} << plan.stages;
    Complex<L> *const kernels[] = {plan.kernel, plan.mirror_kernel};
    int bits = 0;
    for (Complex<L> *b : kernels) {
        if (b == nullptr) continue;
        Fft(b, plan.stages, plan.twiddles, 1, false);
        const int largest = LargestBits(b, size);
        if (largest > bits) bits = largest;
    }
    // Each of the 2 window - 1 wrapped elements: the floor (sqrt 2) and the
    // twiddle's own error (1/16).
    const double input_error = Up(1.5 * Up(std::sqrt(static_cast<double>(2 * n))));
    const double error = FftErrorBound(plan.stages, input_error);
    // |part| <= 2^bits, so |element| < 2^(bits + 1) <= 2^(64L-2) after the shift.
    const int shift = (64 * L - 3) - bits;
    for (Complex<L> *b : kernels) {
        if (b == nullptr) continue;
        for (std::int64_t m = 0; m < size; ++m) {
            b[m].re = ShiftLeft(b[m].re, shift);
            b[m].im = ShiftLeft(b[m].im, shift);
        }
    }
    // Twiddle units are 16 times finer than the data units of the FFT.
    plan.kernel_shift = shift - 4;
    plan.kernel_error = Up(std::ldexp(error, shift));
    plan.kernel_largest = std::ldexp(1.0, bits + 1 + shift);
}

// Bluestein's kernel: the chirp c[m] at m and -m.
template <int L>
void MakeChirpKernel(Plan<L> &plan) {
    const std::int64_t n = plan.span;
    const std::int64_t size = std::int64_t{1} << plan.stages;
    for (std::int64_t m = 0; m < n; ++m) {
        const Complex<L> c = KernelElement(plan.chirp[m]);
        plan.kernel[m] = c;
        if (m != 0) plan.kernel[size - m] = c;
    }
    TransformKernel(plan, n);
}

std::int64_t PowerMod(std::int64_t base, std::int64_t exponent, const std::int64_t m) {
    std::int64_t result = 1 % m;
    for (base %= m; exponent > 0; exponent /= 2) {
        if (exponent % 2 != 0) result = MulMod(result, base, m);
        base = MulMod(base, base, m);
    }
    return result;
}

// p when `count` = 2p for a prime p >= 11 and `span` is the window of the
// DCT-I (p + 1 samples) or the DST-I (p - 1) of that C; 0 otherwise.
std::int64_t RaderPrime(const std::int64_t count, const std::int64_t span) {
    const std::int64_t p = count / 2;
    if (count % 2 != 0 || p < 11 || p % 2 == 0 || (span != p + 1 && span != p - 1)) return 0;
    for (std::int64_t d = 3; d <= p / d; d += 2) {
        if (p % d == 0) return 0;
    }
    return p;
}

// The least primitive root mod the prime p: g^((p-1)/f) != 1 for every
// prime factor f of p - 1.
std::int64_t PrimitiveRoot(const std::int64_t p) {
    std::int64_t factors[64];
    int factor_count = 0;
    std::int64_t rest = p - 1;
    for (std::int64_t f = 2; f <= rest / f; ++f) {
        if (rest % f != 0) continue;
        factors[factor_count++] = f;
        while (rest % f == 0) rest /= f;
    }
    if (rest > 1) factors[factor_count++] = rest;
    for (std::int64_t g = 2;; ++g) {
        bool primitive = true;
        for (int i = 0; i < factor_count && primitive; ++i)
            primitive = PowerMod(g, (p - 1) / factors[i], p) != 1;
        if (primitive) return g;
    }
}

// Rader's kernel b[m] / 2 at m mod M for |m| < h: cos(2 pi r / p) or
// -i sin(2 pi r / p), r = g^m mod p, from cos(pi e / 2C) with C = 2p, e = 8r
// (sin(pi e / 2C) = cos(pi (e + 3C) / 2C)).
template <int L>
void MakeRaderKernel(Plan<L> &plan) {
    const std::int64_t p = plan.prime, h = (p - 1) / 2, period = 8 * p;
    const std::int64_t size = std::int64_t{1} << plan.stages;
    std::int64_t r = 1;  // g^m
    for (std::int64_t m = 0; m < p - 1; ++m, r = MulMod(r, plan.generator, p)) {
        if (m == h) continue;  // g^h = -1: the index h is outside the window
        const Complex<L> twiddle =
            plan.rader_sine
                ? Complex<L>{Fixed<L>{}, Negate(CosineAt(plan, (8 * r + 6 * p) % period))}
                : Complex<L>{CosineAt(plan, 8 * r % period), Fixed<L>{}};
        // m in (h, 2h) is the index m - 2h in (-h, 0).
        plan.kernel[m < h ? m : size - (2 * h - m)] = KernelElement(twiddle);
    }
    TransformKernel(plan, h);
}

// The mirrored Bluestein's DFT of m = C/2 points: its input's first index
// (the DST-I's z[0] is 0), the last, h = (m - 1)/2, and the window between.
struct MirroredWindow {
    std::int64_t first, last, size;
};

MirroredWindow MirroredWindowOf(const std::int64_t count, const bool sine) {
    const std::int64_t first = sine ? 1 : 0, last = (count / 2 - 1) / 2;
    return {first, last, last - first + 1};
}

// The mirrored Bluestein's chirp c[n] = exp(i pi n^2 / m) = cos + i sin of
// pi e / 2C with e = 4 (n^2 mod C), C = 2m; sin(pi e / 2C) = cos(pi (e + 3C) / 2C).
template <int L>
Complex<L> MirroredChirp(const Plan<L> &plan, const std::int64_t n) {
    const std::int64_t c = plan.count;
    const auto square = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n);
    const auto e = static_cast<std::int64_t>(4 * (square % static_cast<std::uint64_t>(c)));
    return {CosineAt(plan, e), CosineAt(plan, (e + 3 * c) % (4 * c))};
}

// The mirrored Bluestein's kernels: c[j] at j mod M for |j| < window, and
// +-c[j] (- for the DST-I) at j - 2 first for 2 first <= j <= 2 last.
template <int L>
void MakeMirroredKernels(Plan<L> &plan, const bool sine) {
    const MirroredWindow window = MirroredWindowOf(plan.count, sine);
    const std::int64_t size = std::int64_t{1} << plan.stages;
    for (std::int64_t j = 0; j <= 2 * window.last; ++j) {
        const Complex<L> c = MirroredChirp(plan, j);
        if (j <= window.last) plan.chirp[j] = c;
        if (j < window.size) {
            plan.kernel[j] = KernelElement(c);
            if (j != 0) plan.kernel[size - j] = plan.kernel[j];
        }
        if (j >= 2 * window.first) {
            const Complex<L> reflected = sine ? Complex<L>{Negate(c.re), Negate(c.im)} : c;
            plan.mirror_kernel[j - 2 * window.first] = KernelElement(reflected);
        }
    }
    TransformKernel(plan, window.size);
    // For Convolve's three products a pair of frequencies: b is even, and so
    // is its exact transform, which the element held at f approximates at -f
    // within the same bound; so each element at -f becomes a copy of that at
    // f. The second kernel is then held as its difference from the first,
    // exact, below 2^(64L-2) a part (TransformKernel).
    for (std::int64_t f = 1; f < size / 2; ++f) plan.kernel[size - f] = plan.kernel[f];
    for (std::int64_t f = 0; f < size; ++f) {
        Complex<L> &d = plan.mirror_kernel[f];
        d = {Sub(d.re, plan.kernel[f].re), Sub(d.im, plan.kernel[f].im)};
    }
}

// Whether `count` = 2m, m odd and at least 5, and `span` is the window of
// its DCT-I (m + 1 samples) or DST-I (m - 1).
bool MirroredSize(const std::int64_t count, const std::int64_t span) {
    const std::int64_t m = count / 2;
    return count % 2 == 0 && m % 2 != 0 && m >= 5 && (span == m + 1 || span == m - 1);
}

}  // namespace

template <int L>
void FreePlan(void *entry) {
    auto *plan = static_cast<Plan<L> *>(entry);
    if (plan == nullptr) return;
    std::free(plan->quarter);
    std::free(plan->twiddles);
    std::free(plan->chirp);
    std::free(plan->kernel);
    std::free(plan->mirror_kernel);
    std::free(plan);
}

template <int L>
Plan<L> *MakePlan(const std::int64_t count, const std::int64_t span) {
    auto *plan = Zeroed<Plan<L>>(1);
    if (plan == nullptr) return nullptr;
    plan->count = count;
    int stages = 0;
    while ((std::int64_t{1} << stages) < count) ++stages;
    const bool power_of_two = (std::int64_t{1} << stages) == count;
    plan->prime = power_of_two ? 0 : RaderPrime(count, span);
    plan->rader = plan->prime != 0;
    plan->mirrored = !power_of_two && !plan->rader && MirroredSize(count, span);
    const bool mirrored_sine = plan->mirrored && span == count / 2 - 1;  // the DST-I's window
    plan->bluestein = !power_of_two && !plan->rader && !plan->mirrored;
    plan->span = power_of_two ? count : span;
    if (plan->rader) {
        const std::int64_t p = plan->prime;
        plan->rader_sine = span == p - 1;
        plan->generator = PrimitiveRoot(p);
        plan->inverse_generator = PowerMod(plan->generator, p - 2, p);
        stages = 0;
        while ((std::int64_t{1} << stages) < p - 2) ++stages;
    } else if (plan->bluestein) {
        stages = 0;
        while ((std::int64_t{1} << stages) < 2 * span - 1) ++stages;
    } else if (plan->mirrored) {
        const MirroredWindow window = MirroredWindowOf(count, mirrored_sine);
        stages = 0;
        while ((std::int64_t{1} << stages) < 2 * window.size - 1) ++stages;
    }
    plan->stages = stages;
    const std::int64_t size = std::int64_t{1} << stages;
    plan->quarter = Zeroed<Fixed<L>>(static_cast<std::size_t>(count + 1));
    plan->twiddles = Zeroed<Complex<L>>(static_cast<std::size_t>(size / 2));
    plan->bytes = sizeof(Plan<L>) + static_cast<std::size_t>(count + 1) * sizeof(Fixed<L>) +
                  static_cast<std::size_t>(size / 2) * sizeof(Complex<L>);
    bool ready = plan->quarter != nullptr && plan->twiddles != nullptr &&
                 BuildQuarterCosines<L>(count, plan->quarter, plan->constants) &&
                 BuildFftTwiddles<L>(size, plan->twiddles);
    if (ready && plan->bluestein) {
        // The folded DST-I's window starts at 1: its chirp goes to c[span].
        const std::int64_t chirps = span < count ? span + 1 : count;
        plan->chirp = Zeroed<Complex<L>>(static_cast<std::size_t>(chirps));
        plan->kernel = Zeroed<Complex<L>>(static_cast<std::size_t>(size));
        plan->bytes += static_cast<std::size_t>(chirps + size) * sizeof(Complex<L>);
        ready = plan->chirp != nullptr && plan->kernel != nullptr;
        if (ready) {
            // exp(i pi n^2 / C) = cos + i sin of pi e / 2C with e = 2 (n^2 mod 2C);
            // sin(pi e / 2C) = cos(pi (e + 3C) / 2C).
            const auto period = static_cast<std::uint64_t>(2 * count);
            for (std::int64_t m = 0; m < chirps; ++m) {
                const auto square = static_cast<std::uint64_t>(m) * static_cast<std::uint64_t>(m);
                const auto e = static_cast<std::int64_t>(2 * (square % period));
                plan->chirp[m] = {CosineAt(*plan, e),
                                  CosineAt(*plan, (e + 3 * count) % (4 * count))};
            }
            MakeChirpKernel(*plan);
        }
    }
    if (ready && plan->rader) {
        plan->kernel = Zeroed<Complex<L>>(static_cast<std::size_t>(size));
        plan->bytes += static_cast<std::size_t>(size) * sizeof(Complex<L>);
        ready = plan->kernel != nullptr;
        if (ready) MakeRaderKernel(*plan);
    }
    if (ready && plan->mirrored) {
        const auto chirps =
            static_cast<std::size_t>(MirroredWindowOf(count, mirrored_sine).last + 1);
        plan->chirp = Zeroed<Complex<L>>(chirps);
        plan->kernel = Zeroed<Complex<L>>(static_cast<std::size_t>(size));
        plan->mirror_kernel = Zeroed<Complex<L>>(static_cast<std::size_t>(size));
        plan->bytes += (chirps + 2 * static_cast<std::size_t>(size)) * sizeof(Complex<L>);
        ready = plan->chirp != nullptr && plan->kernel != nullptr && plan->mirror_kernel != nullptr;
        if (ready) MakeMirroredKernels(*plan, mirrored_sine);
    }
    if (!ready) {
        FreePlan<L>(plan);
        return nullptr;
    }
    return plan;
}

std::int64_t PlanSpan(const Shape &shape) {
    const std::int64_t c = shape.plan_count;
    const bool power_of_two = (c & (c - 1)) == 0;
    const bool folds =
        shape.sum == Sum::kCosineI || shape.sum == Sum::kSineI || shape.sum == Sum::kCosineIV;
    return folds && !power_of_two ? shape.count : c;
}

bool UsesDirectSum(const std::int64_t count, const std::int64_t members, const bool mirrored,
                   const std::int64_t convolution_work) {
    // Measured: as a direct sum the DCT-I of 16 takes half the time of
    // Bluestein's FFTs of 32 points, and the DCT-I of 32 twice that of
    // Rader's FFTs of 32; the two cross near this weighing. It is 4 members
    // outputs < work, without the product, which a table of 2^31 samples in
    // one band would take beyond 64 bits.
    const std::int64_t outputs = mirrored ? (count + 1) / 2 : count;
    return count <= 4 || members <= 4 ||
           (convolution_work > 0 && members <= (convolution_work - 1) / (4 * outputs));
}

int DirectSumHeadroom(const std::int64_t members) {
    int bits = 0;
    while ((std::int64_t{8} << bits) < members) ++bits;
    return bits;
}

namespace {

// The cyclic convolution of data (M = 2^stages points, within input_error
// in 2-norm of the exact input) with the plan's kernel b, in place and
// before any normalising shift: data becomes (data * b) 2^-increment within
// `error` in 2-norm. With the mirrored Bluestein's second kernel b', it is
// data * b + data~ * b', data~[n] = data[-n mod M], whose FFT is the first's
// read at -f: two products a point in effect, whose floors and errors add. The
// spectrum's first element, the sum of the input times 2^-(stages -
// spectrum_shift), is kept within spectrum_error.
template <int L>
struct Convolution {
    double error = 0.0;
    int increment = 0;
    Complex<L> spectrum_first{};
    double spectrum_error = 0.0;
    int spectrum_shift = 0;
};

template <int L>
Convolution<L> Convolve(const Plan<L> &plan, Complex<L> *data, const double input_error) {
    const std::int64_t size = std::int64_t{1} << plan.stages;
    Convolution<L> result;
    Fft(data, plan.stages, plan.twiddles, 1, false);
    int spectrum_bits = 0;
    const int a_shift = Normalise(data, size, &spectrum_bits);
    const double spectrum_error = std::ldexp(FftErrorBound(plan.stages, input_error), a_shift);
    result.spectrum_first = data[0];
    result.spectrum_error = spectrum_error;
    result.spectrum_shift = a_shift;
    const double root_size = Up(std::sqrt(static_cast<double>(size)));
    const double twiddle_unit = std::ldexp(1.0, -(64 * L - 2));
    const double kernel_largest = Up(plan.kernel_largest * twiddle_unit);
    const double kernel_error = Up(plan.kernel_error * twiddle_unit);
    const double spectrum_largest = std::ldexp(1.4143, spectrum_bits);
    // The floors; the spectrum's error through the kernel; the kernel's error
    // on the spectrum: once a kernel.
    const double kernels = plan.mirror_kernel != nullptr ? 2.0 : 1.0;
    const double product_error =
        Up(kernels * Up(Up(1.5 * Up(root_size * 1.4143)) +
                        Up(Up(spectrum_error * Up(kernel_largest + kernel_error)) +
                           Up(root_size * Up(kernel_error * spectrum_largest)))));
    if (plan.mirror_kernel == nullptr) {
        for (std::int64_t m = 0; m < size; ++m)
            data[m] = MulTwiddleFloor(data[m], plan.kernel[m], false);
    } else {
        // f and -f together, each from both spectra, in three products
        // instead of four: with b even, A(f) b + A(-f) b'(f) and A(-f) b +
        // A(f) b'(-f) share (A(f) + A(-f)) b and differ by A(-f) d(f) and
        // A(f) d(-f), d = b' - b the plan's second kernel. The identity is
        // exact in the held kernels, so each output still carries two floors
        // and the errors of b and b' alone; the sum of two parts below
        // 2^(64L-8) does not wrap.
        for (std::int64_t f = 0; f <= size / 2; ++f) {
            const std::int64_t g = (size - f) % size;
            const Complex<L> a = data[f], reflected = data[g];
            const Complex<L> shared =
                MulTwiddleFloor(Complex<L>{Add(a.re, reflected.re), Add(a.im, reflected.im)},
                                plan.kernel[f], false);
            const auto plus_shared = [&shared](const Complex<L> &p) {
                return Complex<L>{Add(shared.re, p.re), Add(shared.im, p.im)};
            };
            data[f] = plus_shared(MulTwiddleFloor(reflected, plan.mirror_kernel[f], false));
            if (g != f) data[g] = plus_shared(MulTwiddleFloor(a, plan.mirror_kernel[g], false));
        }
    }
    Fft(data, plan.stages, plan.twiddles, 1, true);
    result.error = FftErrorBound(plan.stages, product_error);
    result.increment = 2 * plan.stages - plan.kernel_shift - a_shift;
    return result;
}

// V = DFT_C(data) times 2^-increment, each |V[k]| within `error` (in the
// units of the result) of its exact value, for data within `input_error` in
// 2-norm of the exact input: one scaled FFT, or Bluestein's three. In
// Bluestein's, data[m] stands for the input at m + shift (0 or 1), and V[k]
// for the output at k + shift, all below plan.span.
template <int L>
void ScaledDft(const Plan<L> &plan, Complex<L> *data, const std::int64_t shift,
               const double input_error, double &error, int &increment) {
    const std::int64_t n = plan.span;
    const std::int64_t size = std::int64_t{1} << plan.stages;
    if (!plan.bluestein) {
        Fft(data, plan.stages, plan.twiddles, 1, false);
        error = FftErrorBound(plan.stages, input_error);
        increment = plan.stages;
        return;
    }
    for (std::int64_t m = 0; m < n; ++m)
        data[m] = MulTwiddleFloor(data[m], plan.chirp[m + shift], true);
    const double a_error = Up(input_error + Up(1.5 * Up(std::sqrt(static_cast<double>(n)))));
    const Convolution<L> convolved = Convolve(plan, data, a_error);
    const int d_shift = Normalise(data, size);
    const double d_error = std::ldexp(convolved.error, d_shift);
    for (std::int64_t k = 0; k < n; ++k)
        data[k] = MulTwiddleFloor(data[k], plan.chirp[k + shift], true);
    error = Up(Up(d_error * (1.0 + 0x1p-60)) + 1.5);
    increment = convolved.increment - d_shift;
}

// exp(-i pi m / 2C), 0 <= m <= C.
template <int L>
Complex<L> Rotation(const Plan<L> &plan, const std::int64_t m) {
    return {plan.quarter[m], Negate(plan.quarter[plan.count - m])};
}

// sqrt(2) a = 2 floor(a sqrt(2)/2): off by 2 (1 + 1/32) units at most, the
// floor and the held constant's error at these magnitudes, plus a's own
// error times sqrt(2).
template <int L>
Fixed<L> TimesRootTwo(const Plan<L> &plan, const Fixed<L> &a) {
    return ShiftLeft(MulTwiddleFloor(a, plan.constants[0]), 1);
}

// The direct sum: y[k] = 2 S2 + S1 + sqrt(2) S1' over the terms of weight 2,
// 1 and sqrt(2). For a Mirrored sum (shape.h) y[k] and y[N-1-k] come from
// one pass, with the same bound.
template <int L>
bool DirectSum(const Plan<L> &plan, const Shape &shape, const Fixed<L> *fixed, const bool *inexact,
               const std::int32_t *members, const std::int64_t member_count, const int sigma,
               BandResult<L> &result) {
    const std::int64_t n = shape.count;
    const bool mirrored = Mirrored(shape);
    const std::int64_t outputs = mirrored ? (n + 1) / 2 : n;
    const std::int64_t period = 4 * shape.plan_count;
    // b[k] is linear in k (shape.h): along k each angle a[j] b[k] mod 4C
    // steps by a[j] (b[1] - b[0]), an addition where a product mod 4C would
    // cost divisions. The outputs go by blocks, whose sums stay on the stack.
    const std::int64_t b_step = OutputFactor(shape, 1) - OutputFactor(shape, 0);
    constexpr std::int64_t kBlock = 16;
    for (std::int64_t first = 0; first < outputs; first += kBlock) {
        const std::int64_t block = outputs - first < kBlock ? outputs - first : kBlock;
        Fixed<L> sums[kBlock][2][3] = {};  // by the parity of j, and the weight
        double bounds[kBlock][3] = {};
        for (std::int64_t i = 0; i < member_count; ++i) {
            const std::int64_t j = members[i];
            const int half = RootWeight(shape, j) ? 2 : HalfWeight(shape, j) ? 1 : 0;
            const std::int64_t step = MulMod(SampleFactor(shape, j), b_step, period);
            std::int64_t e = Angle(shape, j, first);
            for (std::int64_t t = 0; t < block; ++t) {
                bool negative = false;
                const std::int64_t m = FoldAngle(shape, e, negative);
                e = e + step >= period ? e + step - period : e + step;
                if (m == plan.count) continue;  // a weight of exactly 0
                const Fixed<L> term =
                    m == 0 ? fixed[i] : MulTwiddleFloor(fixed[i], plan.quarter[m]);
                Fixed<L> &sum = sums[t][j % 2][half];
                sum = negative ? Sub(sum, term) : Add(sum, term);
                bounds[t][half] += m == 0 ? (inexact[i] ? 1.0 : 0.0) : 2.04;
            }
        }
        for (std::int64_t t = 0; t < block; ++t) {
            const std::int64_t k = first + t;
            const double bound =
                Up(Up(2.0 * bounds[t][0] + bounds[t][1]) + Up(2.07 + 1.4143 * bounds[t][2]));
            const auto output = [&](const bool odd_negated) {
                Fixed<L> s[3];
                for (int h = 0; h < 3; ++h)
                    s[h] = odd_negated ? Sub(sums[t][0][h], sums[t][1][h])
                                       : Add(sums[t][0][h], sums[t][1][h]);
                return Add(Add(ShiftLeft(s[0], 1), s[1]), TimesRootTwo(plan, s[2]));
            };
            result.value[k] = output(false);
            result.bound[k] = bound;
            if (mirrored && n - 1 - k != k) {
                result.value[n - 1 - k] = output(true);
                result.bound[n - 1 - k] = bound;
            }
        }
    }
    result.exponent = -sigma;
    return true;
}

// The DCT-IV of C = 2N points, a power of two, by one FFT of N/2 points (the
// head of this file). The pre-twiddle's products are floored as the chirp's
// (1.5 units a point); the post-twiddle's as the DCT-II's (1.25 units, as
// i r[k] is r[k] with its parts swapped, exactly).
template <int L>
bool HalvedCosineIV(const Plan<L> &plan, const Shape &shape, const Fixed<L> *fixed,
                    const std::int32_t *members, const std::int64_t member_count,
                    const double inexact_norm, const int sigma, BandResult<L> &result) {
    const std::int64_t n = shape.count, c = plan.count, half = n / 2;
    Scratch<Complex<L>> data_scratch(static_cast<std::size_t>(half));
    Complex<L> *data = data_scratch.get();
    if (data == nullptr) return false;
    for (std::int64_t i = 0; i < member_count; ++i) {
        const std::int64_t j = members[i];
        if (j % 2 == 0) {
            data[j / 2].re = fixed[i];
        } else {
            data[(n - 1 - j) / 2].im = fixed[i];
        }
    }
    for (std::int64_t m = 0; m < half; ++m)
        data[m] = MulTwiddleFloor(data[m], Rotation(plan, 4 * m + 1), false);
    const double input_error =
        Up(Up(inexact_norm * (1.0 + 0x1p-60)) + Up(1.5 * Up(std::sqrt(static_cast<double>(half)))));
    // The FFT of N/2 = C/4 points takes every fourth twiddle of C's.
    const int stages = plan.stages - 2;
    Fft(data, stages, plan.twiddles, 4, false);
    const double error = FftErrorBound(stages, input_error);
    for (std::int64_t k = 0; k < half; ++k) {
        const Complex<L> r = Rotation(plan, 4 * k);
        result.value[2 * k] = RealOfProductFloor(data[k], r);
        result.value[n - 1 - 2 * k] =
            RealOfProductFloor(data[k], Complex<L>{plan.quarter[c - 4 * k], plan.quarter[4 * k]});
    }
    result.uniform_bound = Up(1.25 + Up(error * (1.0 + 0x1p-60)));
    result.exponent = 1 - sigma + stages;
    return true;
}

// floor(a 2^(from - to)) for to >= from.
template <int L>
Complex<L> ToScale(const Complex<L> &a, const int from, const int to) {
    if (to == from) return a;
    return {ShiftRightFloor(a.re, to - from), ShiftRightFloor(a.im, to - from)};
}

// The bound that goes with ToScale: a part off by `error` units at `from` is
// off by error 2^(from - to) + 1 at `to` (nothing added when no shift is
// made).
double ScaledBound(const double error, const int from, const int to) {
    return to == from ? error : Up(std::ldexp(error, from - to) + 1.0);
}

// The working memory of Rader's and the mirrored Bluestein's DFTs, zeroed:
// the band's samples at their places, and the convolution's M points.
template <int L>
struct FoldedBuffers {
    FoldedBuffers(const Plan<L> &plan, const Shape &shape, const Fixed<L> *fixed,
                  const std::int32_t *members, const std::int64_t member_count)
        : dense_scratch(static_cast<std::size_t>(shape.count)),
          data_scratch(static_cast<std::size_t>(std::int64_t{1} << plan.stages)),
          dense(dense_scratch.get()),
          data(data_scratch.get()) {
        if (dense == nullptr) return;
        for (std::int64_t i = 0; i < member_count; ++i) dense[members[i]] = fixed[i];
    }
    Scratch<Fixed<L>> dense_scratch;
    Scratch<Complex<L>> data_scratch;
    Fixed<L> *dense;
    Complex<L> *data;
};

// z[r] = s[r] + i e'[r], 0 < r < m, of the even (DCT-I) or odd (DST-I)
// extension e of C = 2m points, m odd (the head of this file): s[r] = e[r] +
// e[r+m] and e'[r] = (-1)^r (e[r] - e[r+m]), with e[r] = x[r], e[r+m] =
// x[m-r] (DCT-I) or e[r] = x[r-1], e[r+m] = -x[m-r-1] (DST-I). Below
// 2^(64L-6) a part.
template <int L>
Complex<L> FoldedPair(const Fixed<L> *dense, const std::int64_t m, const std::int64_t r,
                      const bool sine) {
    const Fixed<L> &u = dense[sine ? r - 1 : r];
    const Fixed<L> &v = dense[sine ? m - r - 1 : m - r];
    // By value: g++ 12 for s390x reads a reference bound to the conditional
    // of these two as a stale value.
    const Fixed<L> sum = Add(u, v);
    const Fixed<L> difference = Sub(u, v);
    const Fixed<L> even = sine ? difference : sum;
    const Fixed<L> odd = sine ? sum : difference;
    return {even, r % 2 != 0 ? Negate(odd) : odd};
}

// z[0] = (x[0] + x[m]) + i (x[0] - x[m]) for the DCT-I, 0 for the DST-I;
// `error` a part: each end off by 1 unit, or 3.5 times sqrt(2)
// (TimesRootTwo).
template <int L>
Complex<L> FoldedEnds(const Plan<L> &plan, const Shape &shape, const Fixed<L> *dense,
                      const std::int64_t m, const bool sine, double &error) {
    error = 0.0;
    if (sine) return {};
    Fixed<L> first = dense[0], last = dense[m];
    if (shape.rooted) {
        first = TimesRootTwo(plan, first);
        last = TimesRootTwo(plan, last);
    }
    error = shape.rooted ? 7.0 : 2.0;
    return {Add(first, last), Sub(first, last)};
}

// Z[t] and Z[m - t] = +-Z[t] (- for the DST-I), 0 < t < m, to the outputs:
// DCT-I y[2t] = Re Z[t] for t <= h, y[2t - m] = Im Z[t] above; DST-I
// y[2t - 1] = -Im Z[t], y[2t - m - 1] = Re Z[t].
template <int L>
void EmitFoldedPair(BandResult<L> &result, const std::int64_t m, const std::int64_t t,
                    const Complex<L> &z, const bool sine) {
    const std::int64_t h = (m - 1) / 2;
    const auto emit = [&](const std::int64_t r, const Complex<L> &value) {
        if (sine) {
            if (r <= h) {
                result.value[2 * r - 1] = Negate(value.im);
            } else {
                result.value[2 * r - m - 1] = value.re;
            }
        } else if (r <= h) {
            result.value[2 * r] = value.re;
        } else {
            result.value[2 * r - m] = value.im;
        }
    };
    emit(t, z);
    emit(m - t, sine ? Complex<L>{Negate(z.re), Negate(z.im)} : z);
}

// The DCT-I or DST-I of C = 2p points by Rader's DFT of p (the head of this
// file).
template <int L>
bool RaderTransform(const Plan<L> &plan, const Shape &shape, const Fixed<L> *fixed,
                    const std::int32_t *members, const std::int64_t member_count,
                    const std::int64_t inexact_count, const int sigma, BandResult<L> &result) {
    const std::int64_t p = plan.prime, h = (p - 1) / 2;
    const bool sine = plan.rader_sine;
    FoldedBuffers<L> buffers(plan, shape, fixed, members, member_count);
    Fixed<L> *dense = buffers.dense;
    Complex<L> *data = buffers.data;
    if (dense == nullptr || data == nullptr) return false;
    double z0_error = 0.0;
    const Complex<L> z0 = FoldedEnds(plan, shape, dense, p, sine, z0_error);
    // a[q] = z[r], r = g^-q.
    std::int64_t r = 1;
    for (std::int64_t q = 0; q < h; ++q, r = MulMod(r, plan.inverse_generator, p))
        data[q] = FoldedPair(dense, p, r, sine);
    const double input_error = Up(std::sqrt(Up(2.0 * static_cast<double>(inexact_count))));
    const Convolution<L> convolved = Convolve(plan, data, input_error);
    // The convolution holds b / 2: its scale is one more. 2 sum a[q] is the
    // spectrum's first element at the scale stages - spectrum_shift + 1.
    const int convolution_scale = convolved.increment + 1;
    const int sum_scale = plan.stages - convolved.spectrum_shift + 1;
    int scale = convolution_scale > 0 ? convolution_scale : 0;
    if (!sine && sum_scale > scale) scale = sum_scale;
    const Complex<L> z0_scaled = ToScale(z0, 0, scale);
    const double z0_scaled_error = ScaledBound(z0_error, 0, scale);
    for (std::int64_t q = 0; q < h; ++q) {
        const Complex<L> c = ToScale(data[q], convolution_scale, scale);
        data[q] = {Add(z0_scaled.re, c.re), Add(z0_scaled.im, c.im)};
    }
    double bound = Up(ScaledBound(convolved.error, convolution_scale, scale) + z0_scaled_error);
    if (!sine) {
        const Complex<L> total = ToScale(convolved.spectrum_first, sum_scale, scale);
        data[h] = {Add(z0_scaled.re, total.re), Add(z0_scaled.im, total.im)};
        const double sum_bound =
            Up(ScaledBound(convolved.spectrum_error, sum_scale, scale) + z0_scaled_error);
        if (sum_bound > bound) bound = sum_bound;
    }
    // Every part is now below 2^(64L-4.5), within the range of the FFTs: z[0]
    // below 2^(64L-5.5) (two samples, or sqrt(2) times them), and so are the
    // convolution and the spectrum, whose scaled FFTs grow no modulus beyond
    // their input's, the a[q] below sqrt(2) 2^(64L-6), but by their floors.
    const int shift = Normalise(data, sine ? h : h + 1);
    // Z[r], r = g^q.
    r = 1;
    for (std::int64_t q = 0; q < h; ++q, r = MulMod(r, plan.generator, p))
        EmitFoldedPair(result, p, r, data[q], sine);
    if (!sine) {
        result.value[0] = data[h].re;
        result.value[p] = data[h].im;
    }
    result.uniform_bound = Up(std::ldexp(bound, shift));
    result.exponent = -sigma + scale - shift;
    return true;
}

// The DCT-I or DST-I of C = 2m points, m odd, by the mirrored Bluestein's
// DFT of m (the head of this file).
template <int L>
bool MirroredTransform(const Plan<L> &plan, const Shape &shape, const Fixed<L> *fixed,
                       const std::int32_t *members, const std::int64_t member_count,
                       const std::int64_t inexact_count, const int sigma, BandResult<L> &result) {
    const std::int64_t m = plan.count / 2;
    const bool sine = shape.sum == Sum::kSineI;
    const MirroredWindow window = MirroredWindowOf(plan.count, sine);
    FoldedBuffers<L> buffers(plan, shape, fixed, members, member_count);
    Fixed<L> *dense = buffers.dense;
    Complex<L> *data = buffers.data;
    if (dense == nullptr || data == nullptr) return false;
    // a[0] = z[0] / 2, which both kernels take: each part off by half its
    // error and the halving's floor.
    double z0_error = 0.0;
    const Complex<L> z0 = FoldedEnds(plan, shape, dense, m, sine, z0_error);
    if (!sine) data[0] = {HalveFloor(z0.re), HalveFloor(z0.im)};
    const double a0_error = sine ? 0.0 : Up(1.4143 * Up(0.5 * z0_error + 0.5));
    // a[t] = z[t] conj(c[t]): the samples' floors, sqrt(2 n) in 2-norm as
    // Rader's; each product's floor and its twiddle's error, 1.5 a point.
    // From t = 1: a[0] is set above, and the DST-I's window starts there.
    for (std::int64_t t = 1; t <= window.last; ++t)
        data[t - window.first] =
            MulTwiddleFloor(FoldedPair(dense, m, t, sine), plan.chirp[t], true);
    const double samples_error = Up(std::sqrt(Up(2.0 * static_cast<double>(inexact_count))));
    const double input_error = Up(Up(Up(samples_error * (1.0 + 0x1p-60)) +
                                     Up(1.5 * Up(std::sqrt(static_cast<double>(window.size))))) +
                                  a0_error);
    const Convolution<L> convolved = Convolve(plan, data, input_error);
    const int shift = Normalise(data, window.size);
    const double error = Up(Up(std::ldexp(convolved.error, shift) * (1.0 + 0x1p-60)) + 1.5);
    // Z[t] = conj(c[t]) times the convolution at t.
    for (std::int64_t t = window.first; t <= window.last; ++t) {
        const Complex<L> z = MulTwiddleFloor(data[t - window.first], plan.chirp[t], true);
        if (t == 0) {
            result.value[0] = z.re;
            result.value[m] = z.im;
        } else {
            EmitFoldedPair(result, m, t, z, sine);
        }
    }
    result.uniform_bound = error;
    result.exponent = -sigma + convolved.increment - shift;
    return true;
}

}  // namespace

template <int L>
bool TransformBand(const Plan<L> &plan, const Shape &shape, const std::int64_t *significand,
                   const int *power, const std::int32_t *members, const std::int64_t member_count,
                   const int top, BandResult<L> &result) {
    const std::int64_t n = plan.count;
    const bool direct = UsesDirectSum(plan, shape, member_count);
    const int sigma = (64 * L - 7) - top - (direct ? DirectSumHeadroom(member_count) : 0);
    Scratch<Fixed<L>> fixed_scratch(static_cast<std::size_t>(member_count));
    Scratch<bool> inexact_scratch(static_cast<std::size_t>(member_count));
    Fixed<L> *fixed = fixed_scratch.get();
    bool *inexact = inexact_scratch.get();
    if (fixed == nullptr || inexact == nullptr) return false;
    std::int64_t inexact_count = 0;
    for (std::int64_t i = 0; i < member_count; ++i) {
        const std::int32_t j = members[i];
        bool exact = true;
        fixed[i] = FromScaledInteger<L>(significand[j], power[j] + sigma, exact);
        inexact[i] = !exact;
        inexact_count += exact ? 0 : 1;
    }
    if (direct) return DirectSum(plan, shape, fixed, inexact, members, member_count, sigma, result);
    // The DCT-I, DST-I and DCT-IV folded to their N samples (the head of this
    // file).
    const bool folded = plan.span < plan.count;
    // The input's error in 2-norm: each floored sample is off by (-1, 0] and
    // appears once (DCT-II, DCT-IV, the folded sums) or at most twice (the
    // others).
    const bool once = folded || shape.sum == Sum::kCosineII || shape.sum == Sum::kCosineIV;
    const double inexact_norm =
        Up(std::sqrt(static_cast<double>(once ? inexact_count : 2 * inexact_count)));
    if (plan.rader)
        return RaderTransform(plan, shape, fixed, members, member_count, inexact_count, sigma,
                              result);
    if (plan.mirrored)
        return MirroredTransform(plan, shape, fixed, members, member_count, inexact_count, sigma,
                                 result);
    if (shape.sum == Sum::kCosineIV && !plan.bluestein)
        return HalvedCosineIV(plan, shape, fixed, members, member_count, inexact_norm, sigma,
                              result);
    const std::int64_t size = std::int64_t{1} << plan.stages;
    Scratch<Complex<L>> data_scratch(static_cast<std::size_t>(size));
    Complex<L> *data = data_scratch.get();
    if (data == nullptr) return false;
    double input_error = inexact_norm;
    switch (shape.sum) {
        case Sum::kCosineII:
        case Sum::kCosineIV:
            if (folded) {
                // x[j] exp(-i pi 2j / 2C): one unit a part from the floor, and
                // the twiddle's error below 1/16 of a unit, 1.5 a point.
                for (std::int64_t i = 0; i < member_count; ++i) {
                    const std::int64_t j = members[i];
                    data[j] = MulTwiddleFloor(Complex<L>{fixed[i], Fixed<L>{}},
                                              Rotation(plan, 2 * j), false);
                }
                input_error = Up(Up(inexact_norm * (1.0 + 0x1p-60)) +
                                 Up(1.5 * Up(std::sqrt(static_cast<double>(member_count)))));
                break;
            }
            // Makhoul's order: v[n] = x[2n], v[C-1-n] = x[2n+1] (DCT-IV: the
            // DCT-II of 2N points whose last N samples are 0).
            for (std::int64_t i = 0; i < member_count; ++i) {
                const std::int64_t j = members[i];
                const std::int64_t position = j % 2 == 0 ? j / 2 : n - 1 - j / 2;
                data[position].re = fixed[i];
            }
            break;
        case Sum::kCosineIII: {
            // conj(c[j]) = (x[j] + i x[C-j]) exp(-i pi j / 2C), x[C] = 0; each
            // product floored, one unit a part, and the twiddle's error below
            // 1/16 of a unit at these magnitudes: 1.5 a point at most.
            Scratch<Fixed<L>> dense_scratch(static_cast<std::size_t>(n + 1));
            Fixed<L> *dense = dense_scratch.get();
            if (dense == nullptr) return false;
            for (std::int64_t i = 0; i < member_count; ++i) dense[members[i]] = fixed[i];
            // The orthonormal scaling's sqrt(2) x[0]: 2.07 units and x[0]'s
            // own error grown by sqrt(2) - 1, below 3.5 in all.
            if (shape.rooted) dense[0] = TimesRootTwo(plan, dense[0]);
            for (std::int64_t j = 0; j < n; ++j) {
                const Complex<L> a{dense[j], j == 0 ? Fixed<L>{} : dense[n - j]};
                data[j] = MulTwiddleFloor(a, Rotation(plan, j), false);
            }
            input_error = Up(Up(Up(inexact_norm * (1.0 + 0x1p-60)) +
                                Up(1.5 * Up(std::sqrt(static_cast<double>(n))))) +
                             (shape.rooted ? 3.5 : 0.0));
            break;
        }
        case Sum::kCosineI:
            if (folded) {
                // Both ends halved, or times sqrt(2)/2 for the orthonormal
                // scaling: each off by 1.75 units at most.
                for (std::int64_t i = 0; i < member_count; ++i) {
                    const std::int64_t j = members[i];
                    const bool end = j == 0 || j == shape.count - 1;
                    data[j].re = !end           ? fixed[i]
                                 : shape.rooted ? MulTwiddleFloor(fixed[i], plan.constants[0])
                                                : HalveFloor(fixed[i]);
                }
                input_error = Up(inexact_norm + 3.5);
                break;
            }
            // The even extension of 2(N-1) points.
            for (std::int64_t i = 0; i < member_count; ++i) {
                const std::int64_t j = members[i];
                data[j].re = fixed[i];
                if (j != 0 && j != n / 2) data[n - j].re = fixed[i];
            }
            // The orthonormal scaling's sqrt(2) on both ends, 3.5 units each
            // (as for the DCT-III).
            if (shape.rooted) {
                data[0].re = TimesRootTwo(plan, data[0].re);
                data[n / 2].re = TimesRootTwo(plan, data[n / 2].re);
                input_error = Up(input_error + 7.0);
            }
            break;
        case Sum::kSineI:
            if (folded) {
                for (std::int64_t i = 0; i < member_count; ++i) data[members[i]].re = fixed[i];
                break;
            }
            // The odd extension of 2(N+1) points.
            for (std::int64_t i = 0; i < member_count; ++i) {
                const std::int64_t j = members[i];
                data[j + 1].re = fixed[i];
                data[n - j - 1].re = Negate(fixed[i]);
            }
            break;
    }
    double error = 0.0;
    int increment = 0;
    // The folded DST-I's window starts at 1.
    ScaledDft(plan, data, folded && shape.sum == Sum::kSineI ? 1 : 0, input_error, error,
              increment);
    switch (shape.sum) {
        case Sum::kCosineII:
        case Sum::kCosineIV:
            // y[k] = 2 Re(exp(-i pi k' / 2C) V[k']), k' = k or 2k + 1 (the
            // folded DCT-IV: V[k] = A[k] at k' = 2k + 1): the product's floor
            // and its twiddle's error, 1.25 units.
            for (std::int64_t k = 0; k < shape.count; ++k) {
                const std::int64_t kk = shape.sum == Sum::kCosineII ? k : 2 * k + 1;
                result.value[k] = RealOfProductFloor(data[folded ? k : kk], Rotation(plan, kk));
            }
            result.uniform_bound = Up(1.25 + Up(error * (1.0 + 0x1p-60)));
            result.exponent = 1 - sigma + increment;
            return true;
        case Sum::kCosineIII:
            // y[2m] = Re V[m], y[2m+1] = Re V[C-1-m], read exactly.
            for (std::int64_t k = 0; k < shape.count; ++k)
                result.value[k] = data[k % 2 == 0 ? k / 2 : n - 1 - k / 2].re;
            break;
        case Sum::kCosineI:
            for (std::int64_t k = 0; k < shape.count; ++k) result.value[k] = data[k].re;
            break;
        case Sum::kSineI:
            // V[k+1] = -i y[k]; folded, data[k] is A[k + 1] = -i y[k] / 2.
            for (std::int64_t k = 0; k < shape.count; ++k)
                result.value[k] = Negate(data[folded ? k : k + 1].im);
            break;
    }
    result.uniform_bound = error;
    // Folded, the values are half the sums: the factor 2 is exact.
    result.exponent = -sigma + increment + (folded ? 1 : 0);
    return true;
}

#define DCT_II_ENGINE_TRANSFORM(L)                                                       \
    template Plan<L> *MakePlan<L>(std::int64_t, std::int64_t);                           \
    template void FreePlan<L>(void *);                                                   \
    template bool TransformBand<L>(const Plan<L> &, const Shape &, const std::int64_t *, \
                                   const int *, const std::int32_t *, std::int64_t, int, \
                                   BandResult<L> &);
DCT_II_ENGINE_TRANSFORM(2)
DCT_II_ENGINE_TRANSFORM(3)
DCT_II_ENGINE_TRANSFORM(5)
DCT_II_ENGINE_TRANSFORM(8)
#undef DCT_II_ENGINE_TRANSFORM

}  // namespace dct_ii_engine

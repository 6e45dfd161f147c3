// SPDX-License-Identifier: MIT
// The exact tests: whether an output is a rational number, and which.
//
// Every output of a cosine sum of shape.h is y[k] = P(z^b) for the
// polynomial P(t) = sum_j (w[j]/2) x[j] (t^a[j] + t^-a[j]), b = b[k] and z =
// exp(i pi / 2C), a primitive 4C-th root of unity. z^b is a primitive d-th
// root, d = 4C / gcd(b, 4C), and y[k] is rational exactly when P(zeta_d) is,
// for any primitive d-th root zeta_d: the Galois group permutes those roots
// and fixes the rationals. So one test per d decides every output of the
// orbit {k : 4C / gcd(b[k], 4C) = d} at once, and a rational y[k] is the
// same number for the whole orbit. For the sine sum, y[k] = P(z^b) / i with
// P(t) = sum_j x[j] (t^a[j] - t^-a[j]): written with a primitive root w of
// order o = lcm(d, 4), w = exp(2 pi i u' / o), u' = u mod d and odd (so that
// z^b = w^(o/d)), i = w^(o/4) or w^(3o/4) as u' = 1 or 3 mod 4, and y[k] =
// w^-s P(w^(o/d)) is again a polynomial in w. The Galois map w -> w^g sends
// i to i^g, so the outputs of u' = 3 mod 4 are those of u' = 1 negated: one
// test serves both, written with i = w^(o/4). The sqrt(2) weights of the
// orthonormal DCT-I and DCT-III are w^v + w^-v with o = lcm(d, 8), v = (o/8)
// u' (u'^2 = 1 mod 8), and split the orbit in two: by u' mod 8 up to its
// sign, since w -> w^g sends sqrt(2) to sqrt(2) for g = +-1 mod 8
// and to -sqrt(2) for g = +-3, and u' and -u' give one sum w^v + w^-v.
// Every rounding boundary (zero, a midpoint between two doubles, the
// overflow threshold) is rational: an irrational output lies on none of
// them, so enough precision always decides it, and a rational one is known
// exactly.
//
// The test. Reduce the exponents mod d: P(zeta) = R(zeta), R of degree < d.
// Write d = s q' with q' = rad(d); the powers zeta^r, r < s, are a basis of
// Q(zeta) over Q(zeta^s), zeta^s a primitive q'-th root, so R(zeta) = c is
// rational iff R_0(y) = c and R_r(y) = 0 for 0 < r < s, where R_r(y) =
// sum_t R[r + s t] y^t and y = zeta^s. For q' = 2q even, y = -w with w a
// primitive q-th root, and the t-th power folds onto u = t mod q with the sign
// (-1)^t; for q' odd, q = q' and w = y. Q(w) is the tensor product of the
// Q(w_p), p | q, by u -> (u mod p)_p (Chinese remainders); each factor has the
// basis w_p^0 .. w_p^(p-2), with w_p^(p-1) = -(1 + .. + w_p^(p-2)).
// Eliminating every index p - 1 leaves the coordinates, unique: the element is
// c exactly when the coordinate of 1 (index 0) is c and all others are 0.
// Only additions and subtractions of exact integers happen: the samples are
// integers times one power of two, and the sums are held wide enough never to
// wrap (ExactLimbs).
#ifndef DCT_II_ENGINE_EXACT_H
#define DCT_II_ENGINE_EXACT_H

#include <cstdint>

#include "engine/kernels.h"

namespace dct_ii_engine {

// One term m 2^power zeta^exponent of R, 0 <= exponent < d, |m| < 2^63.
struct ExactTerm {
    std::int64_t significand;
    int power;
    std::int64_t exponent;
};

// Limbs and the power of two of the unit that hold every exact sum the test
// forms for these terms.
void ExactLimbs(const ExactTerm *terms, std::int64_t term_count, int &limbs, long &unit_power);
// The same for `term_count` terms m 2^p with every p >= lowest and |m| 2^p
// < 2^highest (any: there is a nonzero one).
void ExactLimbsOfRange(long lowest, long highest, std::int64_t term_count, bool any, int &limbs,
                       long &unit_power);

// For R(zeta) = sum of the terms, zeta a primitive d-th root of unity: sets
// `rational` and, when it is, writes its value as the integer `value` (limbs
// as ExactLimbs says) times 2^unit_power. False when memory cannot be had.
bool CyclotomicValue(const ExactTerm *terms, std::int64_t term_count, std::int64_t d, int limbs,
                     long unit_power, Limb *value, bool &rational);

// The same for R given by its d coefficients, coefficients[e limbs ..] that
// of zeta^e as an integer of `limbs` limbs in the unit of the terms, each
// within the limbs ExactLimbs gives for the terms they sum.
bool CyclotomicValueOfCoefficients(const Limb *coefficients, std::int64_t d, int limbs, Limb *value,
                                   bool &rational);

// Whether R(zeta) is a rational multiple of sqrt(r), for a squarefree r > 1.
//
// The argument. Q(sqrt r) has the discriminant D = r (r = 1 mod 4) or 4r,
// and lies in Q(zeta_d) exactly when D divides d; when it does not, only 0
// is on the line. When it does, the Galois group (Z/d)* acts on sqrt(r) by
// the Kronecker character chi(g) = (D/g), and the elements v of Q(zeta_d)
// with sigma_g(v) = chi(g) v for every g are one line over Q (Q(zeta_d) is
// a free Q[G]-module of rank one, and chi is rational), the line of sqrt r.
// It is enough to test a set of generators of (Z/d)*: one for each odd prime
// power of d (a primitive root, lifted by Chinese remainders) and -1 and 5
// for its power of 2. Each test is the exact test of R(t^g) - chi(g) R(t)
// for the value 0. False when memory cannot be had.
bool OnRootLine(const ExactTerm *terms, std::int64_t term_count, std::int64_t d,
                std::int64_t radicand, bool &on_line);

// The squarefree part of r >= 1, and the root of what it leaves: r = m^2 s.
void SquarefreeSplit(std::int64_t r, std::int64_t &square_root, std::int64_t &squarefree);

}  // namespace dct_ii_engine

#endif  // DCT_II_ENGINE_EXACT_H

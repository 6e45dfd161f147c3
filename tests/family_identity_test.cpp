// SPDX-License-Identifier: MIT
// The family's definitions checked by identities of their own, through the
// C API on unit tables: each orthonormal matrix is orthogonal, and each
// inverse, in every normalisation, is the inverse. Every value is rounded
// once, so the identities hold within a few epsilon; each check prints its
// largest error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "DCT-II.h"

namespace dct_ii_test {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

struct Transform {
    int kind;
    int type;
};

std::string Name(const Transform &t) {
    static const char *const kTypes[] = {"", "I", "II", "III", "IV"};
    return std::string(t.kind == DCT_II_COSINE ? "DCT-" : "DST-") + kTypes[t.type];
}

std::vector<Transform> AllTransforms() {
    std::vector<Transform> all;
    for (const int kind : {DCT_II_COSINE, DCT_II_SINE}) {
        for (int type = 1; type <= 4; ++type) all.push_back({kind, type});
    }
    return all;
}

const std::int32_t kSizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 31, 64};

bool Takes(const Transform &t, std::int32_t n) {
    return !(t.kind == DCT_II_COSINE && t.type == 1 && n < 2);
}

// The columns of a transform's matrix, each the transform of a unit table:
// columns[j][k] = y[k] for x = e_j. False (with a failure) when a call fails.
bool Columns(const Transform &t, int norm, int direction, std::int32_t n,
             std::vector<std::vector<double>> &columns) {
    columns.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
    for (std::int32_t j = 0; j < n; ++j) {
        std::vector<double> unit(static_cast<std::size_t>(n), 0.0);
        unit[static_cast<std::size_t>(j)] = 1.0;
        const int status = DCT_II_transform(t.kind, t.type, norm, direction, n, unit.data(),
                                            columns[static_cast<std::size_t>(j)].data());
        if (status != DCT_II_OK) {
            ADD_FAILURE() << Name(t) << " norm " << norm << " direction " << direction
                          << " N = " << n << ": status " << status;
            return false;
        }
    }
    return true;
}

// M M^T = I for the orthonormal matrix, forward and inverse: each entry of
// the product is a sum of N products of values within half an ulp of the
// exact ones, whose rows have norm 1, so it is within (N + 2) eps of the
// identity's.
TEST(FamilyIdentityTest, OrthonormalMatricesAreOrthogonal) {
    for (const Transform &t : AllTransforms()) {
        for (const int direction : {DCT_II_FORWARD, DCT_II_INVERSE}) {
            double worst = 0.0;
            for (const std::int32_t n : kSizes) {
                if (!Takes(t, n)) continue;
                std::vector<std::vector<double>> c;
                if (!Columns(t, DCT_II_NORM_ORTHO, direction, n, c)) break;
                const double bound = (n + 2) * kEpsilon;
                for (std::size_t i = 0; i < c.size(); ++i) {
                    for (std::size_t j = 0; j < c.size(); ++j) {
                        double dot = 0.0;  // row i of M times row j of M
                        for (std::size_t l = 0; l < c.size(); ++l) dot += c[l][i] * c[l][j];
                        const double error = std::fabs(dot - (i == j ? 1.0 : 0.0));
                        worst = std::max(worst, error / bound);
                        EXPECT_LE(error, bound) << Name(t) << (direction ? " inverse" : "")
                                                << " N = " << n << " (" << i << ", " << j << ")";
                    }
                }
            }
            std::printf("%s%s orthonormal: largest error %.3f of its bound\n", Name(t).c_str(),
                        direction ? " inverse" : "", worst);
        }
    }
}

// The inverse of each transform and normalisation undoes it: for x = e_j,
// y = T e_j rounded, then T^-1 y rounded, which is e_j within the rounding
// of y carried through T^-1 (at most N values of y, each within half an
// ulp, times weights whose row sums of magnitudes are below 4) and its own
// half ulp: 4 eps.
TEST(FamilyIdentityTest, EachInverseUndoesItsTransform) {
    const struct {
        const char *name;
        int norm;
    } norms[] = {{"backward", DCT_II_NORM_BACKWARD},
                 {"ortho", DCT_II_NORM_ORTHO},
                 {"forward", DCT_II_NORM_FORWARD},
                 {"ortho-uniform", DCT_II_NORM_ORTHO_UNIFORM}};
    for (const Transform &t : AllTransforms()) {
        for (const auto &norm : norms) {
            double worst = 0.0;
            for (const std::int32_t n : kSizes) {
                if (!Takes(t, n)) continue;
                std::vector<std::vector<double>> forward;
                if (!Columns(t, norm.norm, DCT_II_FORWARD, n, forward)) break;
                for (std::int32_t j = 0; j < n; ++j) {
                    std::vector<double> back(static_cast<std::size_t>(n));
                    ASSERT_EQ(
                        DCT_II_transform(t.kind, t.type, norm.norm, DCT_II_INVERSE, n,
                                         forward[static_cast<std::size_t>(j)].data(), back.data()),
                        DCT_II_OK);
                    for (std::int32_t k = 0; k < n; ++k) {
                        const double error =
                            std::fabs(back[static_cast<std::size_t>(k)] - (k == j ? 1.0 : 0.0));
                        worst = std::max(worst, error / (4 * kEpsilon));
                        EXPECT_LE(error, 4 * kEpsilon)
                            << Name(t) << " " << norm.name << " N = " << n << " e_" << j << ": x["
                            << k << "]";
                    }
                }
            }
            std::printf("%s %s: the inverse's largest error %.3f of its bound\n", Name(t).c_str(),
                        norm.name, worst);
        }
    }
}

// The orthonormal inverse is the transpose: column j of the inverse is row j
// of the forward matrix, each correctly rounded from the same exact value,
// so bit for bit.
TEST(FamilyIdentityTest, OrthonormalInverseIsTheTranspose) {
    for (const Transform &t : AllTransforms()) {
        for (const std::int32_t n : kSizes) {
            if (!Takes(t, n)) continue;
            std::vector<std::vector<double>> forward, inverse;
            if (!Columns(t, DCT_II_NORM_ORTHO, DCT_II_FORWARD, n, forward) ||
                !Columns(t, DCT_II_NORM_ORTHO, DCT_II_INVERSE, n, inverse)) {
                break;
            }
            for (std::size_t i = 0; i < forward.size(); ++i) {
                for (std::size_t j = 0; j < forward.size(); ++j) {
                    EXPECT_EQ(inverse[j][i], forward[i][j])
                        << Name(t) << " N = " << n << " (" << i << ", " << j << ")";
                }
            }
        }
    }
}

// A count of 0 succeeds and writes nothing, for every transform, the DCT-I
// included, with null pointers or not.
TEST(FamilyIdentityTest, CountZeroSucceedsForEveryTransform) {
    double untouched = 7.0;
    for (const Transform &t : AllTransforms()) {
        for (const int norm : {DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_FORWARD,
                               DCT_II_NORM_ORTHO_UNIFORM}) {
            for (const int direction : {DCT_II_FORWARD, DCT_II_INVERSE}) {
                EXPECT_EQ(DCT_II_transform(t.kind, t.type, norm, direction, 0, nullptr, nullptr),
                          DCT_II_OK)
                    << Name(t);
                const double sample = 1.0;
                EXPECT_EQ(DCT_II_transform(t.kind, t.type, norm, direction, 0, &sample, &untouched),
                          DCT_II_OK)
                    << Name(t);
                EXPECT_EQ(untouched, 7.0) << Name(t);
            }
        }
    }
}

}  // namespace
}  // namespace dct_ii_test

// SPDX-License-Identifier: MIT
// Cosine and twiddle tables, and their cache. The error argument of every
// entry is at the head of tables.h.
#include "engine/tables.h"

#include <gmp.h>
#include <mpfr.h>
#include <pthread.h>

#include <cstdlib>

namespace dct_ii_engine {

namespace {

struct ThreadJob {
    void (*job)(void *);
    void *context;
};

void *ThreadMain(void *argument) {
    auto *job = static_cast<ThreadJob *>(argument);
    job->job(job->context);
    mpfr_free_cache();  // this thread's constants, before it ends
    return nullptr;
}

// An MPFR number cleared on every path out.
class Mpfr {
 public:
    explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
    ~Mpfr() { mpfr_clear(value_); }
    Mpfr(const Mpfr &) = delete;
    Mpfr &operator=(const Mpfr &) = delete;
    operator mpfr_ptr() { return value_; }

 private:
    mpfr_t value_;
};

// round(v 2^(64L-2)) into a twiddle, |v| <= 1.
template <int L>
Fixed<L> ToTwiddle(mpfr_ptr v, mpfr_ptr scratch, mpz_t integer) {
    mpfr_mul_2si(scratch, v, kTwiddleShift<L>, MPFR_RNDN);  // exact
    mpfr_get_z(integer, scratch, MPFR_RNDN);
    Fixed<L> r{};
    const bool negative = mpz_sgn(integer) < 0;
    mpz_abs(integer, integer);
    std::size_t written = 0;
    mpz_export(r.limb, &written, -1, sizeof(Limb), 0, 0, integer);
    return negative ? Negate(r) : r;
}

template <int L>
Fixed<L> UnitTwiddle() {
    Fixed<L> one{};
    one.limb[L - 1] = Limb{1} << 62;
    return one;
}

// cos and sin of pi m / denominator for m = 0 .. last, written through `store`.
template <int L, typename Store>
void SineCosines(const std::int64_t last, const std::int64_t denominator, Store store) {
    const mpfr_prec_t precision = 64 * L + 16;
    Mpfr pi(precision), angle(precision), c(precision), s(precision), scratch(64 * L + 8);
    mpz_t integer;
    mpz_init(integer);
    mpfr_const_pi(pi, MPFR_RNDN);
    for (std::int64_t m = 1; m <= last; ++m) {
        mpfr_mul_ui(angle, pi, static_cast<unsigned long>(m), MPFR_RNDN);
        mpfr_div_ui(angle, angle, static_cast<unsigned long>(denominator), MPFR_RNDN);
        mpfr_sin_cos(s, c, angle, MPFR_RNDN);
        store(m, ToTwiddle<L>(c, scratch, integer), ToTwiddle<L>(s, scratch, integer));
    }
    mpz_clear(integer);
}

template <int L>
struct QuarterJob {
    std::int64_t count;
    Fixed<L> *quarter;
    Fixed<L> *constants;
};

template <int L>
void QuarterMain(void *argument) {
    auto *job = static_cast<QuarterJob<L> *>(argument);
    const std::int64_t n = job->count;
    Fixed<L> *q = job->quarter;
    q[0] = UnitTwiddle<L>();
    q[n] = Fixed<L>{};
    // cos(pi m / 2N) for m <= N/2, and sin of the same angle = cos(pi (N - m) / 2N).
    SineCosines<L>(n / 2, 2 * n, [q, n](std::int64_t m, const Fixed<L> &c, const Fixed<L> &s) {
        q[m] = c;
        q[n - m] = s;
    });
    // sqrt(2)/2 and 1/sqrt(R), R = C, 2C, 4C: each correctly rounded by MPFR,
    // then to the nearest unit.
    const mpfr_prec_t precision = 64 * L + 16;
    Mpfr v(precision), scratch(64 * L + 8);
    mpz_t integer;
    mpz_init(integer);
    mpfr_sqrt_ui(v, 2, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);  // exact
    job->constants[0] = ToTwiddle<L>(v, scratch, integer);
    for (int i = 0; i < 3; ++i) {
        mpfr_set_ui(v, static_cast<unsigned long>(n) << i, MPFR_RNDN);  // exact: below 2^36
        mpfr_rec_sqrt(v, v, MPFR_RNDN);
        job->constants[1 + i] = ToTwiddle<L>(v, scratch, integer);
    }
    mpz_clear(integer);
}

template <int L>
struct TwiddleJob {
    std::int64_t size;
    Complex<L> *twiddles;
};

template <int L>
void TwiddleMain(void *argument) {
    auto *job = static_cast<TwiddleJob<L> *>(argument);
    const std::int64_t m = job->size;
    Complex<L> *w = job->twiddles;
    if (m < 2) return;
    // w[j] = cos(2 pi j / M) - i sin(2 pi j / M); by symmetry from j <= M/8.
    w[0] = {UnitTwiddle<L>(), Fixed<L>{}};
    if (m < 4) return;
    const std::int64_t quarter = m / 4;
    w[quarter] = {Fixed<L>{}, Negate(UnitTwiddle<L>())};
    SineCosines<L>(m / 8, m / 2,
                   [w, m, quarter](std::int64_t j, const Fixed<L> &c, const Fixed<L> &s) {
                       w[j] = {c, Negate(s)};
                       w[quarter - j] = {s, Negate(c)};          // angle pi/2 - a
                       w[quarter + j] = {Negate(s), Negate(c)};  // angle pi/2 + a
                       if (2 * quarter - j < m / 2)
                           w[2 * quarter - j] = {Negate(c), Negate(s)};  // pi - a
                   });
}

}  // namespace

bool RunOnOwnThread(void (*job)(void *), void *context) {
    ThreadJob thread_job{job, context};
    pthread_t thread;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, std::size_t{1} << 20);
    const bool started = pthread_create(&thread, &attributes, ThreadMain, &thread_job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return false;
    return pthread_join(thread, nullptr) == 0;
}

template <int L>
bool BuildQuarterCosines(const std::int64_t count, Fixed<L> *quarter, Fixed<L> *constants) {
    QuarterJob<L> job{count, quarter, constants};
    return RunOnOwnThread(QuarterMain<L>, &job);
}

template <int L>
bool BuildFftTwiddles(const std::int64_t size, Complex<L> *twiddles) {
    TwiddleJob<L> job{size, twiddles};
    return RunOnOwnThread(TwiddleMain<L>, &job);
}

#define DCT_II_ENGINE_TABLES(L)                                                 \
    template bool BuildQuarterCosines<L>(std::int64_t, Fixed<L> *, Fixed<L> *); \
    template bool BuildFftTwiddles<L>(std::int64_t, Complex<L> *);
DCT_II_ENGINE_TABLES(2)
DCT_II_ENGINE_TABLES(3)
DCT_II_ENGINE_TABLES(5)
DCT_II_ENGINE_TABLES(8)
#undef DCT_II_ENGINE_TABLES

// ---- the cache -------------------------------------------------------------

namespace {

struct CacheEntry {
    CacheKey key;
    void *entry;
    std::size_t bytes;
    Deleter deleter;
    int users;
    std::uint64_t last_use;
};

pthread_mutex_t cache_lock = PTHREAD_MUTEX_INITIALIZER;
CacheEntry cache[kCacheEntries];
std::size_t cache_used = 0;
std::uint64_t cache_clock = 0;

bool SameKey(const CacheKey a, const CacheKey b) {
    return a.count == b.count && a.span == b.span && a.limbs == b.limbs;
}

CacheEntry *Find(const CacheKey key) {
    for (std::size_t i = 0; i < cache_used; ++i) {
        if (SameKey(cache[i].key, key)) return &cache[i];
    }
    return nullptr;
}

// Removes idle entries, least recently used first, until both bounds hold
// for the idle ones and a slot is free. Called with the lock held; the
// removed entries are returned for deletion outside it.
std::size_t Evict(CacheEntry (&removed)[kCacheEntries]) {
    std::size_t count = 0;
    for (;;) {
        std::size_t idle_bytes = 0;
        CacheEntry *oldest = nullptr;
        for (std::size_t i = 0; i < cache_used; ++i) {
            if (cache[i].users != 0) continue;
            idle_bytes += cache[i].bytes;
            if (oldest == nullptr || cache[i].last_use < oldest->last_use) oldest = &cache[i];
        }
        if (oldest == nullptr || (idle_bytes <= kCacheBytes && cache_used < kCacheEntries)) break;
        removed[count++] = *oldest;
        *oldest = cache[--cache_used];
    }
    return count;
}

}  // namespace

void *CacheAcquire(const CacheKey key) {
    pthread_mutex_lock(&cache_lock);
    CacheEntry *found = Find(key);
    void *entry = nullptr;
    if (found != nullptr) {
        ++found->users;
        found->last_use = ++cache_clock;
        entry = found->entry;
    }
    pthread_mutex_unlock(&cache_lock);
    return entry;
}

void *CacheInsert(const CacheKey key, void *entry, const std::size_t bytes, const Deleter deleter) {
    CacheEntry removed[kCacheEntries];
    pthread_mutex_lock(&cache_lock);
    std::size_t removed_count = Evict(removed);
    void *held = entry;
    void *duplicate = nullptr;
    if (CacheEntry *found = Find(key)) {
        ++found->users;
        found->last_use = ++cache_clock;
        held = found->entry;
        duplicate = entry;
    } else if (cache_used < kCacheEntries) {
        cache[cache_used++] = {key, entry, bytes, deleter, 1, ++cache_clock};
    } else {
        // Every slot is in use by a call: this entry lives only as long as its call.
        cache[0].users += 0;
        held = nullptr;
    }
    pthread_mutex_unlock(&cache_lock);
    for (std::size_t i = 0; i < removed_count; ++i) removed[i].deleter(removed[i].entry);
    if (duplicate != nullptr) deleter(duplicate);
    return held;
}

void CacheRelease(const CacheKey key) {
    CacheEntry removed[kCacheEntries];
    pthread_mutex_lock(&cache_lock);
    if (CacheEntry *found = Find(key)) --found->users;
    const std::size_t removed_count = Evict(removed);
    pthread_mutex_unlock(&cache_lock);
    for (std::size_t i = 0; i < removed_count; ++i) removed[i].deleter(removed[i].entry);
}

}  // namespace dct_ii_engine

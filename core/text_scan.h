// Inner loops of the filter core: lower-casing pasted text and finding the
// located names in a scanned text. Each comes as a portable scalar version
// and, on x86-64, an SSE2 version (the baseline); the name scan also has an
// AVX2 version chosen at run time. The plain names pick the best one; all
// are exposed so the tests can hold them against each other.
#pragma once

#include <QChar>
#include <QtGlobal>

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZORVANE_HAVE_SSE2 1
#endif
#if ZORVANE_HAVE_SSE2 && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define ZORVANE_HAVE_AVX2 1
// BMI and LZCNT come with every AVX2 CPU; lzcnt of zero is defined, which
// keeps the token-start lookup free of a branch.
#define ZORVANE_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2,lzcnt")))
#endif

namespace TextScan {

inline bool isSeparator(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r';
}

inline char16_t lowerUnit(char16_t c)
{
    if (c < 0x80)
        return char16_t(c + (unsigned(c - u'A') < 26u ? 0x20 : 0));
    // One unit in, one unit out. QChar leaves U+0130 alone because its full
    // mapping is "i" plus a combining dot; its simple mapping is plain 'i'.
    if (c == 0x0130)
        return u'i';
    const char32_t lower = QChar::toLower(char32_t(c));
    return lower <= 0xFFFF ? char16_t(lower) : c;
}

// Four units at a time while they are ASCII, one at a time otherwise.
inline void lowerCaseScalar(const char16_t *src, char16_t *dst, qsizetype n)
{
    constexpr std::uint64_t NonAscii = 0xFF80FF80FF80FF80u;
    constexpr std::uint64_t Lane = 0x0001000100010001u;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x;
        std::memcpy(&x, src + i, sizeof x);
        if (x & NonAscii) {
            for (int k = 0; k < 4; ++k)
                dst[i + k] = lowerUnit(src[i + k]);
            continue;
        }
        // Every lane is below 0x80, so these sums never carry into the next
        // lane; bit 7 of a lane then says ">= 'A'" and "> 'Z'".
        const std::uint64_t atLeastA = x + Lane * (0x80 - u'A');
        const std::uint64_t aboveZ = x + Lane * (0x80 - u'Z' - 1);
        x |= ((atLeastA & ~aboveZ) & (Lane * 0x80)) >> 2;
        std::memcpy(dst + i, &x, sizeof x);
    }
    for (; i < n; ++i)
        dst[i] = lowerUnit(src[i]);
}

#if ZORVANE_HAVE_SSE2
inline void lowerCaseSse2(const char16_t *src, char16_t *dst, qsizetype n)
{
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i beforeA = _mm_set1_epi16(u'A' - 1);
    const __m128i afterZ = _mm_set1_epi16(u'Z' + 1);
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i zero = _mm_setzero_si128();
    const auto lower = [&](__m128i v) {
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmplt_epi16(v, afterZ));
        return _mm_or_si128(v, _mm_and_si128(upper, caseBit));
    };
    qsizetype i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 8));
        const __m128i high = _mm_and_si128(_mm_or_si128(a, b), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF) {
            for (int k = 0; k < 16; ++k)
                dst[i + k] = lowerUnit(src[i + k]);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), lower(a));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), lower(b));
    }
    for (; i < n; ++i)
        dst[i] = lowerUnit(src[i]);
}
#endif

#if ZORVANE_HAVE_AVX2
// LZCNT straight from CPUID: clang's __builtin_cpu_supports does not know it.
inline bool cpuHasLzcnt()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & bit_LZCNT);
}

inline bool cpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("bmi2") && cpuHasLzcnt();
    return has;
}

// lowerCaseSse2 32 units at a time. Only call it when cpuHasAvx2() is true.
ZORVANE_TARGET_AVX2 inline void lowerCaseAvx2(const char16_t *src, char16_t *dst, qsizetype n)
{
    const __m256i nonAscii = _mm256_set1_epi16(short(0xFF80));
    const __m256i beforeA = _mm256_set1_epi16(u'A' - 1);
    const __m256i afterZ = _mm256_set1_epi16(u'Z' + 1);
    const __m256i caseBit = _mm256_set1_epi16(0x20);
    qsizetype i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 16));
        if (!_mm256_testz_si256(_mm256_or_si256(a, b), nonAscii)) {
            for (int k = 0; k < 32; ++k)
                dst[i + k] = lowerUnit(src[i + k]);
            continue;
        }
        const __m256i upperA
            = _mm256_and_si256(_mm256_cmpgt_epi16(a, beforeA), _mm256_cmpgt_epi16(afterZ, a));
        const __m256i upperB
            = _mm256_and_si256(_mm256_cmpgt_epi16(b, beforeA), _mm256_cmpgt_epi16(afterZ, b));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i),
                            _mm256_or_si256(a, _mm256_and_si256(upperA, caseBit)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i + 16),
                            _mm256_or_si256(b, _mm256_and_si256(upperB, caseBit)));
    }
    for (; i < n; ++i)
        dst[i] = lowerUnit(src[i]);
}
#endif

inline void lowerCase(const char16_t *src, char16_t *dst, qsizetype n)
{
#if ZORVANE_HAVE_AVX2
    if (cpuHasAvx2())
        return lowerCaseAvx2(src, dst, n);
#endif
#if ZORVANE_HAVE_SSE2
    lowerCaseSse2(src, dst, n);
#else
    lowerCaseScalar(src, dst, n);
#endif
}

// True when the four units before End are ".jpg".
inline bool endsInJpg(const char16_t *end)
{
    static constexpr char16_t Suffix[4] = {u'.', u'j', u'p', u'g'};
    std::uint64_t want, got;
    std::memcpy(&want, Suffix, sizeof want);
    std::memcpy(&got, end - 4, sizeof got);
    return want == got;
}

// Calls OnName(Start, End) for every token [Start, End) of Text[0, N) that
// ends in ".jpg" and has a separator at End, in text order, and returns
// OnName. It is held by value, so its state can live in registers across the
// calls it makes. The scan starts at From with the current token beginning
// at TokenStart, so a vector loop can hand its tail over.
template <typename OnName>
OnName forEachNameScalar(const char16_t *text, qsizetype n, OnName onName, qsizetype from = 0,
                         qsizetype tokenStart = 0)
{
    for (qsizetype p = from; p < n; ++p) {
        if (!isSeparator(text[p]))
            continue;
        if (p - tokenStart >= 4 && endsInJpg(text + p))
            onName(tokenStart, p);
        tokenStart = p + 1;
    }
    return onName;
}

#if ZORVANE_HAVE_SSE2
namespace Detail {

// One bit per unit of [P, P + 16): separators into Sep, 'g' into G. Units
// above 0xFF saturate to 0x00 or 0xFF when packed, which match neither.
inline void classify16(const char16_t *p, unsigned &sep, unsigned &g)
{
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
    const __m128i bytes = _mm_packus_epi16(lo, hi);
    const __m128i s = _mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    sep = unsigned(_mm_movemask_epi8(s));
    g = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('g'))));
}

} // namespace Detail

// Same reports as forEachNameScalar. Works on 64 units at a time and stops
// only at separators that follow a 'g', so tokens that cannot be names cost
// no branch of their own.
template <typename OnName> OnName forEachNameSse2(const char16_t *text, qsizetype n, OnName onName)
{
    qsizetype tokenStart = 0;
    std::uint64_t carryG = 0;
    qsizetype base = 0;
    for (; base + 64 <= n; base += 64) {
        std::uint64_t sep = 0, g = 0;
        for (int k = 0; k < 4; ++k) {
            unsigned s16, g16;
            Detail::classify16(text + base + 16 * k, s16, g16);
            sep |= std::uint64_t(s16) << (16 * k);
            g |= std::uint64_t(g16) << (16 * k);
        }
        std::uint64_t candidates = sep & ((g << 1) | carryG);
        carryG = g >> 63;
        while (candidates) {
            const int bit = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const qsizetype end = base + bit;
            if (end < 4 || !endsInJpg(text + end))
                continue;
            const std::uint64_t before = sep & ((std::uint64_t(1) << bit) - 1);
            const qsizetype inChunk = base + 64 - std::countl_zero(before);
            onName(before ? inChunk : tokenStart, end);
        }
        if (sep)
            tokenStart = base + 64 - std::countl_zero(sep);
    }
    return forEachNameScalar(text, n, std::move(onName), base, tokenStart);
}
#endif

#if ZORVANE_HAVE_AVX2
namespace Detail {

// classify16 for 32 units, with 'p' too: in AVX2 the extra compare is cheap
// and keeps ".png" and ".jpeg" from stopping the scan.
struct Masks32
{
    std::uint32_t sep, p, g;
};

ZORVANE_TARGET_AVX2 inline Masks32 classify32(const char16_t *text)
{
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + 16));
    // The pack works per 128-bit lane; put the quarters back in text order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
    const __m256i s = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')),
                                      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')),
                                                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'))));
    return {std::uint32_t(_mm256_movemask_epi8(s)),
            std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('p')))),
            std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('g'))))};
}

} // namespace Detail

// forEachNameSse2 with AVX2 loads and compares. Only call it when
// cpuHasAvx2() is true.
template <typename OnName>
ZORVANE_TARGET_AVX2 OnName forEachNameAvx2(const char16_t *text, qsizetype n, OnName onName)
{
    qsizetype tokenStart = 0;
    std::uint64_t lastP = 0, lastG = 0;
    // A name needs four units before its separator.
    std::uint64_t possible = ~std::uint64_t(0xF);
    qsizetype base = 0;
    for (; base + 64 <= n; base += 64) {
        const Detail::Masks32 m0 = Detail::classify32(text + base);
        const Detail::Masks32 m1 = Detail::classify32(text + base + 32);
        const std::uint64_t sep = m0.sep | (std::uint64_t(m1.sep) << 32);
        const std::uint64_t p = m0.p | (std::uint64_t(m1.p) << 32);
        const std::uint64_t g = m0.g | (std::uint64_t(m1.g) << 32);
        std::uint64_t candidates = sep & ((g << 1) | (lastG >> 63)) & ((p << 2) | (lastP >> 62)) & possible;
        lastP = p;
        lastG = g;
        possible = ~std::uint64_t(0);
        while (candidates) {
            const int bit = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const qsizetype end = base + bit;
            if (!endsInJpg(text + end))
                continue;
            const std::uint64_t before = sep & ((std::uint64_t(1) << bit) - 1);
            const qsizetype inChunk = base + 64 - std::countl_zero(before);
            onName(before ? inChunk : tokenStart, end);
        }
        if (sep)
            tokenStart = base + 64 - std::countl_zero(sep);
    }
    return forEachNameScalar(text, n, std::move(onName), base, tokenStart);
}
#endif

template <typename OnName> OnName forEachName(const char16_t *text, qsizetype n, OnName onName)
{
#if ZORVANE_HAVE_AVX2
    if (cpuHasAvx2())
        return forEachNameAvx2(text, n, std::move(onName));
#endif
#if ZORVANE_HAVE_SSE2
    return forEachNameSse2(text, n, std::move(onName));
#else
    return forEachNameScalar(text, n, std::move(onName));
#endif
}

} // namespace TextScan

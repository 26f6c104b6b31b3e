// Sorting and searching over ranges with a "goes before" comparator:
// comparator(a, b) is true when a must come before b.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#include "adt/adt_assert.h"

namespace adt {

namespace QuickSort {
// Progress policy of _QuickSort: step() is called once per partition.
struct NoProgress {
    void step() {}
};
}  // namespace QuickSort

// Stable: each element moves down past every predecessor it goes before.
template <class Iter, class Cmp>
void InsertionSort(Iter iter_f, Iter iter_e, Cmp comparator) {
    ADT_ASSERT(iter_f < iter_e);
    using std::swap;
    for (Iter i = iter_f + 1; i < iter_e; ++i) {
        for (Iter j = i; j > iter_f && comparator(*j, *(j - 1)); --j) swap(*j, *(j - 1));
    }
}

// Hoare partition around the middle element while more than 7 elements
// remain, insertion sort for the rest. Not stable.
template <class Cmp, class Iter, class Progress = QuickSort::NoProgress>
void _QuickSort(Iter iter_f, Iter iter_e, Cmp comparator, Progress progress = Progress()) {
    ADT_ASSERT(iter_f <= iter_e);
    using std::swap;
    while (iter_e - iter_f > 7) {
        progress.step();
        auto count = iter_e - iter_f;
        auto pivot = *(iter_f + (count - 1) / 2);
        Iter left = iter_f;
        Iter right = iter_e - 1;
        do {
            // The bounds only matter for a comparator that is not a strict
            // ordering: it must not walk the cursors out of the range.
            while (left < iter_e - 1 && comparator(*left, pivot)) ++left;
            while (right > iter_f && comparator(pivot, *right)) --right;
            if (left <= right) {
                swap(*left, *right);
                ++left;
                --right;
            }
        } while (left <= right);
        // Both parts are independent; recursing into the smaller one keeps
        // the stack depth logarithmic whatever the input.
        Iter leftEnd = right + 1;
        if (leftEnd - iter_f <= iter_e - left) {
            _QuickSort(iter_f, leftEnd, comparator, progress);
            if (left >= iter_e - 1) return;
            iter_f = left;
        } else {
            if (left < iter_e - 1) _QuickSort(left, iter_e, comparator, progress);
            iter_e = leftEnd;
        }
    }
    if (iter_e - iter_f > 1) InsertionSort(iter_f, iter_e, comparator);
}

// First position in the sorted range whose element does not go before value.
template <class Iter, class V, class Cmp>
Iter LowerBound(Iter begin, Iter end, const V& value, Cmp comparator) {
    ADT_ASSERT(begin <= end);
    auto count = end - begin;
    while (count > 0) {
        auto half = count / 2;
        Iter middle = begin + half;
        if (comparator(*middle, value)) {
            begin = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return begin;
}

// Default comparators: numbers by value.
template <class T>
struct Comparator {
    bool operator()(const T& a, const T& b) const { return a < b; }
};

// 8-bit texts: byte by byte as unsigned bytes, a prefix first.
inline int CompareBytes(const char* a, size_t lengthA, const char* b, size_t lengthB) {
    size_t n = lengthA < lengthB ? lengthA : lengthB;
    int r = n ? std::memcmp(a, b, n) : 0;
    if (r != 0) return r;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

template <>
struct Comparator<char*> {
    bool operator()(const char* a, const char* b) const {
        return CompareBytes(a, std::strlen(a), b, std::strlen(b)) < 0;
    }
    // Text objects (LongString, StringView...) by their bytes and length.
    template <class S>
        requires requires(const S& s) {
            s.c_str();
            s.Length();
        }
    bool operator()(const S& a, const S& b) const {
        return CompareBytes(a.c_str(), size_t(a.Length()), b.c_str(), size_t(b.Length())) < 0;
    }
};

template <>
struct Comparator<const char*> : Comparator<char*> {};

}  // namespace adt

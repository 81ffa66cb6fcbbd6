// The bases of a system of functions: its complete subsystems from which no
// function can be dropped. By Post's criterion a subsystem is complete when
// for each of the five classes it has a function outside it, so the bases
// follow from which classes each function lies outside, and each has at
// most five functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "function/Analysis.h"

namespace truth {

/// The classes f lies outside: bit c set for TPostClass c (T0 the lowest).
uint32_t PostClassesOutside(const TFunctionFacts& facts);

/// The most bases SystemBases lists unless told.
inline constexpr size_t kMaxListedBases = 1000;

struct TSystemBases {
    /// Each basis as the functions' indices (from 0, ascending); the
    /// smaller bases first, those of one size in lexicographic order.
    std::vector<std::vector<size_t>> bases;
    bool all = true;  ///< false when there are more than the limit: the first ones are listed
};

/// Every basis of the system whose function i lies outside the classes
/// `outside[i]` (as PostClassesOutside gives them), at most `limit` of them.
/// A function listed twice makes a basis with either copy.
TSystemBases SystemBases(const std::vector<uint32_t>& outside, size_t limit = kMaxListedBases);

}  // namespace truth

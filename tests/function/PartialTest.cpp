// Partly defined functions: the vector with unspecified rows, the counts,
// completions and agreement, and the variables a minimal form may need.
#include <gtest/gtest.h>

#include "engine/TruthError.h"
#include "function/Partial.h"

using namespace truth;

namespace {

std::string Message(std::string_view vector) {
    try {
        PartialVectorFunction(vector);
    } catch (const TruthError& e) {
        return e.what();
    }
    return "";
}

std::string VectorOf(const TBitFunction& f) {
    std::string s;
    for (int64_t r = 0; r < f.Rows(); ++r) s += f.At(r) ? '1' : '0';
    return s;
}

}  // namespace

TEST(PartialFunction, VectorWithUnspecifiedRows) {
    const TPartialFunction f = PartialVectorFunction("1-0*01-1");
    EXPECT_EQ(f.Variables(), 3);
    EXPECT_FALSE(f.Total());
    EXPECT_EQ(PartialVectorText(f), "1-0-01-1");
    EXPECT_EQ(f.Ones(), 3);
    EXPECT_EQ(f.ZeroCount(), 2);
    EXPECT_EQ(f.UnspecifiedCount(), 3);
    EXPECT_EQ(VectorOf(f.Completed(false)), "10000101");
    EXPECT_EQ(VectorOf(f.Completed(true)), "11010111");
    EXPECT_EQ(VectorOf(f.Zeros()), "00101000");
    EXPECT_EQ(VectorOf(f.Unspecified()), "01010010");
    EXPECT_TRUE(f.Admits(f.Completed(true)));
    EXPECT_EQ(f.FirstDisagreement(PartialVectorFunction("11111111").Values()), 2);

    // Wholly specified: total, and no second column.
    const TPartialFunction total = PartialVectorFunction("0110");
    EXPECT_TRUE(total.Total());
    EXPECT_FALSE(total.Care().has_value());
    // A care column with every row set is no partial function.
    EXPECT_TRUE(TPartialFunction(total.Values(), PartialVectorFunction("1111").Values()).Total());
}

TEST(PartialFunction, BadVectorsNamed) {
    EXPECT_NE(Message("01x1").find("на месте 3 стоит «x»"), std::string::npos);
    EXPECT_NE(Message("01\x01"
                      "1")
                  .find("символ с кодом 1"),
              std::string::npos);
    EXPECT_NE(Message("01\xFF"
                      "1")
                  .find("байт с кодом 0xFF"),
              std::string::npos);
    EXPECT_NE(Message("0ж11").find("на месте 2 стоит «ж»"), std::string::npos);
    EXPECT_NE(Message("01-").find("Длина вектора значений: 3"), std::string::npos);
    EXPECT_NE(Message("-").find("Длина вектора значений: 1"), std::string::npos);
}

TEST(PartialFunction, EssentialVariablesCountTheSpecifiedRows) {
    // x1 decides neither the values nor which rows are specified: left out.
    EXPECT_EQ(EssentialVariables(PartialVectorFunction("1-0-1-0-")), (std::vector<int>{2, 3}));
    // The values alone do not depend on x3, the specified rows do.
    EXPECT_EQ(EssentialVariables(PartialVectorFunction("1-1-")), (std::vector<int>{2}));
    EXPECT_EQ(EssentialVariables(PartialVectorFunction("0-0-0-0-")), (std::vector<int>{3}));
    EXPECT_EQ(EssentialVariables(PartialVectorFunction("0110")), (std::vector<int>{1, 2}));
}

TEST(PartialFunction, RestrictedToTheVariablesItDependsOn) {
    // x2 ⊕ x4 over four variables, unspecified where x2 = x4 = 1: x1 and x3
    // decide nothing.
    std::string v;
    for (int r = 0; r < 16; ++r) {
        const int x2 = (r >> 2) & 1, x4 = r & 1;
        v += x2 && x4 ? '-' : static_cast<char>('0' + (x2 ^ x4));
    }
    const TRestricted r = RestrictToEssential(PartialVectorFunction(v));
    EXPECT_EQ(r.variables, (std::vector<int>{2, 4}));
    EXPECT_EQ(PartialVectorText(r.f), "011-");

    // Unspecified on one row only: that row's variables all count.
    v[5] = '1';
    v[7] = '0';
    v[13] = '1';
    EXPECT_EQ(RestrictToEssential(PartialVectorFunction(v)).variables, (std::vector<int>{1, 2, 3, 4}));

    const TRestricted constant = RestrictToEssential(PartialVectorFunction("11111111"));
    EXPECT_EQ(constant.variables, (std::vector<int>{1}));
    EXPECT_EQ(PartialVectorText(constant.f), "11");
    EXPECT_TRUE(constant.f.Total());
}

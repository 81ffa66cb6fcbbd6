// A step-by-step solution of the usual exercises on one function of 1 to 6
// variables, as a student writes it: the truth table with a column per
// operation in the order the program evaluates the formula, the vector, the
// perfect forms row by row, the Zhegalkin polynomial by the triangle, Post's
// classes with their witnesses, the essential and dummy variables with
// theirs, the minimal DNF and CNF by the Quine–McCluskey method, the dual
// function by its vector and its formula, and Shannon's decomposition. Every
// number is the program's own and agrees with the report
// (function/Report.h). Rows are numbered from 0, by their binary value, here
// and in the documents; the JSON shows them from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Progress.h"
#include "function/Analysis.h"
#include "function/Circuit.h"
#include "function/CircuitLayout.h"
#include "function/Karnaugh.h"
#include "function/Partial.h"
#include "minimize/Minimize.h"
#include "solution/Express.h"
#include "solution/QuineCube.h"

namespace truth {

/// Solutions are written for at most this many variables.
inline constexpr int kMaxSolutionVariables = 6;

/// One column of the truth table.
struct TSolutionColumn {
    enum TKind { Variable, Operation };
    TKind kind = Variable;
    /// Course notation: "x1", "x1 → x2", "(x1 → x2) → (x3 → x4)", "¬(x1 ∧ x2)".
    std::string label;
    /// One text per row: "0" or "1", or what the rewriting leaves (such as
    /// "00" for !!x1) in a column whose operand was not a value; "-" in the
    /// column of a function given by its values where the value is unspecified.
    std::vector<std::string> values;
    /// An operation's operand: its column, or -1 and the constant as written.
    struct TOperand {
        int32_t column = -1;
        std::string text;
    };
    /// The operation's sign (" ⊕ ", "¬") and its one or two operands; both
    /// empty for a variable and for a result no single operation computed.
    std::string sign;
    std::vector<TOperand> operands;
};

/// One row of a perfect form: the row where f = 1 (СДНФ) or f = 0 (СКНФ)
/// and its term in course notation.
struct TPerfectRow {
    int64_t row = 0;
    std::string assignment;  ///< the values of x1..xN, "0101"
    std::string term;        ///< "¬x1x2¬x3x4" or "(x1 ∨ ¬x2 ∨ x3 ∨ ¬x4)"
};

struct TPerfectSolution {
    std::vector<TPerfectRow> rows;
    std::string text;  ///< the whole form, as the report writes it
};

/// The Zhegalkin polynomial by the triangle: line 0 is the vector, line k+1
/// the sums modulo 2 of neighbouring values of line k; the left edge (the
/// first value of each line k) is the coefficient of the monomial of the
/// variables set in row k.
struct TTriangleSolution {
    std::vector<std::string> lines;  ///< line k has 2^N - k values, "0110..."
    struct TMonomial {
        int64_t row = 0;         ///< k: the line whose first value is 1
        std::string assignment;  ///< row k's values of x1..xN
        std::string term;        ///< "1", "x1", "x2x3"
    };
    std::vector<TMonomial> monomials;  ///< one per 1 on the left edge, in line order
    std::string text;                  ///< the polynomial, as the report writes it
};

/// Which ways of working the document shows. The polynomial by the triangle
/// is always found (the JSON keeps it); the document prints the methods
/// chosen. The сокращённая ДНФ is always found by Quine–McCluskey (its
/// primes make the minimal DNF); Blake's and Nelson's methods come besides.
struct TSolutionMethods {
    bool triangle = true;
    bool coefficients = false;  ///< the polynomial by undetermined coefficients
    bool transform = false;     ///< the polynomial by equivalent transformations of the СДНФ
    bool blake = false;         ///< all prime implicants by consensus (обобщённое склеивание)
    bool nelson = false;        ///< all prime implicants by multiplying out the СКНФ
};

/// The polynomial by undetermined coefficients: P = ⊕ a_τ·(the variables
/// set in τ) over every set τ. The equation of set σ is f(σ) = ⊕ a_τ over
/// the sets τ ≤ σ; taken in the order of the sets, its one unknown is a_σ.
struct TCoefficientsSolution {
    std::vector<std::string> names;  ///< per set: "a0", "a3", "a23" (the variables set in it)
    std::vector<std::string> terms;  ///< per set: its monomial, "1", "x3", "x2x3"
    std::vector<bool> values;        ///< per set: f(σ)
    std::vector<bool> coefficients;  ///< per set: a_σ, solved
    std::vector<int64_t> order;      ///< the sets in the order of the polynomial's terms: by degree, x1 before x2
    std::string text;                ///< the polynomial
};

/// The polynomial from the СДНФ by equivalent transformations. A line longer
/// than kMaxShownTerms terms is only counted.
inline constexpr int64_t kMaxShownTerms = 32;
struct TTransformSolution {
    struct TLine {
        int64_t terms = 0;
        std::string text;  ///< the right side; empty when the line has more than kMaxShownTerms terms
    };
    TLine sdnf;         ///< the СДНФ
    TLine exclusive;    ///< ∨ of its disjoint terms replaced by ⊕
    TLine substituted;  ///< each ¬x replaced by (x ⊕ 1)
    TLine expanded;     ///< the products multiplied out
    TLine reduced;      ///< equal monomials cancelled in pairs: the polynomial
    /// Each monomial of the expansion with how many times it came, in the
    /// order of the polynomial's terms (a monomial stays when odd).
    struct TMonomialCount {
        std::string term;
        int64_t times = 0;
    };
    std::vector<TMonomialCount> counts;
};

/// The сокращённая ДНФ by Blake's method: from the СДНФ (of the completion
/// by ones), each round adds the consensus of every two terms that differ in
/// exactly one variable's sign (xA ∨ ¬xB = xA ∨ ¬xB ∨ AB) when no term
/// absorbs it, then drops the terms the new ones absorb; it ends on a round
/// that adds nothing. The terms are cubes on the ones.
struct TBlakeSolution {
    std::vector<TQuineCube> start;
    struct TConsensus {
        TQuineCube term, left, right;
    };
    struct TRound {
        std::vector<TConsensus> added;
        std::vector<TQuineCube> absorbed;  ///< the terms dropped after the round
        std::vector<TQuineCube> terms;     ///< the ДНФ after the round
    };
    std::vector<TRound> rounds;      ///< the last adds nothing
    std::vector<TQuineCube> primes;  ///< the result, by the number of literals, then as cubes
};

/// The сокращённая ДНФ by Nelson's method: the СКНФ (of the completion by
/// ones) multiplied out clause by clause, x¬x = 0, XX = X and X ∨ XY = X
/// after each product.
struct TNelsonSolution {
    std::vector<TQuineCube> clauses;  ///< the СКНФ's clauses, cubes on the zeros
    struct TStep {
        int64_t expanded = 0;                ///< products of the multiplication before the laws
        std::vector<TQuineCube> multiplied;  ///< those left by x¬x = 0 and xx = x, in their order, repeats kept
        std::vector<TQuineCube> products;    ///< after X ∨ X = X and X ∨ XY = X: the ДНФ of the clauses so far
    };
    std::vector<TStep> steps;  ///< step k has multiplied clauses 0..k
    std::vector<TQuineCube> primes;
};

/// A pair of sets checked for S (α and its opposite) or for M (α ≤ β, one
/// variable apart), with f's values on them.
struct TPostPair {
    int64_t alpha = 0, beta = 0;  ///< rows
    bool alphaValue = false, betaValue = false;
    int variable = 0;  ///< M: the variable the sets differ in (1 for x1); 0 for S
};

/// Whether the function is in one of Post's classes, and why.
struct TPostWitness {
    bool member = false;
    /// The rows that show it (empty when the reason is "for every pair"):
    /// T0: {0}; T1: {2^N - 1}; S: a pair of opposite rows with equal values;
    /// M: a pair α ≤ β differing in one variable with f(α) = 1, f(β) = 0;
    /// L: none (see `term`).
    std::vector<int64_t> rows;
    /// L: a term of degree ≥ 2 of the polynomial ("x1x2"), empty otherwise.
    std::string term;
    /// The reason in one Russian sentence, with sets numbered from 0 by their binary value.
    std::string text;
    /// The check of a member of S or M worked through, for at most
    /// kMaxSolutionVariables variables (else empty): S, every pair of
    /// opposite sets, α in the lower half; M, every pair of sets α ≤ β one
    /// variable apart, by variable, then by α.
    std::vector<TPostPair> pairs;
};

struct TPostSolution {
    TPostWitness t0, t1, s, m, l;
    int variables = 0;      ///< of the function, to name the sets of `pairs`
    bool complete = false;  ///< in none of the five classes
    std::string verdict;    ///< Post's criterion for the system {f}, one sentence
    const TPostWitness& Witness(TPostClass c) const {
        const TPostWitness* const witnesses[] = {&t0, &t1, &s, &m, &l};
        return *witnesses[static_cast<size_t>(c)];
    }
};

/// A variable with a pair of rows differing in it alone where f differs
/// (essential), or the finding that all 2^(N-1) such pairs agree (dummy).
struct TVariableWitness {
    int variable = 0;  ///< 1 for x1
    bool dummy = false;
    std::vector<int64_t> rows;  ///< the pair, when essential
    std::string text;           ///< one Russian sentence, sets numbered from 0 by their binary value
};

/// The Quine–McCluskey method on the ones (minimal DNF) or on the zeros
/// (minimal CNF). Unspecified rows glue with the others but need no cover:
/// they stand in the stages, not in the chart.
struct TQuineSolution {
    bool cnf = false;
    std::vector<int64_t> minterms;   ///< the rows the form covers (ones, or zeros for the CNF), ascending
    std::vector<int64_t> dontCares;  ///< the unspecified rows, ascending; empty for a total function

    struct TImplicant {
        TQuineCube cube;
        std::vector<TQuineCube> from;  ///< the two cubes it was glued from; empty in stage 0
        bool glued = false;            ///< it was glued further (so it is not prime)
        bool unspecified = false;      ///< every row of it is unspecified
    };
    /// Stage k holds the implicants with k dashes, grouped by their number of ones.
    struct TStage {
        std::vector<std::vector<TImplicant>> groups;  ///< index: the number of ones
    };
    std::vector<TStage> stages;

    std::vector<TQuineCube> primes;        ///< the prime implicants that cover a minterm, in stage order
    std::vector<TQuineCube> dropped;       ///< the primes of unspecified rows only, kept out of the chart
    std::vector<std::vector<bool>> chart;  ///< chart[p][m]: prime p covers minterms[m]
    std::vector<int> core;                 ///< the essential primes (ядро), indices into primes
    /// The rest of the cover by Petrick's method: one sum per minterm the
    /// core leaves open, each the primes that cover it.
    std::vector<std::vector<int>> petrick;
    /// Petrick's product as it is multiplied out: equal sums taken once, and
    /// a sum holding every prime of another left out ((A ∨ B)(A ∨ B ∨ C) =
    /// A ∨ B), in the order of `petrick`.
    std::vector<std::vector<int>> factors;
    /// The product multiplied out factor by factor. Step 0 is the first
    /// factor alone; step k multiplies the sum of step k - 1 by factors[k]
    /// (each product by each prime, PP = P) and absorbs (X ∨ XY = X). The
    /// lists are kept while they are short enough to print; the counts always.
    struct TPetrickStep {
        int64_t expandedCount = 0;               ///< products of the distributive expansion
        std::vector<std::vector<int>> expanded;  ///< in the order of the expansion; empty when too many
        int64_t count = 0;                       ///< products after absorption
        std::vector<std::vector<int>> products;  ///< each ascending, in ascending order; empty when too many
    };
    std::vector<TPetrickStep> expansion;
    /// False when the expansion grew too large and was left at its last step
    /// (whose count says how large): `irredundant` is then not known.
    bool expansionWhole = true;
    /// Every irredundant (тупиковая) form, as its cover: the core and one
    /// product of the expanded Petrick's product, ascending, in the order of
    /// the products. Empty when the expansion was not whole.
    std::vector<std::vector<int>> irredundant;
    /// The irredundant forms of least cost (fewest literals, then fewest
    /// terms), in the same order; when the expansion was not whole, those a
    /// search found, which are all of them when `minimalWhole`.
    std::vector<std::vector<int>> minimal;
    bool minimalWhole = true;
    /// The cheapest ways to complete the core, each a set of primes with its
    /// literals: the minimal forms less the core, the chosen one first.
    /// Empty when the core covers everything.
    struct TCandidate {
        std::vector<int> primes;
        int64_t literals = 0;
    };
    std::vector<TCandidate> candidates;
    std::string choice;  ///< how many irredundant and minimal forms there are, and which is taken
    /// The chosen minimal form: among the minimal ones, the one Minimize
    /// gives (the form of the analysis window and of `minimize`), else the
    /// first; ascending, indices into primes.
    std::vector<int> cover;
    int64_t literals = 0;  ///< of the whole cover
    std::string text;      ///< the minimal form in course notation, its terms in the order of `cover`
};

/// The minimal form of the method's cover over n variables, its terms in
/// the order of the cover (as its map numbers the groups).
TMinimalForm CoverForm(const TQuineSolution& q, int n);

/// The Karnaugh maps (N <= 6) of the chosen covers: the groups of the
/// minimal DNF on the ones and of the minimal CNF on the zeros, numbered in
/// the order of their primes in the cover.
struct TMapSolution {
    TKarnaughModel dnf, cnf;
};

/// The dual function f*(x1, …, xN) = ¬f(¬x1, …, ¬xN).
struct TDualSolution {
    std::string reversed;  ///< the vector of f read from its end ("-" where unspecified)
    std::string vector;    ///< the reversed vector, every value negated: the vector of f*
    /// For a function given by a formula: its dual by the duality principle,
    /// in course notation and in the program's language (which `equiv`
    /// reads); nothing for a vector or a formula the rewriting cannot group.
    std::optional<std::string> course, program;
    /// Whether f* = f: for a partly defined function, whether they agree on
    /// every set where both are specified, so that some completion is
    /// self-dual.
    bool selfDual = false;
    std::optional<int64_t> differs;  ///< the first set (row) where f* and f differ, when not
    std::string text;                ///< the verdict, one Russian sentence
};

/// Shannon's decomposition of f by some of its variables: f is the
/// disjunction over the sets σ of those variables of x^σ ∧ f(σ, rest).
struct TDecompositionSolution {
    std::vector<int> variables;  ///< by number (1 for x1), ascending
    std::vector<int> rest;       ///< the other variables, ascending
    struct TCofactor {
        int64_t set = 0;         ///< σ as a number, the first variable its highest bit
        std::string assignment;  ///< σ's values, "01"
        std::string term;        ///< the conjunction x^σ, "¬x1x3"
        std::string vector;      ///< f(σ, rest) over `rest`, "-" where unspecified; one value when no variable is left
        std::string formula;     ///< its minimal DNF over `rest` in course notation, or 0 or 1
    };
    std::vector<TCofactor> cofactors;  ///< σ ascending
    std::string text;                  ///< the decomposition written out, terms whose cofactor is 0 left out
};

/// f in one of the standard bases (solution/Express.h), every text of it by
/// the solution's names of the variables.
struct TBasisSolution {
    TBasis basis = TBasis::Sheffer;
    TExpression expression;
};

/// The form a solution's circuit is built for; Basis: the expression in the
/// solution's basis.
enum class TCircuitForm { Dnf, Cnf, Zhegalkin, Formula, Basis };

/// The circuit of logic gates of one form of f (function/Circuit.h).
struct TCircuitSolution {
    TCircuitForm form = TCircuitForm::Dnf;
    TCircuit circuit;
};

struct TSolution {
    int variables = 0;
    /// The original numbers of the variables, x1 first, when the function
    /// is a restriction of another (function/Partial.h, RestrictToEssential);
    /// every text of the solution already names them. Empty: 1..N.
    std::vector<int> names;
    std::string formula;  ///< the formula as given (UTF-8), empty for a vector or a file
    /// For a restriction: how many variables the whole function has, and the
    /// formula that gave it (empty for a vector), named in the heading.
    int wholeVariables = 0;
    std::string wholeFormula;
    std::vector<TSolutionColumn> columns;  ///< variables, then each operation; the last is the result
    /// Set when some result is not "0"/"1": the sections below are then
    /// refused with this message, the table is still shown.
    std::optional<std::string> refusal;
    std::string vector;                ///< the values of f, row 0 first; "-" where unspecified
    std::vector<int64_t> unspecified;  ///< the rows where f is not specified, ascending
    /// Set when some row is unspecified: the one sentence that stands for the
    /// sections a total function needs (the polynomial, Post's classes, the
    /// essential variables), which are then left empty.
    std::optional<std::string> totalOnly;
    TPerfectSolution sdnf, sknf;
    TTriangleSolution zhegalkin;
    /// The methods the document shows, and the sections of those besides
    /// the triangle and Quine's (the polynomial's only for a total function).
    TSolutionMethods methods;
    std::optional<TCoefficientsSolution> coefficients;
    std::optional<TTransformSolution> transform;
    std::optional<TBlakeSolution> blake;
    std::optional<TNelsonSolution> nelson;
    TPostSolution post;
    std::vector<TVariableWitness> variablesCheck;
    TQuineSolution dnf, cnf;
    std::optional<TMapSolution> map;
    TDualSolution dual;
    TDecompositionSolution decomposition;
    /// f in the basis asked for (SetSolutionBasis), of a total function only.
    std::optional<TBasisSolution> express;
    /// The circuit of the minimal DNF, or of the form SolutionCircuit gave.
    std::optional<TCircuitSolution> circuit;
};

/// What a solution is asked for beyond its function.
struct TSolveOptions {
    /// The variables of Shannon's decomposition, by number (taken in
    /// ascending order); empty: x1. CheckDecomposition's rules apply.
    std::vector<int> decompose;
    /// The other methods the document shows (SetSolutionMethods).
    TSolutionMethods methods;
    /// The basis f is expressed in (SetSolutionBasis); none: no such section.
    std::optional<TBasis> basis;
};

/// Throws TruthError with a Russian message unless `variables` are 1 to n
/// distinct variables of a function of n.
void CheckDecomposition(const std::vector<int>& variables, int n);

/// The dual section of f, with the dual formula when `formula` (the
/// program's language) is given.
TDualSolution SolveDual(const TPartialFunction& f, std::string_view formula = {});

/// Shannon's decomposition of f by `variables` (by number, any order; empty:
/// x1), taken in ascending order; each cofactor's formula its minimal DNF.
TDecompositionSolution SolveDecomposition(const TPartialFunction& f, std::vector<int> variables);

/// The variables of "x1,x3" (or "1,3"; blanks around the commas allowed),
/// checked by CheckDecomposition: what `explain --decompose` takes.
std::vector<int> DecompositionVariables(std::string_view text, int n);

/// The circuit of `form` for a solved function: the chosen minimal DNF or
/// CNF, the Zhegalkin polynomial (of a total function), the formula as
/// given (of a solution by its formula), the expression in the solution's
/// basis (of one with a basis). Throws TruthError with a Russian
/// message when the solution has no such form.
TCircuitSolution SolutionCircuit(const TSolution& s, TCircuitForm form);

/// The picture of the solution's circuit, its inputs by the solution's own
/// names; every document and the window draw this one.
TCircuitLayout SolutionCircuitLayout(const TSolution& s, const TCircuitMetrics& metrics = kPixelMetrics);

/// The form's name in the genitive, as the section names it: "минимальной ДНФ".
std::string CircuitFormName(TCircuitForm form);

/// The solution for `formula` (UTF-8, as typed) over n variables (1 <= n <= 6): the table's
/// columns from the program's own rewriting order. Malformed formulas throw
/// FormulaError as `table` does; n outside 1..6 throws TruthError with a
/// Russian message. A stop asked through `progress` throws TCancelled.
TSolution SolveFormula(int32_t n, std::string_view formula, TProgress* progress = nullptr,
                       const TSolveOptions& options = {});

/// The solution for a function given by its values (a vector or a file's
/// column), specified on every row or not: the table has the variables and
/// the function's column only. `names` are the original numbers of f's
/// variables (ascending, one a variable; empty: 1..N), as RestrictToEssential
/// gives them; every label, term and witness then names those.
TSolution SolveFunction(const TPartialFunction& f, TProgress* progress = nullptr, const std::vector<int>& names = {},
                        const TSolveOptions& options = {});
TSolution SolveFunction(const TBitFunction& f, TProgress* progress = nullptr, const std::vector<int>& names = {},
                        const TSolveOptions& options = {});

/// Sets the methods a solution shows, working the sections they need from
/// its vector (and dropping those no longer asked for); a solution refused
/// is left as it is.
void SetSolutionMethods(TSolution& solution, const TSolutionMethods& methods);

/// Sets the basis a solution expresses f in, or none, working its
/// expression; a circuit of the expression follows it (the basis' own, or
/// the minimal DNF's when none is left). A solution refused is left as it
/// is; a partly defined function with a basis throws TruthError with a
/// Russian message, as does a stop asked through `progress` TCancelled.
void SetSolutionBasis(TSolution& solution, std::optional<TBasis> basis, TProgress* progress = nullptr);

/// Post's table for a system of functions (each of any number of variables):
/// each function's five witnesses, and whether the system is complete.
struct TPostSystem {
    std::vector<TPostSolution> functions;
    bool complete = false;
    std::vector<std::string> containingClasses;  ///< "T0", "T1", "S", "M", "L": classes holding every function
    std::string verdict;                         ///< Post's criterion, one Russian sentence
    /// The classes each function lies outside (bit c for TPostClass c, as
    /// PostClassesOutside gives them), and every basis (minimal complete
    /// subsystem) by the functions' indices from 0: the smaller ones first,
    /// at most kMaxListedBases of them (`allBases` false when there are more).
    std::vector<uint32_t> outside;
    std::vector<std::vector<size_t>> bases;
    bool allBases = true;
};
TPostSystem SolvePostSystem(const std::vector<TBitFunction>& functions);

}  // namespace truth

// The cost of one operation of the software extended type against the x87 unit's long double, on
// operands of the program's kind (positions, velocities, radii). Each iteration runs one operation
// over a table of 1024 operands; the time per operation is the reported time / 1024.

#include <benchmark/benchmark.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <random>

#include "runtime/soft_extended.h"

namespace {

using veldrim::runtime::SoftExtended;

constexpr std::size_t kCount = 1024;

struct Operands {
  std::array<float, kCount> a, b;
};

// Built on the first call and shared from then on. The fixed seed repeats the same operands from
// run to run, so timings can be compared.
const Operands& Table() {
  static const Operands table = [] {
    Operands t{};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-30.0f, 660.0f), velocity(-3.0f, 3.0f);
    for (std::size_t i = 0; i < kCount; ++i) {
      t.a[i] = position(random);
      // Even entries are positions and odd ones velocities, so neighbouring entries of b always
      // differ in kind.
      t.b[i] = i % 2 ? velocity(random) : position(random);
    }
    return t;
  }();
  return table;
}

// The overloads give both types one name, so that a benchmark's template is written once.
float ToFloat(long double value) {
  return static_cast<float>(value);
}
float ToFloat(SoftExtended value) {
  return ToSingle(value);
}
long double SquareRootOf(long double value) {
  return std::sqrt(value);
}
SoftExtended SquareRootOf(SoftExtended value) {
  return Sqrt(value);
}

// Operands already in the extended type, as an expression's intermediates are.
template <typename E>
struct Extended {
  std::array<E, kCount> a, b;
  Extended() {
    for (std::size_t i = 0; i < kCount; ++i) {
      // Converting the first factor makes the whole expression run in E; float * float would round
      // to single first.
      a[i] = E{Table().a[i]} * Table().b[i] + 1;
      // A quotient by 3 seldom ends in binary, so it tends to fill the significand to its last
      // bits.
      b[i] = E{Table().b[i]} / 3 + 1;
    }
  }
};

template <typename E, typename Operation>
void Run(benchmark::State& state, Operation operation) {
  // Each operation's lambda has its own type, so each benchmark has its own table, built before
  // its timed loop and kept for later calls.
  static const Extended<E> operands;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      auto result = operation(operands.a[i], operands.b[i]);
      // Without this the compiler could drop an operation whose result nobody reads.
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <typename E>
void Add(benchmark::State& state) {
  Run<E>(state, [](E a, E b) { return a + b; });
}
template <typename E>
void Subtract(benchmark::State& state) {
  Run<E>(state, [](E a, E b) { return a - b; });
}
template <typename E>
void Multiply(benchmark::State& state) {
  Run<E>(state, [](E a, E b) { return a * b; });
}
template <typename E>
void Divide(benchmark::State& state) {
  Run<E>(state, [](E a, E b) { return a / b; });
}
template <typename E>
void SquareRoot(benchmark::State& state) {
  // Operands can be negative: -20 * 10 + 1 gives -199, whose root is taken of 199. The comparison
  // and negation count in the time.
  Run<E>(state, [](E a, E) { return SquareRootOf(a < E{} ? -a : a); });
}
template <typename E>
void Compare(benchmark::State& state) {
  Run<E>(state, [](E a, E b) { return a <= b; });
}
template <typename E>
void StoreToSingle(benchmark::State& state) {
  Run<E>(state, [](E a, E) { return ToFloat(a); });
}

// Whole statements from singles, as the program writes them.
template <typename E, typename Statement>
void RunStatement(benchmark::State& state, Statement statement) {
  const Operands& t = Table();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      // The third operand is b's next entry, wrapping from 1023 to 0, so each statement gets one
      // position and one velocity from b.
      const float result = statement(t.a[i], t.b[i], t.b[(i + 1) % kCount]);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <typename E>
void VelocityStatement(benchmark::State& state) {  // avx - dx * ka, stored
  // The product and difference stay in E; only the stored result is rounded to single.
  RunStatement<E>(state, [](float a, float b, float c) { return ToFloat(E{a} - E{b} * c); });
}
template <typename E>
void ContactTest(benchmark::State& state) {  // the squared distance against (s + 1)^2
  RunStatement<E>(state, [](float a, float b, float c) {
    // With a = 30, b = 6, c = 3, s is 23 and the squares 576 + 9 = 585 exceed 24 * 24 = 576,
    // giving 1.
    const E s = E{c} + 20.0f;
    const E squares = (E{a} - b) * (E{a} - b) + (E{b} - c) * (E{b} - c);
    return squares > (s + 1) * (s + 1) ? 1.0f : 0.0f;
  });
}

#define EXTENDED_BENCHMARKS(name)                                 \
  BENCHMARK_TEMPLATE(name, long double)->Name(#name "/hardware"); \
  BENCHMARK_TEMPLATE(name, SoftExtended)->Name(#name "/soft")

#if LDBL_MANT_DIG == 64
// Registered only where long double has a 64-bit significand; with a 53-bit or 113-bit one the
// hardware side would measure another format.
EXTENDED_BENCHMARKS(Add);
EXTENDED_BENCHMARKS(Subtract);
EXTENDED_BENCHMARKS(Multiply);
EXTENDED_BENCHMARKS(Divide);
EXTENDED_BENCHMARKS(SquareRoot);
EXTENDED_BENCHMARKS(Compare);
EXTENDED_BENCHMARKS(StoreToSingle);
// These two also pay for converting singles to E, so their time is per statement, not per
// operation.
EXTENDED_BENCHMARKS(VelocityStatement);
EXTENDED_BENCHMARKS(ContactTest);
#endif

}  // namespace

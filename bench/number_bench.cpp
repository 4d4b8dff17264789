// Per-call cost of the number forms: the scan parses a caller number or a
// connection speed from every caller block, and the progress panel and the
// state file print numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "text/number_format.h"
#include "text/number_parse.h"

namespace clogstat {
namespace {

template <std::size_t N>
void FormatEach(benchmark::State& state, const std::array<single, N>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumber(values[i]));
    i = i + 1 == N ? 0 : i + 1;
  }
}

template <std::size_t N>
void ParseEach(benchmark::State& state, const std::array<std::string_view, N>& texts) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseNumber(texts[i]));
    i = i + 1 == N ? 0 : i + 1;
  }
}

constexpr std::array<single, 8> kWholeNumbers{0, 7, 42, 1041, 2400, 14400, 123456, 9999999};
constexpr std::array<single, 6> kFractions{0.5f, 1.0f / 3, -0.25f, 1.5f, 123456.78f, 0.0000001f};
constexpr std::array<single, 5> kExponentForms{12345678, 1e20f, 1e-8f, 1.234e-6f, -16777216};

// Speed columns as the log holds them: five columns, left-aligned.
constexpr std::array<std::string_view, 6> kSpeedColumns{"2400 ", "14400", "300 b",
                                                        "9600 ", " 2400", "12000"};
// Caller numbers cut from "Caller #1041"-style lines.
constexpr std::array<std::string_view, 5> kCallerNumbers{"1041", "1042", "7", "23456", "100345"};
constexpr std::array<std::string_view, 6> kGeneralForms{"1.2E3",        "&H960",  "-7",
                                                        "1.234568E+07", "12,345", "2400%"};

void BM_FormatWholeNumber(benchmark::State& state) { FormatEach(state, kWholeNumbers); }
void BM_FormatFraction(benchmark::State& state) { FormatEach(state, kFractions); }
void BM_FormatExponentForm(benchmark::State& state) { FormatEach(state, kExponentForms); }
void BM_ParseSpeedColumn(benchmark::State& state) { ParseEach(state, kSpeedColumns); }
void BM_ParseCallerNumber(benchmark::State& state) { ParseEach(state, kCallerNumbers); }
void BM_ParseGeneralForm(benchmark::State& state) { ParseEach(state, kGeneralForms); }

BENCHMARK(BM_FormatWholeNumber);
BENCHMARK(BM_FormatFraction);
BENCHMARK(BM_FormatExponentForm);
BENCHMARK(BM_ParseSpeedColumn);
BENCHMARK(BM_ParseCallerNumber);
BENCHMARK(BM_ParseGeneralForm);

}  // namespace
}  // namespace clogstat

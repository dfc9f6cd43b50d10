// The benchmark program's main: runs every benchmark as usual, then prints
// each one as a multiple of the memcpy of the same frame size measured in the
// same run (BM_MemcpyFrame with the same arguments) and as a speed-up over the
// kernel's scalar reference of the same run, so figures compare across
// machines and loads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kYardstick = "BM_MemcpyFrame";
// Suffix of the benchmark of a kernel's scalar reference.
const std::string kReference = "Scalar";

bool IsReference(const std::string& name) {
  return name.size() > kReference.size() && name.compare(name.size() - kReference.size(), kReference.size(), kReference) == 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      Entry& e = seconds_[{run.run_name.function_name, run.run_name.args}];
      e.perCall.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(reports);
  }

  // One line per benchmark that has a yardstick: its time, the memcpy of the
  // same frame size (when it has frame arguments) and, when a benchmark of the
  // same name with "Scalar" appended ran with the same arguments, how many
  // times faster than that scalar reference it is.
  void Finalize() override {
    ConsoleReporter::Finalize();
    bool header = false;
    // In name order: with interleaved repetitions the run order is random.
    for (const auto& [key, entry] : seconds_) {
      if (key.first == kYardstick || IsReference(key.first)) continue;
      auto base = seconds_.find({kYardstick, key.second});
      auto scalar = seconds_.find({key.first + kReference, key.second});
      if (base == seconds_.end() && scalar == seconds_.end()) continue;
      if (!header) {
        std::printf("\n%-34s %-10s %10s %12s %9s %12s %9s\n", "kernel", "frame", "time (ms)", "memcpy (ms)",
                    "x memcpy", "scalar (ms)", "speed-up");
        header = true;
      }
      const double t = entry.Median();
      std::printf("%-34s %-10s %10.3f", key.first.c_str(), key.second.c_str(), t * 1e3);
      if (base != seconds_.end()) {
        const double m = base->second.Median();
        std::printf(" %12.3f %9.2f", m * 1e3, m > 0 ? t / m : 0.0);
      } else {
        std::printf(" %12s %9s", "-", "-");
      }
      if (scalar != seconds_.end()) {
        const double r = scalar->second.Median();
        std::printf(" %12.3f %9.2f", r * 1e3, t > 0 ? r / t : 0.0);
      } else {
        std::printf(" %12s %9s", "-", "-");
      }
      std::printf("\n");
    }
    std::fflush(stdout);
  }

 private:
  // With --benchmark_repetitions the table uses each benchmark's median
  // repetition. On a shared machine the memory bandwidth left to this run
  // drifts by a third within seconds; with the repetitions interleaved
  // (--benchmark_enable_random_interleaving) every benchmark's median is taken
  // over the same spread of conditions, where the fastest repetitions of a
  // short and a long benchmark would be lucky moments of different sizes.
  struct Entry {
    std::vector<double> perCall;
    double Median() const {
      if (perCall.empty()) return 0.0;
      std::vector<double> sorted = perCall;
      std::sort(sorted.begin(), sorted.end());
      const size_t n = sorted.size();
      return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
  };
  std::map<std::pair<std::string, std::string>, Entry> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

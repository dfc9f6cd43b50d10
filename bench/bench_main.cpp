// The benchmark program's main: runs every benchmark as usual, then prints
// each one as a multiple of the memcpy of the same frame size measured in the
// same run (BM_MemcpyFrame with the same arguments), so figures compare across
// machines and loads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kYardstick = "BM_MemcpyFrame";

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& run : reports) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      Entry& e = seconds_[{run.run_name.function_name, run.run_name.args}];
      e.total += run.real_accumulated_time / static_cast<double>(run.iterations);
      e.count += 1;
      if (e.count == 1) order_.emplace_back(run.run_name.function_name, run.run_name.args);
    }
    ConsoleReporter::ReportRuns(reports);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    bool header = false;
    for (const auto& key : order_) {
      if (key.first == kYardstick) continue;
      auto base = seconds_.find({kYardstick, key.second});
      if (base == seconds_.end()) continue;
      if (!header) {
        std::printf("\n%-40s %-12s %12s %12s %10s\n", "kernel", "frame", "time (ms)", "memcpy (ms)", "x memcpy");
        header = true;
      }
      const double t = seconds_[key].Mean(), m = base->second.Mean();
      std::printf("%-40s %-12s %12.3f %12.3f %10.2f\n", key.first.c_str(), key.second.c_str(), t * 1e3, m * 1e3,
                  m > 0 ? t / m : 0.0);
    }
    std::fflush(stdout);
  }

 private:
  struct Entry {
    double total = 0;
    int count = 0;
    double Mean() const { return count ? total / count : 0.0; }
  };
  std::map<std::pair<std::string, std::string>, Entry> seconds_;
  std::vector<std::pair<std::string, std::string>> order_;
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

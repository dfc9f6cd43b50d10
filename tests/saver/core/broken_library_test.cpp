// A libNerxPix.so that is there but lacks one export (built by the tests as
// stub/libNerxPix.so without InitRandomArray): the missing export reports
// itself once and its calls fail, while every other export of the same file
// still binds and works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/library_binder.h"

namespace {

TEST(BrokenLibrary, OneMissingExportFailsAloneAndSaysSoOnce) {
  const char* stub = std::getenv("NERX_STUB_DIR");
  ASSERT_NE(stub, nullptr);
  nerx::lib::ResetBindings();
  nerx::LibraryBinder::SetSearchPaths({std::string(stub) + "/libNerxPix.so"});

  testing::internal::CaptureStderr();
  EXPECT_FALSE(nerx::lib::InitRandomArray());
  EXPECT_FALSE(nerx::lib::InitRandomArray());
  std::vector<uint32_t> hues(1024, 0x00FF0000u), cone(65536, 0);
  EXPECT_TRUE(nerx::lib::CalcHueConeBrightness(hues.data(), cone.data(), 1, 100, 30, 120, 30, 0, 0, 0));
  const std::string err = testing::internal::GetCapturedStderr();

  const std::string line = "has no export InitRandomArray";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << err;
  EXPECT_EQ(err.find("CalcHueConeBrightness"), std::string::npos) << err;
  EXPECT_EQ(err.find("could not be loaded"), std::string::npos) << err;
  // The bound export really ran: the top level of every row is whitened red.
  EXPECT_NE(cone[63], 0u);
  nerx::lib::ResetBindings();
}

}  // namespace

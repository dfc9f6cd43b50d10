/*
 * Checks how exports of libNerxPix.so are bound by name, on first use or through fakes. Calling a
 * bound export returns whether the call could be made, and a failure to bind is written to stderr
 * once rather than per call. Bindings and search paths are shared by the whole process, so the
 * tests set the paths before the first call and reset the bindings afterwards.
 */
#include "core/library_binder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class LibraryBinderTest : public ::testing::Test {
 protected:
  // Keeps a fake or a failed binding from reaching the next test.
  void TearDown() override { nerx::lib::ResetBindings(); }
};

TEST_F(LibraryBinderTest, BindsTheLibraryBesideTheProgram) {
  // The tests are built into the folder that holds libNerxPix.so.
  const auto paths = nerx::LibraryBinder::DefaultSearchPaths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths.back(), "libNerxPix.so");
  EXPECT_NE(paths.front().find("/libNerxPix.so"), std::string::npos);
  ASSERT_NE(nerx::lib::InitRandomArray.Get(), nullptr);
  EXPECT_TRUE(nerx::lib::InitRandomArray());
}

TEST_F(LibraryBinderTest, MissingLibraryIsReportedOnceAndCallsReturnFalse) {
  nerx::LibraryBinder::SetSearchPaths({"/nonexistent/libNerxPix.so"});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(nerx::lib::InitRandomArray());
  EXPECT_FALSE(nerx::lib::InitRandomArray());
  // A different export of the same missing library adds no second message.
  EXPECT_FALSE(nerx::lib::CalcHueConeBrightness(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("libNerxPix.so could not be loaded"), std::string::npos) << err;
  // The first and the last match are at the same place, so the text occurs exactly once.
  EXPECT_EQ(err.find("could not be loaded"), err.rfind("could not be loaded")) << err;
}

TEST_F(LibraryBinderTest, MissingExportIsReportedOncePerName) {
  // A library that is there but lacks the export.
  nerx::LibraryBinder::SetSearchPaths({"libm.so.6"});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(nerx::lib::InitRandomArray());
  EXPECT_FALSE(nerx::lib::InitRandomArray());
  std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "has no export InitRandomArray";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << err;
}

TEST_F(LibraryBinderTest, FakesReceiveTheCalls) {
  // With no library to load, a true result can only come from the fakes.
  nerx::LibraryBinder::SetSearchPaths({"/nonexistent/libNerxPix.so"});
  int calls = 0;
  int32_t force = -1;
  nerx::lib::InitRandomArray.InstallFake([&] { ++calls; });
  // The generic lambda keeps the third argument and ignores the rest, so the 7 passed below must
  // arrive in force.
  nerx::lib::CalcHueConeBrightness.InstallFake(
      [&](const uint32_t*, uint32_t*, int32_t f, auto...) { force = f; });
  EXPECT_TRUE(nerx::lib::InitRandomArray());
  EXPECT_TRUE(nerx::lib::CalcHueConeBrightness(nullptr, nullptr, 7, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(force, 7);
  nerx::lib::ResetBindings();
  EXPECT_FALSE(nerx::lib::InitRandomArray.HasFake());
}

}  // namespace

namespace {

// Every export the program calls is found by name in the built library.
TEST(LibraryBinderExports, AllBoundExportsResolve) {
  nerx::lib::ResetBindings();
  testing::internal::CaptureStderr();
  for (nerx::BoundExportBase* b : nerx::BoundExportBase::All()) EXPECT_TRUE(b->Resolves()) << b->ExportName();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Adding or removing a bound export means changing this count.
  EXPECT_EQ(nerx::BoundExportBase::All().size(), 10u);
}

}  // namespace

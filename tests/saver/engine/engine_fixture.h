// A clean engine over an in-memory store for every test.
#ifndef NERX_TESTS_ENGINE_FIXTURE_H
#define NERX_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include "engine/resolution_list.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/store.h"
#include "engine/engine_reset.h"

// Gives each test freshly reset program globals, engine state and English number format, over its
// own in-memory store; `scoped` is declared after `store` because it takes its address and must be
// destroyed first.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramGlobals();
    nerx::ResetEngineState();
    SetUserNumberFormat(EnglishNumberFormat());
    G_lBitsPerPixel = 32;
  }
  void TearDown() override {
    nerx::ResetEngineState();
    SetUserNumberFormat(EnglishNumberFormat());
  }
  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
};

#endif

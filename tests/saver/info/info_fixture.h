// What the window tests of the information windows share: the Qt
// application, a memory store, pinned program globals, a recorded link opener
// and a watchdog that ends a run that would not end.
#ifndef NERX_TESTS_INFO_INFO_FIXTURE_H
#define NERX_TESTS_INFO_INFO_FIXTURE_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/library_binder.h"
#include "core/prog_random.h"
#include "core/store.h"
#include "engine/engine_reset.h"
#include "platform/links_qt.h"
#include "saver/platform/process_helpers.h"

namespace nerxtest {

class InfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QtApp();
    nerx::ResetEngineState();
    ResetProgramGlobals();
    G_lTwipsPerPixelX = G_lTwipsPerPixelY = 15;
    G_lScreenWidthPx = 800;
    G_lScreenHeightPx = 800;
    G_lScreenWidthTwips = 12000;
    G_lScreenHeightTwips = 12000;
    // The start-up fills both random tables before any window runs.
    InitRandomTableSeeded(18);
    nerx::lib::InitRandomArray();
    previousOpener_ = nerx::platform::SetUrlOpener([this](const QUrl& url) {
      opened.push_back(url.toEncoded().toStdString());
      return true;
    });
  }
  void TearDown() override {
    nerx::platform::SetUrlOpener(previousOpener_);
    nerx::lib::ResetBindings();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible()) w->close();
    }
  }

  nerx::MemoryStore store;
  nerx::ScopedStore scoped{&store};
  std::vector<std::string> opened;

 private:
  nerx::platform::UrlOpener previousOpener_;
};

// Sets G_bCancel and hides every window after ms, and again every 100 ms
// (a loop may start again after it), so a broken stop never hangs the suite;
// fired() tells the test it had to.
class Watchdog {
 public:
  explicit Watchdog(int ms) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      fired_ = true;
      timer_.setInterval(100);
      G_bCancel = true;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) w->hide();
      }
    });
    timer_.start(ms);
  }
  bool fired() const { return fired_; }

 private:
  QTimer timer_;
  bool fired_ = false;
};

}  // namespace nerxtest

#endif

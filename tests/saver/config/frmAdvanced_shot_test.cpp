// Pictures of the windows for a look at their layout (NERX_SHOT_DIR set).
#include <gtest/gtest.h>

#include <QImage>

#include "config/frmAdvanced.h"
#include "config/frmFileIO.h"
#include "core/store.h"
#include "saver/platform/process_helpers.h"

namespace {

TEST(WindowPictures, AdvancedAndTemplateWindows) {
  const char* dir = std::getenv("NERX_SHOT_DIR");
  if (!dir) GTEST_SKIP() << "NERX_SHOT_DIR not set";
  nerxtest::QtApp();
  nerx::MemoryStore store;
  // Both windows are declared after the store and its scope, so they are destroyed first and still
  // have the store while they go.
  nerx::ScopedStore scoped(&store);
  nerx::frmAdvanced adv;
  adv.Form_Load();
  adv.show();
  adv.grab().save(QString::fromLocal8Bit(dir) + "/frmAdvanced.png");
  nerx::frmFileIO io;
  // FormLet hands over the title, the file types and the extension, so it has to come before
  // Form_Load.
  io.FormLet(false, false, "Enter or Select Template to Save", "Veltrane Templates (*.vlt)|*.vlt|All Files (*.*)|*.*|", "VLT");
  io.Form_Load();
  io.show();
  io.grab().save(QString::fromLocal8Bit(dir) + "/frmFileIO.png");
}

}  // namespace

// A properties window over an in-memory store on a 1024 x 768 screen, with
// every hook of the window empty, and a store that remembers which values
// were written.
#ifndef NERX_TESTS_CONFIG_PROPS_FIXTURE_H
#define NERX_TESTS_CONFIG_PROPS_FIXTURE_H

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <set>
#include <string>

#include "config/fields_qt.h"
#include "config/frmProps.h"
#include "config/props_links.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/store.h"
#include "engine/resolution_list.h"
#include "saver/platform/process_helpers.h"

namespace nerxtest {

class RecordingStore : public nerx::MemoryStore {
 public:
  bool Write(const nerx::SettingAddress& at, std::string_view text) override {
    const bool ok = MemoryStore::Write(at, text);
    if (ok) written.insert(at.section + "\\" + at.key);
    return ok;
  }
  std::set<std::string> written;
};

class PropsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QtApp();
    G_lScreenWidthPx = 1024;
    G_lScreenHeightPx = 768;
    G_lTwipsPerPixelX = G_lTwipsPerPixelY = 15;
    BuildResolutionList();
    nerx::CurrentPropsLinks() = nerx::PropsLinks{};
  }
  void TearDown() override {
    form.reset();
    nerx::CurrentPropsLinks() = nerx::PropsLinks{};
  }

  // The window loaded from the store.
  nerx::frmProps& Open() {
    form = std::make_unique<nerx::frmProps>();
    return *form;
  }
  // Shown and active, so that focus moves as it does for the user.
  nerx::frmProps& OpenShown() {
    Open();
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
  }
  // A store the window has been accepted on once.
  void SaveOnce() {
    store.Set("General", "ResetSettings", "1");
    Open().SavePropsToRegistry();
    form.reset();
    store.written.clear();
  }

  QLineEdit* Box(const std::string& name) const { return form->ControlAs<QLineEdit>(name); }
  QScrollBar* Spin(const std::string& name) const { return form->ControlAs<QScrollBar>(name); }
  QComboBox* List(const std::string& name) const { return form->ControlAs<QComboBox>(name); }
  QCheckBox* Check(const std::string& name) const { return form->ControlAs<QCheckBox>(name); }
  std::string Stored(const char* section, const char* key) const { return store.Get(section, key).value_or("<none>"); }

  RecordingStore store;
  nerx::ScopedStore scoped{&store};
  std::unique_ptr<nerx::frmProps> form;
};

}  // namespace nerxtest

#endif

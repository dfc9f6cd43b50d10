// The effect fields: arrow steps, spinners, the clamp on leaving, the theme
// list, and the values that must survive the video window.
#include "config/effect_fields.h"

#include "engine/cycle_props.h"
#include "engine/themes.h"
#include "props_fixture.h"

namespace {

using namespace nerx;
using nerxtest::PropsFixture;

TEST(EffectFieldRules, ArrowSteps) {
  struct Case {
    int32_t index;
    const char* text;
    int32_t key;
    const char* result;
  };
  const Case cases[] = {
      {4, "0", kKeyDown, "1"},       {4, "5", kKeyDown, "1"},    {4, "29995", kKeyUp, "30000"},
      {2, "99950", kKeyUp, "99999"}, {2, "50", kKeyDown, "10"},  {10, "150", kKeyDown, "100"},
      {21, "359", kKeyUp, "359"},    {21, "358", kKeyUp, "359"}, {0, "", kKeyUp, "1"},
      {0, "9", kKeyUp, "9"},         {3, "2.5", kKeyUp, "12"},   {5, "0", kKeyDown, "0"},
  };
  for (const Case& c : cases) {
    auto r = EffectArrowText(c.index, c.text, c.key);
    ASSERT_TRUE(r) << c.index << " " << c.text;
    EXPECT_EQ(*r, c.result) << c.index << " " << c.text;
  }
  EXPECT_FALSE(EffectArrowText(6, "5", kKeyUp));
  EXPECT_FALSE(EffectArrowText(4, "5", 37));
  EXPECT_FALSE(EffectArrowText(4, "1e300", kKeyUp));  // no whole number: the text stays
  EXPECT_EQ(EffectSpinnerValue(2, "12345"), 1234);    // halves to even
  EXPECT_EQ(EffectTextForSpinner(2, 500), "5000");
}

class EffectFields : public PropsFixture {
 protected:
  // Types into a field of the shown window as the user does.
  void Type(const char* name, const char* text) {
    QLineEdit* box = Box(name);
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  void Leave() {
    form->ControlAs<QPushButton>("cmdHueProps_0")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
};

TEST_F(EffectFields, ArrowKeysInTheWindow) {
  OpenShown();
  form->SetText("txtVelt_4", "5");
  Box("txtVelt_4")->setFocus();
  QTest::keyClick(Box("txtVelt_4"), Qt::Key_Down);
  EXPECT_EQ(Box("txtVelt_4")->text(), QStringLiteral("1"));
  EXPECT_EQ(Spin("spnVelt_4")->value(), 1);
  form->SetText("txtVelt_0", "");
  QTest::keyClick(Box("txtVelt_0"), Qt::Key_Up);
  EXPECT_EQ(Box("txtVelt_0")->text(), QStringLiteral("1"));
}

TEST_F(EffectFields, TypingAndLeaving) {
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 0);  // the fields are locked while themes are cycled
  // Beyond the range: the box keeps it, the spinner stays where "3100" put
  // it until the field is left.
  Type("txtVelt_4", "31000");
  EXPECT_EQ(Box("txtVelt_4")->text(), QStringLiteral("31000"));
  EXPECT_EQ(Spin("spnVelt_4")->value(), 3100);
  Leave();
  EXPECT_EQ(Box("txtVelt_4")->text(), QStringLiteral("30000"));
  EXPECT_EQ(Spin("spnVelt_4")->value(), 30000);

  // An empty radius moves its spinner to 0, which writes 0 back at once.
  Type("txtVelt_5", "\b");
  EXPECT_EQ(Box("txtVelt_5")->text(), QStringLiteral("0"));
  // An empty emitter count leaves the spinner (0 is outside it) and becomes 1 on leaving.
  Type("txtVelt_0", "\b");
  EXPECT_EQ(Box("txtVelt_0")->text(), QStringLiteral(""));
  EXPECT_EQ(Spin("spnVelt_0")->value(), 1);
  Leave();
  EXPECT_EQ(Box("txtVelt_0")->text(), QStringLiteral("1"));

  // A typed leading zero goes as soon as the spinner moves.
  Type("txtVelt_3", "05");
  EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("5"));
  // Letters and the minus sign are refused.
  Type("txtVelt_3", "-7a");
  EXPECT_EQ(Box("txtVelt_3")->text(), QStringLiteral("7"));

  // A particle count typed does not move the spinner; leaving does.
  Type("txtVelt_2", "12340");
  EXPECT_EQ(Spin("spnVelt_2")->value(), 5000);
  Leave();
  EXPECT_EQ(Spin("spnVelt_2")->value(), 1234);
  EXPECT_EQ(Box("txtVelt_2")->text(), QStringLiteral("12340"));
}

TEST_F(EffectFields, EnterAfterAnOutOfRangeValueSavesItClamped) {
  SaveOnce();
  OpenShown();
  form->SetCheckValue("chkCycleThemes", 0);  // the fields are locked while themes are cycled
  Type("txtVelt_4", "31000");
  QTest::keyClick(Box("txtVelt_4"), Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Stored("Veltrane", "Velt_Gravity"), "30000");
}

// A particle count loaded while the window is shown moves the spinner with
// it, so a spinner click steps from the count shown (it used to write ten
// times the old position).
TEST_F(EffectFields, ParticleSpinnerFollowsLoadsWhileShown) {
  OpenShown();
  EXPECT_EQ(Spin("spnVelt_2")->value(), 5000);
  form->ApplyThemeRecord(GetThemeRecord(16));  // 25000 particles
  EXPECT_EQ(Box("txtVelt_2")->text(), QStringLiteral("25000"));
  EXPECT_EQ(Spin("spnVelt_2")->value(), 2500);
  Spin("spnVelt_2")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const int32_t v = Spin("spnVelt_2")->value();
  EXPECT_EQ(Box("txtVelt_2")->text().toStdString(), std::to_string(v * 10));
  EXPECT_NEAR(v, 2500, 50);
}

TEST_F(EffectFields, StereoBoxEnablesItsFields) {
  frmProps& f = Open();
  f.SetCheckValue("chkVeltStereo", 1);
  for (const char* n : {"txtVelt_20", "txtVelt_21", "spnVelt_20", "spnVelt_21", "lblVelt_20", "lblVelt_21"}) {
    EXPECT_TRUE(ControlEnabled(f.Control(n))) << n;
  }
  f.SetCheckValue("chkVeltStereo", 0);
  for (const char* n : {"txtVelt_20", "txtVelt_21", "spnVelt_20", "spnVelt_21", "lblVelt_20", "lblVelt_21"}) {
    EXPECT_FALSE(ControlEnabled(f.Control(n))) << n;
  }
}

TEST_F(EffectFields, ThemeList) {
  frmProps& f = Open();
  f.SetText("txtVelt_3", "77");
  // "< NONE >" changes nothing.
  f.SetListIndex("cboTheme", 1);
  f.SetText("txtVelt_3", "77");
  f.SetListIndex("cboTheme", 0);
  EXPECT_EQ(f.Text("txtVelt_3"), "77");

  f.SetListIndex("cboTheme", 16);
  EXPECT_EQ(f.CheckValue("chkVeltStereo"), 1);
  EXPECT_TRUE(ControlEnabled(f.Control("txtVelt_20")));
  EXPECT_EQ(f.Text("txtVelt_9"), "1");
  EXPECT_EQ(f.Text("txtBlendMult"), "75");
  EXPECT_EQ(f.Text("txtVelt_5"), "0");

  f.SetListIndex("cboTheme", 20);
  EXPECT_EQ(f.ListIndex("cboVeltColor"), 0);
  EXPECT_EQ(f.ListIndex("cboVeltBright"), 0);
  EXPECT_EQ(f.ListIndex("cboEmitPattern"), 12);
  EXPECT_EQ(f.CheckValue("chkVeltStereo"), 0);
  EXPECT_FALSE(ControlEnabled(f.Control("txtVelt_20")));
  EXPECT_EQ(f.Text("cboTheme"), ThemeName(20));
}

// The video window may run themes that overwrite both cycled properties;
// the window's own values come back afterwards.
TEST_F(EffectFields, CycleValuesSurviveTheVideoWindow) {
  frmProps& f = Open();
  G_aCycleMin = {100, 10};
  G_aCycleMax = {200, 20};
  G_aCycleFrames = {300, 30};
  bool ran = false;
  CurrentPropsLinks().showVideo = [&](QWidget*) {
    ran = true;
    EXPECT_EQ(G_pPropsForm, &f.FormValues());
    EXPECT_EQ(G_pPropsForm->txtVelt[4], f.Text("txtVelt_4"));
    G_aCycleMin = {1, 1};
    G_aCycleMax = {2, 2};
    G_aCycleFrames = {3, 3};
  };
  f.SetText("txtVelt_4", "444");
  f.ControlAs<QPushButton>("cmdVideo")->click();
  EXPECT_TRUE(ran);
  EXPECT_EQ(G_aCycleMin, (std::array<float, 2>{100, 10}));
  EXPECT_EQ(G_aCycleMax, (std::array<float, 2>{200, 20}));
  EXPECT_EQ(G_aCycleFrames, (std::array<int32_t, 2>{300, 30}));
}

}  // namespace

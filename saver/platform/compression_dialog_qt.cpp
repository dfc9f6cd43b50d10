/*
 * Builds one modal dialog that edits a compression options record in place. The encoders usable at
 * the frame size are gathered first, and if there are none the call ends before a dialog exists.
 * The controls are then seeded from the record, one lambda keeps their enabled state in step with
 * the chosen encoder, and the record is written only after OK, so a cancel leaves it as it was.
 * Each combo box entry carries the encoder's internal name as item data, and lookups and the
 * result go by that name, not by the visible label.
 */
#include "platform/compression_dialog_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "platform/avi_writer_ffmpeg.h"

namespace nerx::platform {

namespace {

// Exact, case-sensitive search; callers must cope with nullptr for a name that the table does not
// hold.
const VideoEncoderInfo* InfoOf(const std::string& name) {
  for (const VideoEncoderInfo& e : VideoEncoderTable()) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

}  // namespace

// owner must have been a QWidget* when it became void*, because the cast back cannot adjust a
// pointer to some other base or type. Null gives a dialog without a parent.
int32_t QtCompressionChooser::ChooseOptions(void* owner, int32_t width, int32_t height,
                                            nerx::CompressOptions& options) {
  const std::vector<std::string> names = UsableEncoders(width, height);
  // Having no usable encoder gives the same answer as a cancel, and options stays unchanged.
  if (names.empty()) return 0;

  QDialog dialog(static_cast<QWidget*>(owner));
  dialog.setObjectName(QStringLiteral("dlgVideoCompression"));
  dialog.setWindowTitle(QStringLiteral("Video Compression"));
  auto* grid = new QGridLayout(&dialog);

  auto* lblCompressor = new QLabel(QStringLiteral("&Compressor:"), &dialog);
  auto* cboCompressor = new QComboBox(&dialog);
  cboCompressor->setObjectName(QStringLiteral("cboCompressor"));
  lblCompressor->setBuddy(cboCompressor);
  for (const std::string& n : names) {
    const VideoEncoderInfo* info = InfoOf(n);
    cboCompressor->addItem(QString::fromUtf8(info ? info->label : n.c_str()), QString::fromStdString(n));
  }
  const std::string selected = EncoderForHandler(options.fccHandler, names);
  // findData answers -1 for a name that is not listed; the lower bound of 0 then selects the first
  // encoder.
  cboCompressor->setCurrentIndex(std::max(0, cboCompressor->findData(QString::fromStdString(selected))));

  auto* lblQuality = new QLabel(QStringLiteral("Compression &Quality:"), &dialog);
  auto* sldQuality = new QSlider(Qt::Horizontal, &dialog);
  sldQuality->setObjectName(QStringLiteral("sldQuality"));
  sldQuality->setRange(0, 100);
  lblQuality->setBuddy(sldQuality);
  auto* lblQualityValue = new QLabel(&dialog);
  // A first choice starts at a good quality, a remembered one where it was.
  const bool remembered = (options.dwFlags & nerx::kCompressValid) != 0;
  // The record counts quality in 0..10000 and the slider in 0..100, so 7550 shows as 75 and comes
  // back as 7500. Limiting the unsigned value before the cast makes 0xFFFFFFFF show as 100 rather
  // than turn negative.
  sldQuality->setValue(remembered ? static_cast<int>(std::min<uint32_t>(options.dwQuality, 10000) / 100) : 75);
  auto showQuality = [=](int v) { lblQualityValue->setText(QString::number(v)); };
  QObject::connect(sldQuality, &QSlider::valueChanged, lblQualityValue, showQuality);
  // The slider got its value before the connection existed, so the label needs this first call to
  // show a number.
  showQuality(sldQuality->value());

  auto* chkKeyFrame = new QCheckBox(QStringLiteral("&Key Frame Every"), &dialog);
  chkKeyFrame->setObjectName(QStringLiteral("chkKeyFrame"));
  auto* txtKeyFrame = new QSpinBox(&dialog);
  txtKeyFrame->setObjectName(QStringLiteral("txtKeyFrame"));
  txtKeyFrame->setRange(1, 30000);
  // An interval of 0 means none was stored and shows 15. Larger values are cut to the spin box's
  // maximum while still unsigned.
  txtKeyFrame->setValue(options.dwKeyFrameEvery > 0 ? static_cast<int>(std::min<uint32_t>(options.dwKeyFrameEvery, 30000)) : 15);
  chkKeyFrame->setChecked((options.dwFlags & nerx::kCompressKeyFrames) != 0);
  auto* chkDataRate = new QCheckBox(QStringLiteral("&Data Rate"), &dialog);
  chkDataRate->setObjectName(QStringLiteral("chkDataRate"));
  auto* txtDataRate = new QSpinBox(&dialog);
  txtDataRate->setObjectName(QStringLiteral("txtDataRate"));
  txtDataRate->setRange(1, 1000000);
  // Bytes become units of 1024, rounded down: 307200 shows as 300. Anything below 1024 would give
  // 0, which is under the box's range, so it shows the starting value of 300 instead.
  txtDataRate->setValue(options.dwBytesPerSecond >= 1024 ? static_cast<int>(std::min<uint32_t>(options.dwBytesPerSecond / 1024, 1000000)) : 300);
  chkDataRate->setChecked((options.dwFlags & nerx::kCompressDataRate) != 0);

  // A missing table entry is treated like a lossless encoder. Only the enabled state changes here;
  // check marks and numbers stay, so going back to a lossy encoder brings the earlier settings
  // back. The captured pointers belong to children of the dialog and live as long as it does.
  auto enable = [=] {
    const VideoEncoderInfo* info = InfoOf(cboCompressor->currentData().toString().toStdString());
    const bool lossy = info && info->quality != QualityScale::None;
    sldQuality->setEnabled(lossy);
    lblQuality->setEnabled(lossy);
    lblQualityValue->setEnabled(lossy);
    chkDataRate->setEnabled(lossy);
    txtDataRate->setEnabled(lossy && chkDataRate->isChecked());
    chkKeyFrame->setEnabled(lossy);
    txtKeyFrame->setEnabled(lossy && chkKeyFrame->isChecked());
  };
  QObject::connect(cboCompressor, &QComboBox::currentIndexChanged, &dialog, enable);
  QObject::connect(chkKeyFrame, &QCheckBox::toggled, &dialog, enable);
  QObject::connect(chkDataRate, &QCheckBox::toggled, &dialog, enable);
  // Selecting the encoder and setting the boxes happened before the connections, so the starting
  // state has to be worked out once by hand.
  enable();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  grid->addWidget(lblCompressor, 0, 0);
  grid->addWidget(cboCompressor, 0, 1, 1, 3);
  grid->addWidget(lblQuality, 1, 0);
  grid->addWidget(sldQuality, 1, 1, 1, 2);
  grid->addWidget(lblQualityValue, 1, 3);
  grid->addWidget(chkKeyFrame, 2, 0);
  grid->addWidget(txtKeyFrame, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("frames"), &dialog), 2, 2);
  grid->addWidget(chkDataRate, 3, 0);
  grid->addWidget(txtDataRate, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("KB/sec"), &dialog), 3, 2);
  grid->addWidget(buttons, 4, 0, 1, 4);

  if (dialog.exec() != QDialog::Accepted) return 0;

  const std::string name = cboCompressor->currentData().toString().toStdString();
  options.fccType = nerx::kStreamTypeVideo;
  options.fccHandler = EncoderHandler(name);
  options.dwQuality = static_cast<uint32_t>(sldQuality->value()) * 100;
  // Setting the valid flag makes a later call with this record take dwQuality as remembered
  // instead of starting at 75.
  options.dwFlags = nerx::kCompressValid | (chkKeyFrame->isChecked() ? nerx::kCompressKeyFrames : 0u) |
                    (chkDataRate->isChecked() ? nerx::kCompressDataRate : 0u);
  // The number is stored even when its box is off, so the next dialog can show it again; the flag
  // alone tells whether the box was checked.
  options.dwKeyFrameEvery = static_cast<uint32_t>(txtKeyFrame->value());
  // The largest entry, 1000000, gives 1024000000, which still fits 32 bits.
  options.dwBytesPerSecond = static_cast<uint32_t>(txtDataRate->value()) * 1024;
  options.lpFormat = options.cbFormat = 0;
  options.lpParms = options.cbParms = 0;
  return 1;
}

// One shared instance, built on the first call. It has no data members of its own; what a choice
// needs travels in options.
QtCompressionChooser& ProgramCompressionChooser() {
  static QtCompressionChooser chooser;
  return chooser;
}

}  // namespace nerx::platform

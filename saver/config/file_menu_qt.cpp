/*
 * Carries out the File menu commands of the properties window. Open and Save As hand
 * ShowFileDialog a callback that does the loading or saving and returns whether it worked; Save
 * goes straight to the file when the window already has a path. All routes share
 * PropsTemplatePath(), which changes only after a successful load or save.
 */
#include "config/file_menu_qt.h"

#include <QWidget>
#include <string>

#include "config/frmFileIO.h"
#include "config/frmProps.h"
#include "config/hue_preview_qt.h"
#include "config/template_form.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "engine/colors.h"

namespace nerx {

namespace {

bool LoadIntoWindow(frmProps* props, const std::string& path) {
  // The wedge lines of the window's colour preview follow the loaded values.
  const ColorPreviewHooks saved = G_tColorPreview;
  // A hook that is already set is kept; otherwise one drawing on this window's own image is lent
  // for the load. The hooks are put back whether or not the load worked, so the one holding img
  // does not outlast this call.
  if (!G_tColorPreview.drawWedgeLines) {
    QWidget* img = props->Control("imgHueWheel");
    G_tColorPreview.drawWedgeLines = [img](float start, float min, float max, bool degrees, bool showMax) {
      DrawWedgeLines(img, start, min, max, degrees, showMax);
    };
  }
  const bool ok = LoadTemplateIntoForm(*props, path);
  G_tColorPreview = saved;
  if (ok) PropsTemplatePath() = path;
  return ok;
}

bool SaveFromWindow(frmProps* props, const std::string& path) {
  const bool ok = SaveTemplateFile(*props, path);
  if (ok) PropsTemplatePath() = path;
  return ok;
}

void SaveAs(frmProps* props) {
  ShowFileDialog(props, false, true, "Enter or Select Template to Save", G_sTemplateFilter, G_sTemplateExt,
                 [props](const std::string& path) { return SaveFromWindow(props, path); });
}

}  // namespace

void FileMenuCommand(QWidget* owner, int item) {
  // Any owner that is not a frmProps, null included, makes the command do nothing.
  auto* props = qobject_cast<frmProps*>(owner);
  if (!props) return;
  switch (item) {
    case kFileItemOpen:
      ShowFileDialog(props, true, true, "Select Template to Open", G_sTemplateFilter, G_sTemplateExt,
                     [props](const std::string& path) { return LoadIntoWindow(props, path); });
      break;
    case kFileItemSave: {
      // The window's own template, never the one a playlist last played.
      const std::string path = PropsTemplatePath();
      // Without a path there is nothing to overwrite, so Save becomes Save As. A failed direct
      // save reports the path and leaves it stored for another try.
      if (path.empty()) {
        SaveAs(props);
      } else if (!SaveFromWindow(props, path)) {
        MsgBox("The template could not be saved.\r\n\r\n" + path, kMbExclamation, "Nerx Veltrane", props);
      }
      break;
    }
    case kFileItemSaveAs:
      SaveAs(props);
      break;
    case kFileItemExit:
      props->Unload();
      break;
    default:
      break;
  }
}

}  // namespace nerx

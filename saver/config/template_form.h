// Template files from the properties window: a save writes the window's
// property set and the stored advanced settings; a load puts a file's
// display, colour, effect and cycling values into the window and copies its
// advanced values into the store.
#ifndef NERX_CONFIG_TEMPLATE_FORM_H
#define NERX_CONFIG_TEMPLATE_FORM_H

#include <string>

#include "config/props_controls.h"

namespace nerx {

// The properties window's own current template: set only when the template
// window accepted a load or save. The theme playlist and a per-theme
// recording move G_sTemplatePath to the templates they play, so the File
// menu's Save must not use that.
std::string& PropsTemplatePath();

// Writes the template at path (never an empty path). False, with the old
// file unchanged, when the file could not be written.
bool SaveTemplateFile(PropsControls& form, const std::string& path);

// Reads the template at path into the window. A file that cannot be read
// changes nothing (no control, no stored value) and gives false.
bool LoadTemplateIntoForm(PropsControls& form, const std::string& path);

}  // namespace nerx

#endif

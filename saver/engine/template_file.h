// Template files (".vlt"): a complete set of the saver's settings as INI-like
// text, one file section per store section.
//
// The file is bytes on disk: every line ends with CR LF (written in binary
// mode), values are written exactly as passed (no encoding conversion), so a
// file round-trips byte for byte. A section begins with an empty line and the
// header "[" section "]"; each value is a line key "=" value. The reader also
// takes a bare LF as a line end.
//
// Reading goes through a whole-file cache: the first read fills it, and while
// it is filled every read comes from it whatever path is passed.
// LoadTemplateIntoRegistry and the properties window's template load empty
// it; any other caller that reads a different file must empty it first.
//
// A save writes its values with WriteTemplateValue and ends with
// CloseTemplateFile. The values go to a new temporary file beside the
// target; only a save that ends well replaces the target (renamed over it,
// keeping its permission bits), so a failing save leaves the old file as it
// was.
#ifndef NERX_ENGINE_TEMPLATE_FILE_H
#define NERX_ENGINE_TEMPLATE_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace nerx {

// Largest template file that is read (real ones are a few kilobytes); a
// larger one, like anything that is not a regular file (a FIFO, a device, a
// folder), cannot be read.
inline constexpr size_t kTemplateSizeLimit = size_t{1} << 20;

// Full path of the current template file; empty when none.
extern std::string G_sTemplatePath;
// The content of the template last read followed by one "[", or empty.
extern std::string G_sTemplateCache;
// Non-zero while a template file is open for writing.
extern int16_t G_iTemplateFileNo;

// The value of key in section (exact case), or the default's text. An empty
// path means G_sTemplatePath. A value runs to the end of its line; the last
// line of a file without a line end reads as the default.
std::string ReadTemplateValue(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                              std::string_view path = {});

// Writes key=value into the template being saved, starting the save of path
// (empty: G_sTemplatePath) on the first call and writing a section header
// whenever the section changes. When the save cannot start (a missing
// folder, a read-only or non-regular target), the rest of it is dropped.
void WriteTemplateValue(std::string_view section, std::string_view key, const SettingValue& value,
                        std::string_view path = {});

// Ends a save: the complete file is flushed to disk and replaces the target.
// False when the save could not start or a write, the flush or the rename
// failed; the target is then unchanged and no temporary file is left.
bool CloseTemplateFile();

// Reads the file at path (empty: G_sTemplatePath) into the cache; false,
// with the cache unchanged, when it cannot be read.
bool FillCache(std::string_view path = {});

// Empties the cache so that the next read loads its file again.
void ClearTemplateCache();

// One value from the store into the template being saved.
void CopyRegistryValueToTemplate(std::string_view section, std::string_view key, const SettingValue& defaultValue);
// One value from the template into the store (trimmed by the writer); a
// value missing from the template writes the default, and so does one longer
// than the store can read back (kSettingReadLimit), which is said once on
// standard error.
void CopyTemplateValueToRegistry(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                                 std::string_view path = {});

// Makes the template at path the live configuration. full: every section
// (display, advanced, colour, effect, cycling); otherwise only the look
// (colour, effect and cycling). A file that cannot be opened and read changes
// nothing and gives false.
bool LoadTemplateIntoRegistry(std::string_view path, bool full);

}  // namespace nerx

#endif

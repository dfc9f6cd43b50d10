// Small file helpers shared by the capture, the saver's product cycling and
// the video window.
#ifndef NERX_CORE_FILES_H
#define NERX_CORE_FILES_H

#include <string_view>

// True when path names an existing regular file (following links). A missing
// file, a folder, an empty or bad path gives false; no error escapes.
bool FileExists(std::string_view path);

#endif

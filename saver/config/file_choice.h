// The template window's OK rules without a widget: how the folder and the
// typed name make the full path, which choices are refused with which
// message, and the test that a folder can take a new file.
#ifndef NERX_CONFIG_FILE_CHOICE_H
#define NERX_CONFIG_FILE_CHOICE_H

#include <string>
#include <string_view>

namespace nerx {

// folder, one "/", name (no second "/" after a folder that ends with one).
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether the file name itself (after the last "/") holds a dot; a dot in a
// folder name does not count.
bool FileNameHasDot(std::string_view path);

// Creates (O_EXCL: an existing file is never touched), closes and removes a
// probe file named path + "0", or path + "1", "2", ... when that exists;
// false when no probe could be made.
bool ProbeNewFile(const std::string& path);

struct FileChoice {
  bool accepted = false;
  std::string message;   // the box to show when refused
  std::string fullPath;  // the path to use when accepted
};

// open: the file must exist (a regular file; the name is taken literally,
// never as a wildcard). Save: a name is needed and its folder must take a
// new file; a name without a dot gets "." and the extension.
FileChoice CheckFileChoice(bool open, std::string_view folder, std::string_view name, std::string_view extension);

}  // namespace nerx

#endif

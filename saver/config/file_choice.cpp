/*
 * Turns a folder and a typed name into an accepted path or a refusal with its message.
 * CheckFileChoice joins the two and then takes one of two routes: an existence test for opening,
 * or a real trial file made by ProbeNewFile for saving. Nothing is kept between calls, and
 * fullPath is filled only on acceptance.
 */
#include "config/file_choice.h"

#include <fcntl.h>
#include <cerrno>
#include <unistd.h>

#include "core/files.h"

namespace nerx {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder is treated as the root: "" and "a" give "/a".
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool FileNameHasDot(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.find('.') != std::string_view::npos;
}

bool ProbeNewFile(const std::string& path) {
  // Gives up after path + "0" to path + "99" are all taken.
  for (int n = 0; n < 100; ++n) {
    const std::string probe = path + std::to_string(n);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return true;
    }
    // Only a name that is taken is worth another try.
    if (errno != EEXIST) return false;
  }
  return false;
}

FileChoice CheckFileChoice(bool open, std::string_view folder, std::string_view name, std::string_view extension) {
  FileChoice choice;
  const std::string full = JoinPath(folder, name);
  // Trimming serves this test only; spaces around a real name stay in the path.
  const bool empty = Trimmed(name).empty();
  if (open) {
    if (empty || !FileExists(full)) {
      choice.message = "Please select an existing file.";
      return choice;
    }
    choice.fullPath = full;
  } else {
    if (empty) {
      choice.message = "Please enter a file name.";
      return choice;
    }
    if (!ProbeNewFile(full)) {
      choice.message = "Please enter a valid path and file.";
      return choice;
    }
    choice.fullPath = full;
    // The probe ran on the name without its extension: "/t" and "wave" try "/t/wave0", and with
    // extension "VLT" the result is "/t/wave.VLT".
    if (!FileNameHasDot(full)) {
      choice.fullPath += '.';
      choice.fullPath += extension;
    }
  }
  choice.accepted = true;
  return choice;
}

}  // namespace nerx

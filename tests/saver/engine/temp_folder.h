// A fresh folder for a test, removed with everything in it at the end.
#ifndef NERX_TESTS_ENGINE_TEMP_FOLDER_H
#define NERX_TESTS_ENGINE_TEMP_FOLDER_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nerxtest {

// Owns the folder on disk. Copying is deleted because two owners would both remove the same path.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("NERX_BINARY_DIR");
    std::string root = std::string(base ? base : "/tmp") + "/test-runtime/engine-XXXXXX";
    std::filesystem::create_directories(std::filesystem::path(root).parent_path());
    std::vector<char> buf(root.begin(), root.end());
    buf.push_back('\0');
    // mkdtemp replaces the X's in place, hence the writable, null-terminated copy of root. If it
    // fails, path_ stays empty.
    if (mkdtemp(buf.data())) path_ = buf.data();
  }
  // The error code keeps a failed removal from throwing out of the destructor, and an empty path_
  // means there is nothing to remove.
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any old content; the stream closes on return, so the bytes can be read back right
// after.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace nerxtest

#endif

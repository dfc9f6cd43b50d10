#include "engine/template_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/globals.h"
#include "core/numeric.h"
#include "engine/cycle_props.h"

namespace nerx {

std::string G_sTemplatePath;
std::string G_sTemplateCache;
int16_t G_iTemplateFileNo = 0;

namespace {

// The save in progress: a temporary file beside the target, renamed over
// it when the save ends well.
std::FILE* s_pTemplateOut = nullptr;
std::string s_sTemplateTarget;
std::string s_sTemplateTemp;
// A write failed, or the save could not start: the rest of the save is
// dropped and CloseTemplateFile reports false.
bool s_bTemplateWriteFailed = false;
bool s_bTemplateSaveFailed = false;
// Section of the last header written to the open file.
std::string s_sLastSection;

std::string ResolvePath(std::string_view path) {
  return path.empty() ? G_sTemplatePath : std::string(path);
}

// Says once per process on standard error why something of a template was
// not used (the same file read by every pass of a playlist says it once).
void SayOnce(const std::string& what) {
  static std::set<std::string> said;
  if (said.size() < 1000 && said.insert(what).second) std::fprintf(stderr, "Nerx Veltrane: %s\n", what.c_str());
}

// The whole file, or false when it cannot be opened or read (a missing
// file, one without read permission, a read error) or is no template: only
// a regular file of at most kTemplateSizeLimit bytes is read. A FIFO would
// block the program before its first window and a device such as /dev/zero
// never ends, so the file is opened without blocking and looked at before a
// byte is read; the bound also holds for a file that grows while it is read.
bool ReadWholeFile(const std::string& path, std::string& content) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    // A folder is an ordinary slip; anything else is worth a word.
    if (!S_ISDIR(st.st_mode)) SayOnce("the template \"" + path + "\" is not a regular file; it is not loaded.");
    return false;
  }
  const auto tooLarge = [&] {
    ::close(fd);
    SayOnce("the template \"" + path + "\" is larger than " + std::to_string(kTemplateSizeLimit) +
            " bytes; it is not loaded.");
    return false;
  };
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kTemplateSizeLimit) return tooLarge();
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > kTemplateSizeLimit) return tooLarge();
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  content = std::move(data);
  return true;
}

// "[" section "]", built by appending ("[" + string trips a false overlap
// warning of the compiler).
std::string SectionHeader(std::string_view section) {
  std::string header;
  header.reserve(section.size() + 2);
  header += '[';
  header += section;
  header += ']';
  return header;
}

// The file a save replaces: the target itself, or the file a link at the
// target points to (so the link stays a link).
std::string SaveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

// Whether a save may replace what is at target: nothing, or a regular file
// with a write permission bit that this process may write. A read-only file
// stays as it is (also for a user whom the file modes do not bind).
bool MayReplace(const std::string& target, mode_t& mode) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return errno == ENOENT;
  }
  if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
  mode = st.st_mode & 07777;
  return true;
}

// Opens a new temporary file in target's folder. Its name starts with a dot
// and ends in ".part", so no template list shows it.
std::FILE* OpenTemporaryBeside(const std::string& target, std::string& tempPath) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "." + name + "-XXXXXX.part";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemps(buffer.data(), 5);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    ::unlink(buffer.data());
    return nullptr;
  }
  tempPath.assign(buffer.data());
  return f;
}

void ForgetSave() {
  s_pTemplateOut = nullptr;
  s_sTemplateTarget.clear();
  s_sTemplateTemp.clear();
  s_bTemplateWriteFailed = false;
  s_bTemplateSaveFailed = false;
  G_iTemplateFileNo = 0;
}

void WriteLine(std::string_view text) {
  if (!s_pTemplateOut) return;
  if (std::fwrite(text.data(), 1, text.size(), s_pTemplateOut) != text.size() ||
      std::fwrite("\r\n", 1, 2, s_pTemplateOut) != 2) {
    s_bTemplateWriteFailed = true;
  }
}

}  // namespace

bool FillCache(std::string_view path) {
  std::string content;
  if (!ReadWholeFile(ResolvePath(path), content)) return false;
  G_sTemplateCache = std::move(content);
  G_sTemplateCache += '[';
  return true;
}

std::string ReadTemplateValue(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                              std::string_view path) {
  std::string result = defaultValue.Text();
  if (G_sTemplateCache.empty() && !FillCache(path)) return result;

  const std::string& cache = G_sTemplateCache;
  const std::string header = SectionHeader(section);
  const size_t a = cache.find(header);
  if (a == std::string::npos) return result;
  // The section runs to the next "[" (the appended one guarantees there is
  // one); a "[" inside a value ends it early.
  size_t sectionEnd = cache.find('[', a + 1);
  if (sectionEnd == std::string::npos) sectionEnd = cache.size();
  const std::string_view text = std::string_view(cache).substr(a, sectionEnd - a);

  const std::string pattern = std::string(key) + "=";
  const size_t k = text.find(pattern);
  if (k == std::string_view::npos) return result;
  const size_t start = k + pattern.size();
  const size_t lf = text.find('\n', start);
  if (lf == std::string_view::npos) return result;
  size_t end = lf;
  if (end > start && text[end - 1] == '\r') --end;
  return std::string(text.substr(start, end - start));
}

void WriteTemplateValue(std::string_view section, std::string_view key, const SettingValue& value,
                        std::string_view path) {
  if (s_bTemplateSaveFailed) return;
  if (G_iTemplateFileNo == 0) {
    const std::string target = ResolvePath(path);
    mode_t mode = 0;
    s_sTemplateTarget = target.empty() ? std::string() : SaveTarget(target);
    s_pTemplateOut = s_sTemplateTarget.empty() || !MayReplace(s_sTemplateTarget, mode)
                         ? nullptr
                         : OpenTemporaryBeside(s_sTemplateTarget, s_sTemplateTemp);
    if (s_pTemplateOut && ::fchmod(::fileno(s_pTemplateOut), mode) != 0) s_bTemplateWriteFailed = true;
    if (!s_pTemplateOut) {
      // The rest of this save is dropped: a later write must not start a
      // file that lacks the values before it.
      s_bTemplateSaveFailed = true;
      return;
    }
    G_iTemplateFileNo = 1;
    // A new file starts with its own first header, whatever the last save
    // ended with.
    s_sLastSection.clear();
  }
  if (section != s_sLastSection) {
    WriteLine("");
    WriteLine(SectionHeader(section));
    s_sLastSection = std::string(section);
  }
  WriteLine(std::string(key) + "=" + value.Text());
}

bool CloseTemplateFile() {
  if (G_iTemplateFileNo == 0 || !s_pTemplateOut) {
    ForgetSave();
    return false;
  }
  // The old file is replaced only by a complete new one that is on disk.
  bool ok = !s_bTemplateWriteFailed && std::fflush(s_pTemplateOut) == 0 && !std::ferror(s_pTemplateOut) &&
            ::fsync(::fileno(s_pTemplateOut)) == 0;
  ok = std::fclose(s_pTemplateOut) == 0 && ok;
  ok = ok && ::rename(s_sTemplateTemp.c_str(), s_sTemplateTarget.c_str()) == 0;
  if (!ok) ::unlink(s_sTemplateTemp.c_str());
  ForgetSave();
  return ok;
}

// Swapped out rather than cleared: clear() keeps the capacity, and a large
// file read once would stay in memory for the rest of a run.
void ClearTemplateCache() { std::string().swap(G_sTemplateCache); }

void CopyRegistryValueToTemplate(std::string_view section, std::string_view key, const SettingValue& defaultValue) {
  WriteTemplateValue(section, key, ReadSettingText(section, key, defaultValue));
}

void CopyTemplateValueToRegistry(std::string_view section, std::string_view key, const SettingValue& defaultValue,
                                 std::string_view path) {
  const std::string value = ReadTemplateValue(section, key, defaultValue, path);
  // The store hands back at most kSettingReadLimit characters of a value; a
  // longer one would only read as the default there, and would make the
  // settings file, and every read of the key, as large as the template
  // allows. Such a value is treated as missing from the template.
  if (TrimBlanks(value).size() > kSettingReadLimit) {
    SayOnce("the template \"" + ResolvePath(path) + "\": the value of " + std::string(section) + "\\" +
            std::string(key) + " is longer than " + std::to_string(kSettingReadLimit) +
            " characters; its default is stored instead.");
    WriteSetting(section, key, defaultValue);
    return;
  }
  WriteSetting(section, key, value);
}

bool LoadTemplateIntoRegistry(std::string_view path, bool full) {
  // All reads of one load come from one reading of this file: a cache left
  // by someone else must not stand in for it. A file that cannot be read
  // would load every default over the user's settings, so it loads nothing.
  // An empty path names no file here (it is not the current template).
  ClearTemplateCache();
  if (path.empty() || !FillCache(path)) return false;
  G_sTemplatePath = std::string(path);

  auto copy = [](const char* section, const char* key, const SettingValue& def) {
    CopyTemplateValueToRegistry(section, key, def);
  };
  if (full) {
    copy("DirectX", "DX_WinWidth", G_lScreenWidthPx);
    copy("DirectX", "DX_WinHeight", G_lScreenHeightPx);
    copy("DirectX", "DX_VertOffset", 0);
    copy("DirectX", "DX_FilterIndex", 0);
    copy("General", "AnimationType", 0);
  }
  copy("GenColor", "HWC_ConeBright", 100);
  copy("GenColor", "HWC_ConeBlack", 30);
  copy("GenColor", "HWC_ConeBBias", 120);
  copy("GenColor", "HWC_ConeTwist", 30);
  copy("GenColor", "HWC_WedgeMin", 150);
  copy("GenColor", "HWC_WedgeMax", 360);
  copy("GenColor", "HWC_WedgeFra", 2000);
  copy("GenColor", "HWC_StartFra", 6000);
  copy("GenColor", "HWC_StartAng", 180);
  if (full) {
    copy("Advanced", "FocalLength", 1);
    copy("Advanced", "Adv_TimeDelay", 10);
    copy("Advanced", "Adv_EffectFPC", 6000);
    copy("Advanced", "Adv_PerfMult", 1);
    copy("Advanced", "Adv_ZivoCycle", 1);
    copy("Advanced", "Adv_ThemeFlags", 16744427);
    copy("Advanced", "LockMessage", "");
    copy("Advanced", "Adv_FontName", "Arial");
    copy("Advanced", "Adv_FontSize", 12);
    copy("Advanced", "Adv_FontHueV", 180);
    copy("Advanced", "Adv_FontTOff", 2);
    copy("Advanced", "Adv_FontHInc", 10);
    copy("Advanced", "Adv_CMinutes", 0);
    copy("Advanced", "Adv_TimeText", "");
    copy("Advanced", "Adv_ZeroText", "");
    copy("Advanced", "Adv_MouseMove", 0);
    copy("Advanced", "Adv_ScreenCapt", 0);
    copy("Advanced", "Adv_DispTempName", 0);
    copy("Advanced", "Adv_CycleProduct", 0);
    copy("Advanced", "Adv_MultiMonitor", 0);
    copy("Advanced", "Adv_HWB_Start", 0);
    copy("Advanced", "Adv_HWB_Level", 0);
    copy("Advanced", "Adv_HWB_BSpan", 0);
    copy("Advanced", "Adv_HWB_Speed", 0);
  }
  copy("Veltrane", "Velt_Emitters", 1);
  copy("Veltrane", "Velt_Attractors", 1);
  copy("Veltrane", "Velt_Pixels", 50000);
  copy("Veltrane", "Velt_ESpeed", 10);
  copy("Veltrane", "Velt_Gravity", 150);
  copy("Veltrane", "Velt_ARadius", 3);
  copy("Veltrane", "Velt_BlendMult", 95);
  copy("Veltrane", "Velt_Refresh", 1500);
  copy("Veltrane", "Velt_SplnSteps", 3000);
  copy("Veltrane", "Velt_ExpShells", 3);
  copy("Veltrane", "Velt_ColorComp", 1);
  copy("Veltrane", "Velt_BrightComp", 1);
  copy("Veltrane", "Velt_BrightMult", 1250);
  copy("Veltrane", "Velt_BrightCycle", 1);
  copy("Veltrane", "Velt_EmitPattern", 9);
  copy("Veltrane", "Velt_StereoOn", 0);
  copy("Veltrane", "Velt_StereoSep", 500);
  copy("Veltrane", "Velt_StereoHue", 240);
  copy("Veltrane", "VeltCycleProps", 0);
  TransferCycleProps("CyclePropsTempToRegArrays");
  ClearTemplateCache();
  return true;
}

}  // namespace nerx

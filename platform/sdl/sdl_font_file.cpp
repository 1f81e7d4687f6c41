// The kept answers: one "family<TAB>file" line each, written whole to a
// fresh file that then takes the old one's name, so that programs starting
// side by side read either the old answers or the new, never half of one.
#include "platform/sdl/sdl_font_file.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using TAnswers = std::map<std::string, std::string>;

fs::path EnvFolder(const char* name, const fs::path& fallbackUnderHome) {
  const char* value = std::getenv(name);
  if (value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? fs::path(home) / fallbackUnderHome : fs::path();
}

// Whether the kept answers are older than one of what they depend on.
bool Outdated(const TFontFileCache& cache) {
  std::error_code error;
  const fs::file_time_type kept = fs::last_write_time(cache.File, error);
  if (error) return true;
  for (const fs::path& source : cache.Sources) {
    const fs::file_time_type changed = fs::last_write_time(source, error);
    if (!error && changed >= kept) return true;
  }
  return false;
}

TAnswers ReadAnswers(const fs::path& file) {
  TAnswers answers;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
    answers[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return answers;
}

void WriteAnswers(const fs::path& file, const TAnswers& answers) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // The writer's own name beside the answers, unique among programs starting together.
  fs::path fresh = file;
  fresh += ".new";
  fresh += std::to_string(getpid());
  {
    std::ofstream out(fresh, std::ios::trunc);
    for (const auto& [family, path] : answers) out << family << '\t' << path << '\n';
    if (!out.flush()) {
      fs::remove(fresh, error);
      return;
    }
  }
  fs::rename(fresh, file, error);
  if (error) fs::remove(fresh, error);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A family name or a path with a line break or a tab would not read back.
bool Keepable(const std::string& text) { return text.find_first_of("\t\n") == std::string::npos; }

}  // namespace

TFontFileCache UserFontFileCache() {
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    if (std::getenv(name)) return {};
  const fs::path cache = EnvFolder("XDG_CACHE_HOME", ".cache");
  if (cache.empty()) return {};
  const fs::path config = EnvFolder("XDG_CONFIG_HOME", ".config");
  const fs::path data = EnvFolder("XDG_DATA_HOME", ".local/share");
  TFontFileCache result{cache / "danse" / "font-files",
                        {"/etc/fonts", "/etc/fonts/fonts.conf", "/etc/fonts/conf.d", "/var/cache/fontconfig",
                         "/usr/share/fonts", "/usr/local/share/fonts", cache / "fontconfig"}};
  if (!config.empty()) {
    result.Sources.push_back(config / "fontconfig");
    result.Sources.push_back(config / "fontconfig" / "fonts.conf");
    result.Sources.push_back(config / "fontconfig" / "conf.d");
  }
  if (!data.empty()) result.Sources.push_back(data / "fonts");
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    result.Sources.push_back(fs::path(home) / ".fonts");
    result.Sources.push_back(fs::path(home) / ".fonts.conf");
  }
  return result;
}

std::string FontFileFor(const std::string& family, const TFontFileCache& cache,
                        const std::function<std::string(const std::string&)>& match) {
  if (cache.File.empty() || !Keepable(family)) return match(family);
  TAnswers answers = Outdated(cache) ? TAnswers() : ReadAnswers(cache.File);
  if (const auto kept = answers.find(family); kept != answers.end() && IsFile(kept->second)) return kept->second;
  const std::string file = match(family);
  if (file.empty() || !Keepable(file)) return file;
  answers[family] = file;
  WriteAnswers(cache.File, answers);
  return file;
}

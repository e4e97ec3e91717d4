#pragma once
// The fonts text is drawn with, set up once per process and independent of
// the machine's own fontconfig setup and locale. A private fontconfig
// configuration sees only the Noto and DejaVu folders, and every text asks
// for quib's fallback order by name: Noto Sans first, then one Noto face per
// supported script. Left to fontconfig's own ranking, Tamil picks Noto Sans
// Grantha (whose Tamil marks break the clusters), Gujarati and Kannada a serif
// face and Arabic DejaVu.
//
// Pango objects are not thread-safe; everything that touches them holds
// Lock() for the duration.

#include <mutex>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _FcConfig FcConfig;

namespace engine {

class TextFonts {
 public:
  // The folders the private configuration reads; fonts-noto-core,
  // fonts-noto-cjk, fonts-symbola and fonts-dejavu-core on Debian.
  static const std::vector<std::string>& DefaultFontDirs();
  // Noto Sans, then the face for each script the app writes lyrics in.
  static const std::vector<std::string>& FallbackFamilies();

  // Set up on first use with DefaultFontDirs(). Throws std::runtime_error
  // when fontconfig cannot be set up or a fallback family is missing, naming
  // the families and the package that has them.
  static TextFonts& Shared();

  explicit TextFonts(const std::vector<std::string>& fontDirs);
  ~TextFonts();
  TextFonts(const TextFonts&) = delete;
  TextFonts& operator=(const TextFonts&) = delete;

  // The family list for a style: its own family (if any), then the fallbacks,
  // as one comma-separated Pango family string.
  static std::string FamilyList(const std::string& preferred);

  // Fallback families the configuration cannot find (empty when all are there).
  std::vector<std::string> MissingFamilies() const;

  PangoContext* Context() const { return context_; }
  std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

 private:
  mutable std::recursive_mutex mutex_;
  FcConfig* config_ = nullptr;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
};

}  // namespace engine

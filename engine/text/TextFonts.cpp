#include "engine/text/TextFonts.h"

#include <stdexcept>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace engine {
namespace {

// Synthetic oblique and bold for faces that have no italic or bold of their
// own (most script faces have no italic), as fontconfig's stock setup does.
constexpr const char* kSyntheticRules = R"(
  <match target="font">
    <test name="slant"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
)";

std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ConfigXml(const std::vector<std::string>& dirs) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  for (const std::string& d : dirs) xml += "  <dir>" + XmlEscape(d) + "</dir>\n";
  // Reuse the caches fc-cache wrote when the font packages were installed;
  // without them every process would scan a few hundred font files.
  xml += "  <cachedir>/var/cache/fontconfig</cachedir>\n  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
  // Generic names a template may ask for lead into the same order.
  for (const char* generic : {"sans-serif", "sans", "serif", "monospace"}) {
    xml += std::string("  <alias binding=\"same\"><family>") + generic + "</family><prefer>";
    for (const std::string& f : TextFonts::FallbackFamilies()) xml += "<family>" + f + "</family>";
    xml += "</prefer></alias>\n";
  }
  xml += kSyntheticRules;
  xml += "</fontconfig>\n";
  return xml;
}

}  // namespace

const std::vector<std::string>& TextFonts::DefaultFontDirs() {
  // Noto CJK ships as OpenType collections in its own folder, and Symbola
  // (outline emoji, so they take the line's colour and outline) in another;
  // without them Chinese, Japanese, Korean and most emoji draw as empty boxes.
  static const std::vector<std::string> dirs = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                                                "/usr/share/fonts/truetype/ancient-scripts",
                                                "/usr/share/fonts/truetype/dejavu"};
  return dirs;
}

const std::vector<std::string>& TextFonts::FallbackFamilies() {
  static const std::vector<std::string> families = {
      "Noto Sans",           "Noto Sans Devanagari", "Noto Sans Gujarati", "Noto Sans Gurmukhi",
      "Noto Sans Telugu",    "Noto Sans Tamil",      "Noto Sans Kannada",  "Noto Sans Malayalam",
      "Noto Sans Arabic",    "Noto Naskh Arabic",    "Noto Sans Bengali",  "Noto Sans Symbols",
      "Noto Sans Symbols 2", "DejaVu Sans",
  };
  return families;
}

std::string TextFonts::FamilyList(const std::string& preferred) {
  std::string list;
  if (!preferred.empty()) list = preferred;
  for (const std::string& f : FallbackFamilies()) {
    if (f == preferred) continue;
    if (!list.empty()) list += ",";
    list += f;
  }
  return list;
}

TextFonts& TextFonts::Shared() {
  // Never destroyed: text held by other static objects may still be freed
  // during exit, and its layouts need the fonts to be there.
  static TextFonts* fonts = new TextFonts(DefaultFontDirs());
  return *fonts;
}

TextFonts::TextFonts(const std::vector<std::string>& fontDirs) {
  config_ = FcConfigCreate();
  if (!config_) throw std::runtime_error("text: cannot create a fontconfig configuration");
  const std::string xml = ConfigXml(fontDirs);
  if (!FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config_)) {
    FcConfigDestroy(config_);
    throw std::runtime_error("text: cannot load quib's fontconfig configuration");
  }
  const std::vector<std::string> missing = MissingFamilies();
  if (!missing.empty()) {
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    FcConfigDestroy(config_);
    throw std::runtime_error("text: fonts missing: " + names + " (install fonts-noto-core and fonts-dejavu-core)");
  }

  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (!fontMap_ || !PANGO_IS_FC_FONT_MAP(fontMap_)) {
    FcConfigDestroy(config_);
    throw std::runtime_error("text: Pango has no fontconfig font map");
  }
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_), config_);
  // Sizes are given in pixels and drawn 1:1, so the resolution only has to
  // be fixed, not right.
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), 96.0);

  context_ = pango_font_map_create_context(fontMap_);
  // The process locale must not change shaping or font choice.
  pango_context_set_language(context_, pango_language_from_string("en"));
  pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
  // Unhinted outlines at fractional positions: the same text looks and
  // measures the same wherever it is drawn, and scales smoothly.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

TextFonts::~TextFonts() {
  if (context_) g_object_unref(context_);
  if (fontMap_) g_object_unref(fontMap_);
  if (config_) FcConfigDestroy(config_);
}

std::vector<std::string> TextFonts::MissingFamilies() const {
  std::vector<std::string> missing;
  for (const std::string& family : FallbackFamilies()) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(config_, pattern, fields);
    if (!found || found->nfont == 0) missing.push_back(family);
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
  }
  return missing;
}

}  // namespace engine

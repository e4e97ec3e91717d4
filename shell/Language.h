#pragma once
// Localisation: each translatable label carries its own ten translations and
// switches when the host names a language.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace quib {

struct Language {
  std::string English, Telugu, Tamil, Malayalam, Kannada, Hindi, Gujarati, Marathi, Punjabi, Arabic;
  void Fields(engine::FieldVisitor& v);
  // The translation for an exact language name, or nullptr for any other name.
  const std::string* For(const std::string& name) const;
};

// On a label: its text component (anything with a "text" field), its
// translations, and whether it registers for language changes.
class LanguageManager : public engine::Component {
  QUIB_COMPONENT(LanguageManager)

 public:
  engine::Ref<engine::Component> txt;
  Language lang;
  bool shouldAdd = false;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

  void SetLanguages(const std::string& selectedLang);
};

class SetLanguage : public engine::Component {
  QUIB_COMPONENT(SetLanguage)

 public:
  static engine::Ref<SetLanguage> instance;
  std::vector<engine::Ref<LanguageManager>> langManager;

  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "langManager", langManager); }
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = engine::Ref<SetLanguage>(this); }
  bool WantsUpdate() const override { return false; }

  void ChangeLanguage(const std::string& str);
};

}  // namespace quib

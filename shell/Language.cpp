/*
 * A language change enters at ChangeLanguage, runs through the labels in langManager and ends with
 * each label writing its own translation into its text component. Labels get into that list
 * through the visited field or by adding themselves in Start, which relies on SetLanguage's Awake
 * having set the shared instance first.
 */
#include "shell/Language.h"

#include "engine/core/FieldAccess.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<SetLanguage> SetLanguage::instance;

void Language::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "English", English);
  Field(v, "Telugu", Telugu);
  Field(v, "Tamil", Tamil);
  Field(v, "Malayalam", Malayalam);
  Field(v, "Kannada", Kannada);
  Field(v, "Hindi", Hindi);
  Field(v, "Gujarati", Gujarati);
  Field(v, "Marathi", Marathi);
  Field(v, "Punjabi", Punjabi);
  Field(v, "Arabic", Arabic);
}

const std::string* Language::For(const std::string& name) const {
  // The table holds pointers to the members, not copies, so the result stays valid after the table
  // is gone, for as long as this Language lives.
  const std::pair<const char*, const std::string*> table[] = {
      {"English", &English}, {"Telugu", &Telugu},     {"Tamil", &Tamil},     {"Malayalam", &Malayalam},
      {"Kannada", &Kannada}, {"Hindi", &Hindi},       {"Gujarati", &Gujarati}, {"Marathi", &Marathi},
      {"Punjabi", &Punjabi}, {"Arabic", &Arabic}};
  for (auto& [n, s] : table)
    if (name == n) return s;
  return nullptr;
}

void LanguageManager::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "txt", txt);
  engine::Field(v, "lang", lang);
  engine::Field(v, "shouldAdd", shouldAdd);
}

void LanguageManager::Start() {
  if (shouldAdd) SetLanguage::instance->langManager.push_back(engine::Ref<LanguageManager>(this));
}

void LanguageManager::SetLanguages(const std::string& selectedLang) {
  const std::string* text = lang.For(selectedLang);
  // An unknown name leaves the label with its present text and language.
  if (!text) return;
  engine::Component* label = txt.Checked();
  // The label's concrete type is not known here, so its members are reached by name through its
  // own Fields.
  auto fields = [label](engine::FieldVisitor& v) { label->Fields(v); };
  engine::SetStringField(fields, "text", *text);
  // A label that shapes by language (Marathi and Hindi share a script) follows it.
  engine::SetStringField(fields, "language", selectedLang);
}

void SetLanguage::Methods(engine::MethodTable& t) {
  t.Host("ChangeLanguage", [this](const std::string& s) { ChangeLanguage(s); });
}

void SetLanguage::ChangeLanguage(const std::string& str) {
  // The try encloses the whole loop: if one label throws, those before it have switched and those
  // after it are not reached.
  try {
    for (auto& label : langManager) label->SetLanguages(str);
  } catch (const std::exception& e) {
    PrintLog(std::string("Got an error on ChangeLanguage ") + e.what());
  }
}

}  // namespace quib

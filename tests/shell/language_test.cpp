/*
 * Checks how choosing a language rewrites the labels registered for it. The fixture places one
 * object with SetLanguage and a logger, and MakeLabel adds objects that pair a text holder with a
 * LanguageManager. A frame must run after the labels are placed and before ChangeLanguage, since
 * registration happens then. The tests then compare each label's text with its starting value
 * "start".
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "shell/APPMANAGER.h"
#include "shell/Language.h"
#include "shell/LoggerHelper.h"

namespace quib {
namespace {

// The shell code cannot know this type, so it can reach the text just through the field named
// "text" that Fields exposes.
class Label : public engine::Component {
  QUIB_COMPONENT(Label)
 public:
  std::string text = "start";
  void Fields(engine::FieldVisitor& v) override { engine::Field(v, "text", text); }
};

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    engine_ = std::make_unique<engine::Engine>();
    auto root = std::make_unique<engine::GameObject>("lang");
    set_ = root->AddComponent<SetLanguage>();
    auto* logger = root->AddComponent<LoggerHelper>();
    logger->appManager = engine::AssetPtr<APPMANAGER>(std::make_shared<APPMANAGER>());
    logger->appManager->isLogEnabled = true;
    engine_->Place(std::move(root));
  }
  void TearDown() override {
    engine_.reset();
    engine::Log::SetStderr(true);
  }
  // The label and its manager share one object, which is filled in before Place hands it to the
  // engine. The returned pointer is valid until that object is destroyed.
  Label* MakeLabel(const std::string& hindi, bool shouldAdd) {
    auto o = std::make_unique<engine::GameObject>("label");
    auto* label = o->AddComponent<Label>();
    auto* lm = o->AddComponent<LanguageManager>();
    lm->txt = engine::Ref<engine::Component>(label);
    lm->lang.English = "Hello";
    lm->lang.Hindi = hindi;
    lm->shouldAdd = shouldAdd;
    engine_->Place(std::move(o));
    return label;
  }
  std::unique_ptr<engine::Engine> engine_;
  SetLanguage* set_ = nullptr;
};

TEST_F(LanguageTest, ExactNamesSwitchRegisteredLabelsOnly) {
  Label* a = MakeLabel("नमस्ते", true);
  Label* empty = MakeLabel("", true);
  Label* unregistered = MakeLabel("नमस्ते", false);
  engine_->Frame();  // registration happens before the first frame
  EXPECT_EQ(a->text, "start");  // a language chosen earlier is not applied
  set_->ChangeLanguage("hindi");
  EXPECT_EQ(a->text, "start");
  set_->ChangeLanguage("Hindi");
  EXPECT_EQ(a->text, "नमस्ते");
  // An empty translation is written as it is, with no fallback to the English text.
  EXPECT_EQ(empty->text, "");
  EXPECT_EQ(unregistered->text, "start");
}

TEST_F(LanguageTest, AMissingLabelEndsThePassThereAndIsLogged) {
  engine::LogCapture log;
  Label* first = MakeLabel("एक", true);
  Label* gone = MakeLabel("दो", true);
  Label* last = MakeLabel("तीन", true);
  engine_->Frame();
  // Destroys the middle object, manager included, after it has registered. The pass goes in the
  // order the labels were placed: the first is translated, the missing one stops it, and the last
  // keeps "start".
  engine_->DestroyImmediate(&gone->gameObject());
  set_->ChangeLanguage("Hindi");
  EXPECT_EQ(first->text, "एक");
  EXPECT_EQ(last->text, "start");
  EXPECT_TRUE(log.Contains("Got an error on ChangeLanguage "));
}

}  // namespace
}  // namespace quib

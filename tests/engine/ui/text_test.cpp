// Text components: layout caching, per-letter reveal, the ten lyric scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LetterText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEffects.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using namespace engine::test;

class TextTest : public UiTest {
 protected:
  template <class T = Text>
  T* MakeText(const std::string& s, const std::string& language = {}) {
    if (!canvas) {
      canvas = Ui("Canvas");
      canvas->AddComponent<Canvas>();
    }
    auto* o = Ui("Line" + std::to_string(canvas->children().size()), &canvas->transform());
    o->rectTransform()->sizeDelta = {700, 90};
    auto* t = o->template AddComponent<T>();
    t->text = s;
    t->fontSize = 40;
    t->language = language;
    return t;
  }
  GameObject* canvas = nullptr;
};

TEST_F(TextTest, LaysOutAgainOnlyWhenTextOrLayoutChanges) {
  Text* t = MakeText("Sing along tonight");
  t->gameObject().AddComponent<Outline>();
  engine->Frame();
  engine->Frame();
  EXPECT_EQ(t->Block().LayoutCount(), 1);
  const int draws = t->Block().DrawCount();

  // Fading and moving cost neither a layout nor a drawing.
  t->color.a = 0.4f;
  t->rectTransform()->anchoredPosition = {30, -50};
  engine->Frame();
  EXPECT_EQ(t->Block().LayoutCount(), 1);
  EXPECT_EQ(t->Block().DrawCount(), draws);

  t->color = {1, 0, 0, 0.4f};  // a new colour draws again, on the same layout
  engine->Frame();
  EXPECT_EQ(t->Block().LayoutCount(), 1);
  EXPECT_EQ(t->Block().DrawCount(), draws + 1);

  t->text = "Another line";
  engine->Frame();
  t->fontSize = 30;
  engine->Frame();
  EXPECT_EQ(t->Block().LayoutCount(), 3);
}

// A line swelling on every beat crosses a render-scale step and back; each
// side is laid out once, not once a beat.
TEST_F(TextTest, APulseAcrossARenderScaleStepLaysOutEachSideOnce) {
  Text* t = MakeText("Sing along tonight");
  t->gameObject().AddComponent<Outline>();
  for (int beat = 0; beat < 4; ++beat)
    for (float s : {1.07f, 1.05f, 1.02f, 1.0f}) {
      t->rectTransform()->localScale = {s, s, 1};
      engine->Frame();
    }
  EXPECT_EQ(t->Block().LayoutCount(), 2);
}

TEST_F(TextTest, AnOverlongTextIsCutWithOneWarning) {
  LogCapture problems(LogCapture::Kind::Problems);
  Text* t = MakeText(std::string(100000, 'a'));
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  t->verticalOverflow = VerticalWrapMode::Overflow;  // all of the cut text is laid out
  engine->Frame();
  t->fontSize = 30;  // laid out again, but the same text
  engine->Frame();
  ASSERT_EQ(problems.Lines().size(), 1u) << ::testing::PrintToString(problems.Lines());
  EXPECT_NE(problems.Lines()[0].find("Line0/Text: a text of 100000 characters is cut to the first 4096"),
            std::string::npos)
      << problems.Lines()[0];
  EXPECT_EQ(t->Block().ClusterCount(), TextLayout::kMaxCharacters);
  t->text = std::string(5000, 'b');
  engine->Frame();
  EXPECT_EQ(problems.Lines().size(), 2u);  // a new text, a new warning
}

TEST_F(TextTest, LettersAppearOverTheDurationAndRestartOnNewText) {
  auto* t = MakeText<LetterText>("abcdefghij");
  t->duration = 1;
  engine->Frame();
  EXPECT_EQ(t->Block().VisibleClusters(), 0);
  engine->Advance(0.5);  // 15 more frames: 15/30 s revealed
  EXPECT_EQ(t->Block().VisibleClusters(), 5);
  engine->Advance(0.6);
  EXPECT_EQ(t->Block().VisibleClusters(), -1);  // all of it

  t->text = "klmnopqrst";
  engine->Frame();
  EXPECT_EQ(t->Block().VisibleClusters(), 0);

  // Frozen time freezes the reveal unless the text runs on unscaled time.
  engine->Advance(0.2);
  const int frozenAt = t->Block().VisibleClusters();
  engine->set_timeScale(0);
  engine->Advance(0.3);
  EXPECT_EQ(t->Block().VisibleClusters(), frozenAt);
  t->useUnscaledTime = true;
  engine->Advance(0.3);
  EXPECT_GT(t->Block().VisibleClusters(), frozenAt);
}

TEST_F(TextTest, BestFitShrinksALongLyricLineIntoItsRectangle) {
  const std::string line = "तुम ही हो मेरी आशिकी, अब तुम ही हो, मेरा चैन, मेरा करार";
  Text* plain = MakeText(line, "Hindi");
  LetterText* letters = MakeText<LetterText>(line, "Hindi");
  const std::vector<Text*> both = {plain, letters};
  letters->gameObject().AddComponent<Outline>()->effectDistance = {3, -3};
  for (Text* t : both) {
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 16;
    t->resizeTextMaxSize = 60;
  }
  letters->duration = 0.5f;
  engine->Advance(1);
  for (Text* t : both) {
    SCOPED_TRACE(t->DebugName());
    EXPECT_GE(t->fontSizeUsed(), 16);
    EXPECT_LT(t->fontSizeUsed(), 60);
    const TextMetrics& m = t->Block().Measure();
    EXPECT_LE(m.height, 90.01f);
    const Json components = InspectObject(t->gameObject())["components"];
    const auto shown = std::find_if(components.begin(), components.end(),
                                    [](const Json& c) { return c.contains("runtime"); });
    ASSERT_NE(shown, components.end());
    EXPECT_EQ((*shown)["runtime"]["fontSizeUsed"], t->fontSizeUsed());
  }
  // The outline's width is drawn outside the glyphs and does not change the size.
  EXPECT_EQ(letters->fontSizeUsed(), plain->fontSizeUsed());
  EXPECT_EQ(letters->Block().VisibleClusters(), -1);

  // A short line takes the largest size; without best fit the font size holds.
  plain->text = "Tum hi ho";
  letters->resizeTextForBestFit = false;
  engine->Frame();
  EXPECT_EQ(plain->fontSizeUsed(), 60);
  EXPECT_EQ(letters->fontSizeUsed(), 40);
}

TEST_F(TextTest, TenLyricScriptsShapeWithoutMissingGlyphs) {
  const struct {
    const char* language;
    const char* line;
    const char* tag;
  } lines[] = {
      {"English", "Sing along tonight", "en"},        {"Hindi", "तुम ही हो मेरी आशिकी", "hi"},
      {"Marathi", "माझ्या मना लागो छंद", "mr"},        {"Gujarati", "તારી યાદ આવે છે", "gu"},
      {"Punjabi", "ਦਿਲ ਦੀ ਗੱਲ ਸੁਣ ਲੈ", "pa"},           {"Telugu", "నీ కోసం పాడుతున్నా", "te"},
      {"Tamil", "என் உயிரே நீ தானே", "ta"},            {"Kannada", "ನನ್ನ ಹಾಡು ನಿನಗಾಗಿ", "kn"},
      {"Malayalam", "എന്റെ പാട്ട് നിനക്കായ്", "ml"}, {"Arabic", "حبيبي يا نور العين", "ar"},
  };
  std::vector<Text*> texts;
  for (auto& l : lines) texts.push_back(MakeText(l.line, l.language));
  engine->Frame();
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(lines[i].language);
    auto runs = texts[i]->Block().Runs();
    ASSERT_FALSE(runs.empty());
    for (auto& run : runs) {
      EXPECT_EQ(run.language.substr(0, 2), lines[i].tag);
      for (auto& g : run.glyphs) {
        EXPECT_FALSE(g.missing) << run.fontFamily;
        EXPECT_FALSE(g.dottedCircle) << run.fontFamily;
      }
      if (std::string(lines[i].tag) == "ar" && run.text.find(' ') == std::string::npos) {
        EXPECT_TRUE(run.RightToLeft());
      }
    }
  }
}

}  // namespace
}  // namespace engine

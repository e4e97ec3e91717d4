#pragma once
// Shows a song's lyric lines in a template: writes them into the template's
// text groups and, while the song plays, plays the template's lyric animation
// states one line at a time at the lines' times. A template has N slots, each
// with its own text group and states "<keyword>1" ... "<keyword>N"; state N + 1
// ends a cycle. With more lines than slots the slots are used again, refilled
// with the next lines, and the lyrics stop once the last line has had a slot
// of its own. The last synchroniser created is the instance.

#include <string>
#include <vector>

#include "beat/TemplateDataD.h"
#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/LetterText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "shell/records/LyricalData.h"

namespace quib {

// The text components that together show one line.
struct LyricalTextData : engine::Record {
  std::vector<engine::Ref<engine::Text>> _Text;
  std::vector<engine::Ref<engine::TextMesh>> _TextMesh;
  std::vector<engine::Ref<engine::LetterText>> _LetterText;

  void Fields(engine::FieldVisitor& v) override;
  // Every component of the three lists, in the order _Text, _LetterText, _TextMesh.
  void Write(const std::string& line) const;
};

class LyricalSync : public engine::Component {
  QUIB_COMPONENT(LyricalSync)

 public:
  static engine::Ref<LyricalSync> instance;

  std::vector<LyricalTextData> _LyricalTextData;
  LyricalData _LyricalData;
  int32_t TotalNoOfAnimation = 0;
  engine::Ref<engine::Animator> _LyricalAnimator;
  float _CurrentGlobalTime = 0;
  float _CurrentLyricTime = 0;
  int32_t _CurrentLyricIndexNo = 0;
  int32_t _CurrentAnimationIndexNo = 0;
  std::string AnimationKeyWord;
  int32_t _globalAnimationCount = 0;
  engine::Ref<TemplateDataD> templateData;
  engine::Ref<engine::AudioSource> audioSource;
  bool shouldReset = false;
  bool shouldStopNow = false;

  void Fields(engine::FieldVisitor& v) override;
  void Methods(engine::MethodTable& t) override;
  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;

  void InitilizeLyricsIntoTemplate();
  void ResetAnimation();
  // Restarts the lyrics of the template on show and plays the song.
  void AudioAnimResetAndPlay();
  void ResetOnUpcomingLyrics();

 private:
  // The template's synchroniser (normally this one); raises when missing.
  LyricalSync& OfTemplate() const;
  const LyricalTextData& Group(size_t i) const;
};

}  // namespace quib

/*
 * Copies the current lyrics from the export controller, writes the first lines into the template's
 * text groups and then steps through them on a clock of its own. That clock only advances while
 * the song source is playing, so a stopped song holds the lyrics where they are. Update plays one
 * animation state when a line's time has come, then decides whether the cycle goes on, starts over
 * with refilled groups or ends. ResetAnimation must run before the lyrics can be shown again from
 * the first line, since shouldStopNow otherwise keeps Update idle.
 */
#include "composition/LyricalSync.h"

#include "beat/AudioSpectrum.h"
#include "composition/AudioHelperMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/util/Format.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"

namespace quib {

engine::Ref<LyricalSync> LyricalSync::instance;

void LyricalTextData::Fields(engine::FieldVisitor& v) {
  engine::Field(v, "_Text", _Text);
  engine::Field(v, "_TextMesh", _TextMesh);
  engine::Field(v, "_LetterText", _LetterText);
}

void LyricalTextData::Write(const std::string& line) const {
  for (const auto& t : _Text) t->text = line;
  for (const auto& t : _LetterText) t->text = line;
  for (const auto& t : _TextMesh) t->text = line;
}

void LyricalSync::Fields(engine::FieldVisitor& v) {
  using engine::Field;
  Field(v, "_LyricalTextData", _LyricalTextData);
  Field(v, "_LyricalData", _LyricalData);
  Field(v, "TotalNoOfAnimation", TotalNoOfAnimation);
  Field(v, "_LyricalAnimator", _LyricalAnimator);
  Field(v, "_CurrentGlobalTime", _CurrentGlobalTime);
  Field(v, "_CurrentLyricTime", _CurrentLyricTime);
  Field(v, "_CurrentLyricIndexNo", _CurrentLyricIndexNo);
  Field(v, "_CurrentAnimationIndexNo", _CurrentAnimationIndexNo);
  Field(v, "AnimationKeyWord", AnimationKeyWord);
  Field(v, "_globalAnimationCount", _globalAnimationCount);
  Field(v, "templateData", templateData);
  Field(v, "audioSource", audioSource);
  Field(v, "shouldReset", shouldReset);
  Field(v, "shouldStopNow", shouldStopNow);
}

void LyricalSync::Methods(engine::MethodTable& t) {
  t.Method("InitilizeLyricsIntoTemplate", [this] { InitilizeLyricsIntoTemplate(); });
  t.Method("ResetAnimation", [this] { ResetAnimation(); });
  t.Method("AudioAnimResetAndPlay", [this] { AudioAnimResetAndPlay(); });
  t.Method("ResetOnUpcomingLyrics", [this] { ResetOnUpcomingLyrics(); });
}

// A component of another type counts as missing too, because the cast then gives null.
LyricalSync& LyricalSync::OfTemplate() const {
  auto* sync = dynamic_cast<LyricalSync*>(templateData->_myLyricSynchronizer.Get());
  if (!sync) throw engine::NullReferenceError("the template names no lyrics synchroniser");
  return *sync;
}

// The slot count and the group list are separate fields, so a template may hold fewer groups than
// it has slots; the error names the group instead of reading past the list.
const LyricalTextData& LyricalSync::Group(size_t i) const {
  if (i >= _LyricalTextData.size())
    throw engine::IndexOutOfRangeError("text group " + std::to_string(i) + " of " +
                                       std::to_string(_LyricalTextData.size()));
  return _LyricalTextData[i];
}

// In a scene other than 1 and 2, audioSource keeps the value it already has.
void LyricalSync::Start() {
  auto& engine = engine::Engine::Get();
  if (engine.activeSceneIndex() == 1) {
    // Editor: the song source. A template shown without the editor keeps its own.
    if (auto* helper = AudioHelperMain::instance.Get()) audioSource = helper->audioSourceAndroid;
  } else if (engine.activeSceneIndex() == 2) {
    // Export: the source the beat analyser listens to.
    for (auto* root : engine.Roots())
      if (auto* spectrum = root->GetComponentInChildren<AudioSpectrum>(true)) {
        // The first analyser found wins; without an AudioSource beside it the reference is empty
        // and Update stays idle.
        audioSource = spectrum->gameObject().GetComponent<engine::AudioSource>();
        break;
      }
  }
  InitilizeLyricsIntoTemplate();
}

// Without a TemplateDataD above this object nothing changes, and the lyrics held so far remain.
// Slots beyond the last line keep their text. An error is logged and goes no further, so
// ResetAnimation still clears its flags afterwards.
void LyricalSync::InitilizeLyricsIntoTemplate() {
  try {
    templateData = gameObject().GetComponentInParent<TemplateDataD>();
    if (!templateData) return;
    _LyricalData = ExportController::instance->_CurrentLyricalData;
    LyricalSync& sync = OfTemplate();
    const auto& lines = _LyricalData._LyricalContent;
    for (size_t i = 0; static_cast<int64_t>(i) < sync.TotalNoOfAnimation; ++i) {
      if (i == lines.size()) break;
      sync.Group(i).Write(lines[i].Lyrics);
    }
    // Update takes the line count from the template's synchroniser but the line times from this
    // one, so both need the same lyrics.
    sync._LyricalData = _LyricalData;
  } catch (const std::exception& e) {
    PrintLog(" Found an error on InitilizeLyricsIntoTemplate() " + engine::Describe(e).message);
  }
}

void LyricalSync::ResetAnimation() {
  _CurrentLyricIndexNo = 0;
  _CurrentAnimationIndexNo = 0;
  _CurrentLyricTime = 0;
  _globalAnimationCount = 0;
  InitilizeLyricsIntoTemplate();
  shouldReset = false;
  shouldStopNow = false;
}

// Acts on the template on show, which need not be the one this component belongs to. The lyrics go
// back to zero before the song plays, so that the lyric clock and the song start together.
void LyricalSync::AudioAnimResetAndPlay() {
  auto* shown = dynamic_cast<LyricalSync*>(TemplateDataD::instance->_myLyricSynchronizer.Get());
  if (!shown) throw engine::NullReferenceError("the template on show names no lyrics synchroniser");
  shown->InitilizeLyricsIntoTemplate();
  shown->ResetAnimation();
  AudioHelperMain::instance->audioSourceAndroid->Play();
}

// Group i gets the line i places after the current one. Near the end of the lyrics there are fewer
// lines than groups, and the groups left over keep their old text.
void LyricalSync::ResetOnUpcomingLyrics() {
  // Cleared before the writing, so a refill that throws is not tried again on the next frame.
  shouldReset = false;
  const auto& lines = _LyricalData._LyricalContent;
  for (int32_t i = 0; i < TotalNoOfAnimation; ++i) {
    size_t line = static_cast<size_t>(_CurrentLyricIndexNo) + static_cast<size_t>(i);
    if (_CurrentLyricIndexNo >= 0 && line < lines.size()) Group(static_cast<size_t>(i)).Write(lines[line].Lyrics);
  }
}

// Plays at most one state per frame, so several overdue lines are caught up over as many frames.
// For 3 slots and 5 lines the states run 1, 2, 3, 4, then 1 with the fourth line and 2 with the
// fifth, where the lyrics stop.
void LyricalSync::Update() {
  try {
    const auto& lines = _LyricalData._LyricalContent;
    if (!templateData || lines.empty() || !audioSource || !audioSource->isPlaying() || shouldStopNow) return;
    _CurrentLyricTime += engine::Time::deltaTime();

    // An index outside the lines leaves the time at 0, so the step is due at once.
    float due = 0;
    if (_CurrentLyricIndexNo >= 0 && static_cast<size_t>(_CurrentLyricIndexNo) < lines.size()) {
      due = lines[static_cast<size_t>(_CurrentLyricIndexNo)].LyricsTime;
    } else {
      PrintLog("Found an error on LyricalSync.cs :line " + std::to_string(_CurrentLyricIndexNo) + " of " +
               std::to_string(lines.size()) + " lines");
    }

    LyricalSync& sync = OfTemplate();
    const int64_t total = static_cast<int64_t>(sync._LyricalData._LyricalContent.size());
    const int32_t slots = sync.TotalNoOfAnimation;
    if (due <= _CurrentLyricTime) {
      // The refill has to come before Play, so that state 1 opens with the new text in its group.
      if (shouldReset) ResetOnUpcomingLyrics();
      // States are numbered from 1 while the index starts at 0; index 3 of a template with 3 slots
      // gives the closing state 4.
      const int32_t state = _CurrentAnimationIndexNo + 1;
      sync._LyricalAnimator->Play(engine::Format(AnimationKeyWord + "{0}", state));
      // Long lyrics end once their last line has had a slot of its own; the
      // cycle's closing state does not count, so the last line still shows.
      if (total > slots && state <= slots && _globalAnimationCount + 1 >= total) {
        ++_globalAnimationCount;
        PrintLog("!!STOP!!");
        shouldStopNow = true;
        return;
      }
      ++_globalAnimationCount;
      ++_CurrentLyricIndexNo;
      ++_CurrentAnimationIndexNo;
    }

    if (total > slots) {
      // True just after the closing state. With 3 slots and 5 lines, the animation index, line
      // index and count are all 4 here; they leave as 0, 3 and 3.
      if (_CurrentAnimationIndexNo == slots + 1) {
        PrintLog("Now resetting lyrics.!");
        for (int32_t i = 0; i <= slots - 3; ++i) {
          size_t line = static_cast<size_t>(_CurrentLyricIndexNo) + static_cast<size_t>(i);
          if (line < lines.size()) Group(static_cast<size_t>(i)).Write(lines[line].Lyrics);
        }
        // The closing state's line opens the next cycle: the next frame
        // refills every group from it, however many slots the template has.
        shouldReset = true;
        // Steps back to the line the closing state used up. Its time has already passed, so state
        // 1 follows on the next frame that finds the song playing.
        --_CurrentLyricIndexNo;
        --_globalAnimationCount;
        _CurrentAnimationIndexNo = 0;
      }
    } else if (total == slots) {
      if (_CurrentAnimationIndexNo == slots) {
        // Back from one past the end to the last line, so the index stays valid after the stop.
        --_CurrentLyricIndexNo;
        shouldStopNow = true;
      }
    } else if (_CurrentLyricIndexNo == total) {
      _CurrentLyricIndexNo = static_cast<int32_t>(total) - 1;
      shouldStopNow = true;
    }
  } catch (const std::exception& e) {
    PrintLog(engine::Describe(e).message);
  }
}

}  // namespace quib

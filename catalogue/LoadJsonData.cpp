/*
 * Parses a catalogue record, makes a button for each entry whose id is new, and routes presses to
 * the template loader or to an unlock preview. LoadJson is the way in, called by the host or,
 * standalone, with a local file; it stores the record that presses later look ids up in, then has
 * the buttons built and the strip sorted. A select press raises a cover and records the choice
 * when the loader reports success. An unlock press runs a coroutine with a bundle and a copy of
 * its own. The editor, loader and preferences singletons must exist before these steps use them.
 */
#include "catalogue/LoadJsonData.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "catalogue/CategoryManagement.h"
#include "beat/TemplateDataD.h"
#include "catalogue/TemplateList.h"
#include "catalogue/records/TemplateButtonDetails.h"
#include "editor/LoadTemplate.h"
#include "editor/LocalPlace.h"
#include "editor/Projector.h"
#include "editor/SettingController.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/util/Format.h"
#include "shell/ExportController.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<LoadJsonData> LoadJsonData::instance;

namespace {

// The button has to be set: it is dereferenced without a check, so a template button lacking one
// of its parts cannot go through here.
void Show(const engine::Ref<engine::Button>& b, bool on) { b->gameObject().SetActive(on); }

// A child's name as a whole decimal number, blank space and a sign allowed.
int32_t ParseId(const std::string& text) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t b = 0, e = text.size();
  while (b < e && space(text[b])) ++b;
  while (e > b && space(text[e - 1])) --e;
  // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over by hand: "
  // +12 " is trimmed to "+12" and read as 12.
  if (b < e && text[b] == '+') ++b;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  if (ec == std::errc::result_out_of_range)
    throw OverflowError("Value was either too large or too small for an Int32.");
  // The end pointer must reach the end of the trimmed text, which is what rejects a name such as
  // "12a"; a name of blanks alone leaves b equal to e and is rejected too.
  if (b == e || ec != std::errc() || end != text.data() + e)
    throw engine::EngineError("FormatException", "Input string was not in a correct format.");
  return value;
}

}  // namespace

void LoadJsonData::Fields(engine::FieldVisitor& v) { engine::Field(v, "setAsFirstSibling", setAsFirstSibling); }

// These values change while the editor runs. lstOfUiD decides which entries of a delivery are
// skipped and isSorted whether ordering still happens, so both have to agree with the buttons
// already in the strip.
void LoadJsonData::RuntimeState(engine::FieldVisitor& v) {
  engine::Field(v, "lstOfUiD", lstOfUiD);
  engine::Field(v, "currentSelectedTemplate", currentSelectedTemplate);
  engine::Field(v, "isSorted", isSorted);
}

void LoadJsonData::Methods(engine::MethodTable& t) {
  t.Host("LoadJson", [this](const std::string& s) { LoadJson(s); });
  t.MethodInt("LoadParticalById", [this](int id) { LoadParticalById(id); });
}

void LoadJsonData::Awake() {
  instance = this;
  CatalogueTemplates::Register(this);
  // Catalogue buttons that become usable join the shuffle's list.
  TemplateButtonDetails::madeAvailable.Add(this, &LoadJsonData::AddAvailable,
                                           [this](TemplateButtonDetails* d) { AddAvailable(d); });
  // The strip's nearness check measures from the editor's reference point.
  TemplateButtonDetails::referencePoint = [] {
    // The editor is looked up on each call rather than captured once, so the check gets null while
    // there is no editor and the current one's point afterwards.
    auto* editor = SettingController::instance.Get();
    return editor ? editor->pointCheck.Get() : nullptr;
  };
}

// The owner and method given here must match the pair used in Awake. The handler captures this
// component, so leaving it subscribed would let a later raise call into a destroyed object.
void LoadJsonData::OnDestroy() { TemplateButtonDetails::madeAvailable.Remove(this, &LoadJsonData::AddAvailable); }

// Without a template list the button is dropped, not queued. Nothing looks for duplicates, so
// raising the event twice for one button lists it twice.
void LoadJsonData::AddAvailable(TemplateButtonDetails* button) {
  if (auto* list = TemplateList::instance.Get()) list->allAvailableTemplates.emplace_back(button);
}

// Hosted, nothing is loaded here and the strip waits for the host's LoadJson message.
void LoadJsonData::Start() {
  if (!engine::Application::IsHosted()) GetStringForPC();
}

void LoadJsonData::GetStringForPC() {
  const std::string path = engine::Application::streamingAssetsPath() + "/ParticleJsonOnLoad.json";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // Streaming an empty buffer sets the fail bit, so an empty file counts as unreadable just like a
  // missing one. This throw happens before LoadJson is entered and is therefore not caught by its
  // handler.
  if (!in || !(text << in.rdbuf()))
    throw engine::EngineError("IOException", "cannot read the catalogue " + path);
  LoadJson(text.str());
}

// Nothing thrown while parsing or building leaves this method; it is logged, and buttons made
// before the failure stay. An absent template list is an error, while an empty one is accepted and
// adds no buttons.
void LoadJsonData::LoadJson(const std::string& str) {
  try {
    if (engine::Application::IsHosted()) PrintLog(" Json is :- " + str);
    // The whole record is replaced, not merged, although buttons from earlier deliveries remain.
    // If parsing throws, the assignment does not happen and the previous record stays in use.
    lyricsJson = LyricsJson::Parse(str);
    if (!lyricsJson.hasLyricsTemplates)
      throw engine::NullReferenceError("Object reference not set to an instance of an object");
    if (!lyricsJson.LyricsTemplates.empty()) {
      auto& intake = *CategoryManagement::instance;
      AddLyricsButtons(lyricsJson.LyricsTemplates, intake.templateContent.Get(), intake.templatePrefab.Get());
    }
  } catch (const std::exception& e) {
    PrintLog(std::string("Found an error on LoadJson()") + e.what());
  }
}

bool LoadJsonData::IsExist(int32_t str, const std::vector<int32_t>& lstOfId) {
  return std::find(lstOfId.begin(), lstOfId.end(), str) != lstOfId.end();
}

void LoadJsonData::AddLyricsButtons(const std::vector<LyricsTemplate>& lstOfParticles, engine::GameObject* parentGO,
                                    engine::GameObject* _prefab) {
  if (!parentGO || !_prefab) throw engine::NullReferenceError("Object reference not set to an instance of an object");
  // Ids from earlier deliveries are collected before the loop adds new ones. With 7 already
  // listed, a delivery of 7 and 8 builds a button for 8 alone. An id that comes twice within one
  // delivery is not caught here but by the map insertion below, which throws.
  std::vector<int32_t> known;
  for (const auto& entry : lstOfParticles)
    if (IsExist(entry.UniqueIDNo, lstOfUiD)) known.push_back(entry.UniqueIDNo);

  // The entries are copied: a button's presses outlive this delivery.
  const std::vector<LyricsTemplate> entries = lstOfParticles;
  std::vector<engine::Ref<engine::GameObject>> made;
  for (const auto& entry : entries) {
    const int32_t id = entry.UniqueIDNo;
    if (IsExist(id, known)) continue;
    lstOfUiD.push_back(id);
    engine::GameObject* button = engine::Engine::Get().Instantiate(*_prefab, &parentGO->transform());
    button->SetActive(true);  // the button template waits hidden in the scene
    SetLocalPosition(*button, {0, 0, 0});
    button->transform().localScale = engine::Vec3::One();
    // SortGameObject reads the id back from this name, so it has to be a plain decimal number.
    button->name = std::to_string(id);
    made.emplace_back(button);

    auto* details = button->GetComponent<TemplateButtonDetails>();
    if (!details) throw engine::NullReferenceError("the template button has no TemplateButtonDetails");
    // The field goes through the unsigned 16-bit conversion while the unlock check and the presses
    // use the signed one: 40000 fits the first but exceeds the second's maximum of 32767.
    details->uniqueId = ToUInt16(id);
    details->ParticleName->text = entry.ThemeName;
    details->_IsBundle = true;
    details->_ThumbnailPath = entry.ImgPath;
    Show(details->SelectParticleButton, true);
    Show(details->UnlockButton, false);
    details->_NewTag->gameObject().SetActive(entry.NewFlag == "0");

    // Which of select, unlock and download the button offers.
    auto& prefs = *PlayerPrefsHelper::instance;
    // Without a download address only the lock matters, and select and unlock exclude each other.
    // An entry with an address always shows select: once downloaded, a locked one shows unlock
    // beside it until it is unlocked, and before that the download button appears and the lock is
    // not consulted.
    if (entry.downloadWebUrl.empty()) {
      if (entry.isLocked) {
        const bool unlocked = prefs.CheckTemplateIsUnlock(ToInt16(id));
        Show(details->SelectParticleButton, unlocked);
        Show(details->UnlockButton, !unlocked);
        Show(details->downloadButton, false);
      } else {
        Show(details->SelectParticleButton, true);
        Show(details->UnlockButton, false);
      }
    } else if (prefs.CheckIsDownloaded(id)) {
      Show(details->SelectParticleButton, true);
      if (entry.isLocked) {
        const bool unlocked = prefs.CheckTemplateIsUnlock(ToInt16(id));
        Show(details->UnlockButton, !unlocked);
        if (!unlocked) TemplateButtonDetails::madeAvailable.Raise(details);
      } else {
        Show(details->UnlockButton, false);
      }
    } else {
      Show(details->SelectParticleButton, true);
      Show(details->UnlockButton, false);
      Show(details->downloadButton, true);
    }

    // Later look-ups go through this map and not through the button's name, because sorting
    // overwrites the name with a priority.
    if (!particalPrefabById.emplace(id, engine::Ref<engine::GameObject>(button)).second)
      throw engine::ArgumentError("An item with the same key has already been added. Key: " + std::to_string(id));
    BindButtons(entry, *details);
  }
  // The new buttons move to the front in catalogue order: three new ones take positions 0, 1 and 2
  // and push the older ones back. This must precede the sort, which on its one run sets the final
  // order.
  if (setAsFirstSibling)
    for (size_t i = 0; i < made.size(); ++i)
      if (auto* b = made[i].Get()) b->transform().SetSiblingIndex(static_cast<int>(i));
  SortGameObject(parentGO);
}

// Each listener holds its own copy of the entry, so a press sends the values the button was built
// from even after a newer catalogue has replaced the record.
void LoadJsonData::BindButtons(const LyricsTemplate& entry, TemplateButtonDetails& details) {
  engine::Ref<TemplateButtonDetails> button(&details);
  engine::Ref<LoadJsonData> self(this);
  details.SelectParticleButton->onClick.AddListener([self, button, entry] {
    self->SetTemaplateClickForWebItems(entry.UniqueIDNo, entry.BundlePath, entry.ImgPath, entry.ThemeName,
                                       entry.prefbName, &button->gameObject(), entry.NewFlag);
  });
  // The id goes as a 16-bit number: one beyond that fails when pressed.
  details.UnlockButton->onClick.AddListener([self, button, entry] {
    self->SetUnlockForWebLyrical(entry.BundlePath, entry.prefbName, ToInt16(entry.UniqueIDNo), &button->gameObject(),
                                 entry.ThemeName);
  });
  details.downloadButton->onClick.AddListener([button, entry] {
    button->DownloadWebTemplate(entry.downloadWebUrl, entry.prefbName, ToInt16(entry.UniqueIDNo), entry.BundlePath,
                                button->downloadPercentage.Get(), &button->gameObject(), entry.isLocked);
  });
}

// Works in two passes: the first turns each child's name from an id into a rank, the second reads
// the ranks back and sorts by them. Every child of the container must therefore have a numeric
// name. Failures are logged and not passed on.
void LoadJsonData::SortGameObject(engine::GameObject* go) {
  if (isSorted) return;
  // Set before the work starts, so a run that fails is not tried again, and buttons from later
  // deliveries keep the place they were given on creation.
  isSorted = true;
  try {
    engine::Transform& content = go->transform();
    const int count = content.childCount();
    std::vector<std::pair<int32_t, engine::Transform*>> order;
    int unlisted = 0;
    for (int i = 0; i < count; ++i) {
      engine::Transform* child = content.GetChild(i);
      const int32_t id = ParseId(child->gameObject().name);
      if (!lyricsJson.hasOrderList)
        throw engine::NullReferenceError("Object reference not set to an instance of an object");
      const OrderData* found = nullptr;
      for (const auto& o : lyricsJson.orderList)
        if (o.uniqueId == id) {
          found = &o;
          break;
        }
      if (found) {
        child->gameObject().name = std::to_string(found->priorityIndex);
      } else {
        PrintLog(engine::Format("Did't found priority for Id {0}", id));
        // Children without a priority are numbered from just past the child count: with five
        // children, two unlisted ones become 6 and 7. They end up last as long as the listed
        // priorities do not exceed the count.
        child->gameObject().name = std::to_string(count + ++unlisted);
      }
    }
    for (int i = 0; i < count; ++i) {
      engine::Transform* child = content.GetChild(i);
      order.emplace_back(ParseId(child->gameObject().name), child);
    }
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // After sorting, equal ranks are neighbours, so comparing each with the one before finds any
    // clash. The check comes before the first move, so a clash leaves the children in their old
    // order, though already renamed.
    for (size_t i = 1; i < order.size(); ++i)
      if (order[i].first == order[i - 1].first)
        throw engine::ArgumentError("An item with the same key has already been added. Key: " +
                                    std::to_string(order[i].first));
    for (size_t i = 0; i < order.size(); ++i) order[i].second->SetSiblingIndex(static_cast<int>(i));
  } catch (const std::exception& e) {
    PrintLog(std::string("found an error on SortGameObject()") + e.what());
  }
}

void LoadJsonData::SetTemaplateClickForWebItems(int32_t uId, const std::string& /*particlePathFront*/,
                                                const std::string& thumbPath, const std::string& themeName,
                                                const std::string& prefabName, engine::GameObject* pButton,
                                                const std::string& /*isNew*/) {
  auto& editor = *SettingController::instance;
  editor.lastSelectedTemplate = uId;
  // Only a stopped clock is changed; any other time scale is kept.
  if (engine::Time::timeScale() == 0) engine::Time::set_timeScale(1);
  editor._PreviewLoadingPanel->SetActive(true);
  engine::Ref<engine::GameObject> cover = editor._PreviewLoadingPanel;
  try {
    currentSelectedTemplate = ToInt16(uId);
    // The bundle path is taken from the current catalogue record and not from the argument, so a
    // button whose id the newest delivery no longer lists throws here.
    const LyricsTemplate* entry = lyricsJson.Find(uId);
    if (!entry) throw engine::NullReferenceError("Object reference not set to an instance of an object");
    engine::Ref<engine::GameObject> button(pButton);
    // The choice is recorded, and the button marked, only once the bundle's
    // template is on show: a failed load leaves the previous template chosen.
    LoadTemplate::instance->LoadTemplateAssetBundle(
        uId, entry->BundlePath, thumbPath, themeName, prefabName, pButton,
        [uId, thumbPath, themeName, prefabName, button, cover](bool placed) {
          if (!placed) {
            // The callback may run after this method has returned, hence the captured reference
            // and the check that the cover still exists. On success the cover is not taken down
            // here.
            if (auto* c = cover.Get()) c->SetActive(false);
            return;
          }
          auto& selection = *ExportController::instance;
          selection.lyricTemplateToUnlock = uId;
          selection.shouldLoadPartileFromBundle = true;
          selection.thumbPath = thumbPath;
          selection.prefabName = prefabName;
          selection.themeName = themeName;
          if (auto* loader = LoadTemplate::instance.Get()) {
            loader->changeBorderSprite(button.Get());
            loader->changeBorderSprite(button.Get());
          }
        });
  } catch (...) {
    // Covers failures raised before the loader call returns: the cover comes down, then the error
    // goes on to the caller. lastSelectedTemplate already holds the new id by then.
    if (auto* c = cover.Get()) c->SetActive(false);
    throw;
  }
}

engine::GameObject* LoadJsonData::TemplateButtonById(int32_t id) const {
  auto it = particalPrefabById.find(id);
  return it == particalPrefabById.end() ? nullptr : it->second.Get();
}

// Acts as a press on the button would, but an unknown id or a vanished button is ignored here
// instead of raising an error.
void LoadJsonData::LoadParticalById(int32_t id) {
  const LyricsTemplate* entry = lyricsJson.Find(id);
  auto it = particalPrefabById.find(id);
  if (!entry || it == particalPrefabById.end() || !it->second) return;
  // The strings are passed on by reference; the copy keeps them valid even if the catalogue record
  // is replaced during the call.
  const LyricsTemplate copy = *entry;
  SetTemaplateClickForWebItems(copy.UniqueIDNo, copy.BundlePath, copy.ImgPath, copy.ThemeName, copy.prefbName,
                               it->second.Get(), copy.NewFlag);
}

void LoadJsonData::SetUnlockForWebLyrical(const std::string& bundlePath, const std::string& prefabName, int16_t uId,
                                          engine::GameObject* /*_template*/, const std::string& themeName) {
  StartCoroutine(MakeAssetBundleCreateRequestAndLoad(uId, bundlePath, themeName, prefabName),
                 "MakeAssetBundleCreateRequestAndLoad");
}

// Can be called repeatedly, since the reference is cleared after the first time. The preview's
// bundle stays open.
void LoadJsonData::EndUnlockPreview() {
  if (auto* copy = previewCopy_.Get()) engine::Engine::Get().Destroy(copy);
  previewCopy_ = nullptr;
}

// The strings are taken by value because the coroutine outlives the call that starts it. Each
// early return lowers the cover first.
engine::Routine LoadJsonData::MakeAssetBundleCreateRequestAndLoad(int32_t uid, std::string bundlePath,
                                                                  std::string themeName, std::string prefabName) {
  auto& setting = *SettingController::instance;
  engine::Ref<engine::GameObject> cover = setting._PreviewLoadingPanel;
  auto hideCover = [cover] {
    if (auto* c = cover.Get()) c->SetActive(false);
  };
  cover->SetActive(true);
  auto open = engine::Bundle::OpenAsync(bundlePath);
  if (!open) {
    hideCover();
    co_return;
  }
  engine::WaitUntilDone opened{open};
  co_await opened;
  std::shared_ptr<engine::Bundle> bundle = open->bundle();
  if (!bundle) {
    // Nothing is asked of an archive that did not open.
    PrintLog("Bundle file loaded from storage but cannot generate.");
    PrintLog("Asset Bundle is null.!");
    hideCover();
    co_return;
  }
  auto& loader = *LoadTemplate::instance;
  // loader.lastLoadedAssetBundle is shared with the template loader; opening the bundle it names
  // costs one extra frame before the load goes on.
  if (bundle->name() == loader.lastLoadedAssetBundle) co_await engine::NextFrame{};
  loader.lastLoadedAssetBundle = bundle->name();
  // If the open returned the bundle already held, unloading it would close the very archive the
  // next step reads, so only a different one is unloaded.
  if (previewBundle_ && previewBundle_ != bundle) previewBundle_->Unload(true);
  previewBundle_ = bundle;

  auto request = bundle->LoadObjectAsync(prefabName);
  engine::WaitUntilDone loaded{request};
  co_await loaded;
  const std::shared_ptr<engine::PrefabAsset> asset = request->asset();
  engine::GameObject* copy = nullptr;
  if (asset && asset->root) {
    copy = engine::Engine::Get().Instantiate(*asset->root);
  } else {
    PrintLog(request->error());
  }
  if (copy) {
    EndUnlockPreview();  // an earlier offer's copy, if its offer never ended
    previewCopy_ = copy;
    SetLocalPosition(*copy, {0, 0, 0});
    // Only a copy with a rectangle needs this; zero offsets put its edges on its anchors.
    if (auto* rect = copy->rectTransform()) {
      rect->set_offsetMin({0, 0});
      rect->set_offsetMax({0, 0});
    }
    copy->transform().localScale = engine::Vec3::One();
    // Opens the dialog by the same route as a built-in template's unlock button, with the live
    // copy in place of a stored prefab.
    TemplateList::instance->SetUnlockButtonListner(uid, *copy, themeName);
    // This copy draws the offer into the preview texture the unlock preview
    // shows, over the theme and photos as the video has it; the further copy
    // lies inside the editor's canvas and would draw the same card again over
    // it, its see-through parts twice as dense.
    if (auto* further = setting.selectedTemplatePreviewOnly.Get()) further->SetActive(false);
    // A copy without this component keeps its cameras' targets as they are, and empty camera slots
    // are passed over.
    if (auto* descriptor = copy->GetComponent<TemplateDataD>())
      for (auto& camera : descriptor->_Camera)
        if (auto* c = camera.Get()) {
          c->targetTexture = Projector::instance->rednTexture;
          engine::Log::Write("Texture Attached to lline renderer");
        }
  }
  hideCover();
}

}  // namespace quib

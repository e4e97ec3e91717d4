// The catalogue's buttons: made once per id in delivery order, ordered once
// by the catalogue's priorities, set up from the entry and the stored marks,
// and a delivery that fails part-way keeping what it made.

#include <string>

#include "CatalogueSceneTest.h"

namespace quib {
namespace {

using quibtest::Entry;

// Feeds whole catalogue documents to the shared scene's catalogue and reads back the strip. The
// catalogue keeps its known ids and its isSorted mark between deliveries, so a second Deliver in
// one test continues from the first, and a test that needs a fresh start has to reset them by
// hand.
class StripTest : public quibtest::CatalogueSceneTest {
 protected:
  // Wraps the entries, already joined by commas, in the LyricsTemplates array. The default order
  // is an orderList that is present but empty; passing an empty string drops the key altogether,
  // which makes the sort log an error.
  void Deliver(const std::string& entries, const std::string& order = "\"orderList\": []") {
    catalogue_->LoadJson("{\"LyricsTemplates\": [" + entries + "]" + (order.empty() ? "" : ", " + order) + "}");
  }
};

TEST_F(StripTest, PrioritiesOrderTheStripOnceAndUnlistedIdsFollowInChildOrder) {
  Deliver(Entry(5) + "," + Entry(3) + "," + Entry(11) + "," + Entry(9) + "," + Entry(12),
          R"("orderList": [{"uniqueId": 5, "priorityIndex": 2}, {"uniqueId": 3, "priorityIndex": 0},
                            {"uniqueId": 9, "priorityIndex": 1}])");
  EXPECT_EQ(StripIds(), (std::vector<int>{3, 9, 5, 11, 12}));
  EXPECT_TRUE(log_.Contains("Did't found priority for Id 11"));
  EXPECT_TRUE(log_.Contains("Did't found priority for Id 12"));
  // Sorting renames the objects, so from here on an object's name is not its id: the button at
  // this place has id 11 and name 6.
  EXPECT_EQ(content_->children()[3]->name, "6");  // five children, the first without a priority
  EXPECT_EQ(Button(3)->ParticleName->text, "T3");
  EXPECT_TRUE(Button(3)->_IsBundle);
  EXPECT_TRUE(catalogue_->isSorted);

  // The same catalogue again adds nothing; a new id is appended, unsorted.
  Deliver(Entry(5) + "," + Entry(3) + "," + Entry(11) + "," + Entry(9) + "," + Entry(12));
  EXPECT_EQ(StripIds(), (std::vector<int>{3, 9, 5, 11, 12}));
  // Priority -5 would put id 1 first, but isSorted is already set, so it goes to the end.
  Deliver(Entry(1) + "," + Entry(5), R"("orderList": [{"uniqueId": 1, "priorityIndex": -5}])");
  EXPECT_EQ(StripIds(), (std::vector<int>{3, 9, 5, 11, 12, 1}));
  EXPECT_EQ(catalogue_->lstOfUiD, (std::vector<int32_t>{5, 3, 11, 9, 12, 1}));
}

TEST_F(StripTest, ACatalogueWithoutOrderListKeepsCreationOrder) {
  Deliver(Entry(5) + "," + Entry(3), "");
  EXPECT_EQ(StripIds(), (std::vector<int>{5, 3}));
  EXPECT_EQ(log_.Count("found an error on SortGameObject()"), 1u);
  EXPECT_EQ(content_->children()[0]->name, "5");  // nothing renamed
}

TEST_F(StripTest, EqualPrioritiesLeaveTheOrderAsItWas) {
  Deliver(Entry(5) + "," + Entry(3),
          R"("orderList": [{"uniqueId": 5, "priorityIndex": 1}, {"uniqueId": 3, "priorityIndex": 1}])");
  EXPECT_EQ(StripIds(), (std::vector<int>{5, 3}));
  EXPECT_TRUE(log_.Contains("found an error on SortGameObject()"));
}

TEST_F(StripTest, ButtonsMadeFirstMoveToTheFrontInCreationOrder) {
  catalogue_->setAsFirstSibling = true;
  engine_->CreateObject("100", &content_->transform(), true);  // a built-in button sharing the container
  // Moving each new button to the very front as it is made would give 8, 7, 100; the expected
  // order 7, 8, 100 needs the position to advance with each button.
  Deliver(Entry(7) + "," + Entry(8), "");
  EXPECT_EQ(content_->children()[0]->name, "7");
  EXPECT_EQ(content_->children()[1]->name, "8");
  EXPECT_EQ(content_->children()[2]->name, "100");
}

TEST_F(StripTest, ButtonSetUpFollowsTheEntryAndTheStoredMarks) {
  struct Row {
    const char* what;
    bool url, downloaded, locked, unlocked;
    bool select, unlock, download;  // the template shows download, so "unchanged" reads shown
  };
  const Row rows[] = {
      {"present, locked, unlocked", false, false, true, true, true, false, false},
      {"present, locked", false, false, true, false, false, true, false},
      {"present, free", false, false, false, false, true, false, true},
      {"present, free, marks ignored", false, true, false, true, true, false, true},
      {"downloaded, locked, unlocked", true, true, true, true, true, false, true},
      {"downloaded, locked", true, true, true, false, true, true, true},
      {"downloaded, free", true, true, false, false, true, false, true},
      {"to download", true, false, false, false, true, false, true},
      {"to download, locked and unlocked", true, false, true, true, true, false, true},
  };
  std::vector<TemplateButtonDetails*> offered;
  TemplateButtonDetails::madeAvailable.AddListener([&](TemplateButtonDetails* d) { offered.push_back(d); });
  std::string entries;
  int id = 20;
  for (const auto& r : rows) {
    // Two stored marks per id: for id 20, DWLD20 says downloaded and plain 20 says unlocked. They
    // must be stored before Deliver, because the buttons are set up during the delivery.
    if (r.downloaded) engine::PlayerPrefs::SetInt("DWLD" + std::to_string(id), 1);
    if (r.unlocked) engine::PlayerPrefs::SetInt(std::to_string(id), 1);
    std::string more = std::string("\"isLocked\":") + (r.locked ? "true" : "false");
    if (r.url) more += ",\"downloadWebUrl\":\"http://127.0.0.1:9/t.bundle\"";
    entries += (entries.empty() ? "" : ",") + Entry(id++, more);
  }
  Deliver(entries, "");
  // madeAvailable is static and its listener refers to the local vector, so leaving it attached
  // would let a later delivery write into a dead object.
  TemplateButtonDetails::madeAvailable.Clear();
  id = 20;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto* d = Button(id++);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Shown(d->SelectParticleButton.Get()), r.select);
    EXPECT_EQ(Shown(d->UnlockButton.Get()), r.unlock);
    EXPECT_EQ(Shown(d->downloadButton.Get()), r.download);
  }
  ASSERT_EQ(offered.size(), 1u);  // only the downloaded, locked one joins the shuffle here
  EXPECT_EQ(offered[0], Button(25));
}

TEST_F(StripTest, NewFlagZeroShowsTheNewTag) {
  Deliver(Entry(1, "\"NewFlag\":\"0\"") + "," + Entry(2, "\"NewFlag\":\"1\"") + "," + Entry(3, "\"NewFlag\":\"00\""));
  EXPECT_TRUE(Shown(Button(1)->_NewTag.Get()));
  EXPECT_FALSE(Shown(Button(2)->_NewTag.Get()));
  // 00 equals zero as a number yet hides the tag, so the flag is compared as text.
  EXPECT_FALSE(Shown(Button(3)->_NewTag.Get()));
}

TEST_F(StripTest, AFailingEntryEndsTheDeliveryAndKeepsWhatWasMade) {
  struct Case {
    const char* what;
    std::string entries;
    std::vector<int> kept;
  };
  // The ids kept include the failing one. In the first case the second 1 gets its object and then
  // fails, so 4 is not reached; 65536 is the first value that needs more than 16 bits.
  const Case cases[] = {
      {"duplicate id", Entry(1) + "," + Entry(2) + "," + Entry(1) + "," + Entry(4), {1, 2, 1}},
      {"negative id", Entry(1) + "," + Entry(-2) + "," + Entry(3), {1, -2}},
      {"id past 16 bits", Entry(1) + "," + Entry(65536) + "," + Entry(3), {1, 65536}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (!content_->children().empty()) engine_->DestroyImmediate(content_->children().back().get());
    // The buttons are gone, but the catalogue still remembers them: an id known from the previous
    // case would get no new button, and an isSorted left set would spoil the check below.
    catalogue_->lstOfUiD.clear();
    catalogue_->particalPrefabById.clear();
    catalogue_->isSorted = false;
    log_.Clear();
    Deliver(c.entries);
    // The button that failed was made before its failure; none after it.
    std::vector<int> names;
    // The names are still the ids here, because the delivery ended before the sort that renames
    // them.
    for (auto& child : content_->children()) names.push_back(std::stoi(child->name));
    EXPECT_EQ(names, c.kept);
    EXPECT_TRUE(log_.Contains("Found an error on LoadJson()"));
    EXPECT_FALSE(catalogue_->isSorted);
  }
}

// 40000 lies above the signed 16-bit limit of 32767 but below 65535, so it has to work, unlike
// 65536.
TEST_F(StripTest, IdsBeyondSixteenSignedBitsStillGetAButton) {
  Deliver(Entry(40000));
  ASSERT_NE(Button(40000), nullptr);
  EXPECT_EQ(Button(40000)->uniqueId, 40000);
  EXPECT_FALSE(log_.Contains("Found an error on LoadJson()"));
}

TEST_F(StripTest, BadDocumentsAreLoggedAndMakeNothing) {
  const char* docs[] = {"not json", "[1, 2]", R"({"orderList": []})", R"({"LyricsTemplates": null})"};
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    log_.Clear();
    catalogue_->LoadJson(doc);
    EXPECT_TRUE(log_.Contains("Found an error on LoadJson()"));
    EXPECT_TRUE(content_->children().empty());
  }
  log_.Clear();
  catalogue_->LoadJson(R"({"LyricsTemplates": []})");
  EXPECT_FALSE(log_.Contains("Found an error"));
  EXPECT_FALSE(catalogue_->isSorted);  // an empty list orders nothing
}

}  // namespace
}  // namespace quib

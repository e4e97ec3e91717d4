// The module order, checked against the sources: every `#include "…"` of a
// source file must name its own module or one its row allows, the rows allow
// only modules above them in the table (so no two modules reach each other,
// directly or round a loop), and each folder's CMake target links exactly the
// modules its sources include. docs/architecture.md shows the same table.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A row's place in kModules is its rank: a module may use only rows above it, so moving a row can
// change what is legal. A folder name without a slash at the end means that one module, while
// "engine/" takes in every module below engine.
struct ModuleRow {
  std::string module;              // a folder; a row also covers the subfolders no other row names
  std::vector<std::string> mayUse;  // modules, or "engine/"-style prefixes for every module under one
};

// The records the host hands over sit below every app folder, so their
// readers build and fuzz on the engine alone.
const std::vector<std::string> kSystem = {"engine/", "platform/", "shell/records"};

// The base list comes in by value, so a shared list such as kSystem stays as it is when a row adds
// to it.
std::vector<std::string> With(std::vector<std::string> base, std::initializer_list<std::string> more) {
  base.insert(base.end(), more);
  return base;
}

// These lists must stand above kModules, which copies them while the file's globals are
// initialised from top to bottom.
const std::vector<std::string> kSuiteSetUpMayUse =
    With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/", "catalogue", "composition", "editor", "export", "app",
                   "tests/support"});
// Kept apart from the shorter list because tests/scenes takes that one: with this list its row
// would name itself and fail the check that a used module lies strictly above.
const std::vector<std::string> kTestsMayUse = With(kSuiteSetUpMayUse, {"tests/scenes"});

// Lowest first.
const std::vector<ModuleRow> kModules = {
    {"engine/util", {}},
    {"engine/core", {"engine/util"}},
    {"engine/prefs", {}},
    {"engine/render", {"engine/util"}},
    {"engine/text", {"engine/render"}},
    {"engine/assets", {"engine/util", "engine/core", "engine/render"}},
    {"engine/audio", {"engine/util", "engine/core"}},
    {"engine/ui", {"engine/core", "engine/render", "engine/text", "engine/assets"}},
    {"engine/anim", {"engine/core"}},
    {"engine/view", {"engine/core", "engine/render", "engine/assets", "engine/ui"}},
    {"engine/fx", {"engine/core", "engine/render", "engine/anim", "engine/ui", "engine/view"}},
    {"engine/capture", {"engine/core", "engine/render", "engine/audio", "engine/ui", "engine/view"}},
    {"engine/bundle", {"engine/core", "engine/assets", "engine/anim"}},
    {"engine/net", {"engine/util", "engine/core", "engine/assets", "engine/audio", "engine/bundle"}},
    {"platform/android", {}},
    {"platform/ads", {}},
    {"platform/recorder", {"engine/util", "engine/render"}},
    {"shell/records", {"engine/core"}},
    {"shell/records", {"engine/"}},
    {"shell", With(kSystem, {"shell/records"})},
    {"ads", With(kSystem, {"shell/", "shell"})},
    {"beat", With(kSystem, {"shell/", "shell", "ads"})},
    {"catalogue/records", With(kSystem, {"shell/", "shell", "ads", "beat"})},
    {"composition", With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/records"})},
    {"editor", With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/records", "composition"})},
    {"catalogue", With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/records", "composition", "editor"})},
    {"export",
     With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/records", "composition", "editor", "catalogue"})},
    {"app", With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/records", "composition", "editor", "catalogue",
                           "export"})},
    {"fuzz", With(kSystem, {"shell/records", "catalogue/records"})},
    {"bench", With(kSystem, {"shell/", "shell", "ads", "beat", "catalogue/", "composition", "editor", "export", "app"})},
    {"tests/support", {"engine/render"}},
    // Scenes made in code that suites of several folders share (headers only).
    {"tests/scenes", kSuiteSetUpMayUse},
    // Tests observe a module through whatever runs it; they are leaves that
    // nothing includes.
    {"tests", kTestsMayUse},
    {"tests/support/tests", kTestsMayUse},
};

// Only these top folders are walked, so sources in a new top folder go unchecked until it is added
// here.
const std::vector<std::string> kSourceRoots = {"engine", "platform", "shell",  "ads",   "beat", "catalogue",
                                                "composition", "editor", "export", "app", "bench", "fuzz", "tests"};

// The added slash makes the match stop at a folder boundary: "shell/records" is under "shell", but
// a folder "shellfish" is not.
bool Under(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "/");
}

// The row that owns a folder: the longest row naming it or a folder above it.
const ModuleRow* RowFor(const std::string& folder) {
  // Stays null when no row fits. "catalogue/records" fits both "catalogue" (9 characters) and
  // "catalogue/records" (17), and the longer row wins. "engine/gadgets" fits none, as there is no
  // row for plain "engine".
  const ModuleRow* best = nullptr;
  for (const auto& row : kModules)
    if (Under(folder, row.module) && (!best || row.module.size() > best->module.size())) best = &row;
  return best;
}

// The row must point into kModules itself, as RowFor's result does; the index of a copied row
// would be meaningless.
size_t IndexOf(const ModuleRow* row) { return static_cast<size_t>(row - kModules.data()); }

// A prefix such as "shell/" matches "shell/records" but not "shell", which is why rows that want
// both list both. A row with an empty list allows only its own module.
bool Allows(const ModuleRow& row, const std::string& module) {
  if (module == row.module) return true;
  for (const auto& use : row.mayUse)
    if (use.ends_with("/") ? module.starts_with(use) : module == use) return true;
  return false;
}

// Reads the text line by line without preprocessing, so an include inside an inactive #if still
// counts, while one behind "//" does not match the start of the line. Angle-bracket includes are
// ignored, and a file that cannot be opened gives an empty list.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
  // The raw string needs its own "re" delimiter because the pattern contains a bracket followed by
  // a quote, which would end a plain one.
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, include)) out.push_back(m[1]);
  return out;
}

bool IsSource(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc";
}

// Gives "engine/core" for "engine/core/Math.h", and an empty string for a name with no slash.
std::string Folder(const std::string& relativeFile) { return fs::path(relativeFile).parent_path().string(); }

// For each source folder: the modules its sources include (other than its own).
std::map<std::string, std::set<std::string>> IncludedModules(const fs::path& root, std::vector<std::string>& errors) {
  // Keyed by folder, not by module, because the link check looks for a CMakeLists.txt in each
  // folder. Forbidden includes go to errors and are left out of this map.
  std::map<std::string, std::set<std::string>> used;
  for (const auto& top : kSourceRoots) {
    // A tree need not have every root, as the small one in the last test shows; iterating over a
    // missing folder would throw.
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      // The generic form uses forward slashes, which the table's names and the prefix tests below
      // rely on.
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (file.starts_with("tests/fixtures/")) continue;
      const std::string folder = Folder(file);
      const ModuleRow* row = RowFor(folder);
      if (!row) {
        errors.push_back(file + ": folder " + folder + " has no row in the module table");
        continue;
      }
      // Makes an empty entry, so that a folder which includes nothing from outside still has its
      // CMake target compared.
      used[folder];
      for (const auto& inc : QuotedIncludes(entry.path())) {
        if (inc.find('/') == std::string::npos) continue;  // beside the file
        const std::string target = Folder(inc);
        const ModuleRow* targetRow = RowFor(target);
        if (!targetRow) {
          errors.push_back(file + " includes \"" + inc + "\": " + target + " is no module");
          continue;
        }
        // Below tests the exact folder counts instead of its row. A header in tests/export would
        // otherwise count as module "tests", which the "tests" row allows as its own; as
        // "tests/export" it is refused, so suites share code only through the folders their row
        // names.
        const std::string& targetModule = targetRow->module.starts_with("tests") ? target : targetRow->module;
        // Includes within one folder are free, and outside tests so are those between subfolders
        // of the same row. They are not recorded, so no link is asked for them.
        if (target == folder || (!row->module.starts_with("tests") && targetModule == row->module)) continue;
        if (!Allows(*row, targetModule)) {
          errors.push_back(file + " includes \"" + inc + "\": " + row->module + " may not use " + targetModule);
          continue;
        }
        // Keeps the included folder rather than its module, to match the keys the link check uses.
        used[folder].insert(target);
      }
    }
  }
  return used;
}

// The messages come in the order the directory walk finds the files, which is unspecified, so a
// caller that compares them must sort first.
std::vector<std::string> IncludeViolations(const fs::path& root) {
  std::vector<std::string> errors;
  IncludedModules(root, errors);
  return errors;
}

// quib_* targets named in a folder's CMakeLists.txt: the first one it makes,
// and the ones it links.
struct CMakeTargets {
  // Stays empty if the list file has none of the calls that ReadTargets looks for.
  std::string made;
  std::set<std::string> linked;
};

CMakeTargets ReadTargets(const fs::path& listFile) {
  std::ifstream in(listFile);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // Comments go first, so that a target named only in a comment does not count as linked.
  text = std::regex_replace(text, std::regex("#[^\n]*"), "");
  CMakeTargets out;
  static const std::regex makes(R"((quib_module|quib_tests|add_library|add_executable)\(\s*([A-Za-z0-9_]+))");
  std::smatch m;
  // Only the first call in the file counts; group 2 is the name after the opening bracket.
  if (std::regex_search(text, m, makes)) out.made = m[2];
  static const std::regex name(R"(\b(quib_[A-Za-z0-9_]+)\b)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    // The helper functions and the folder's own target fit the quib_ pattern too, so they are
    // taken out by name. Any other quib_ name in the file counts as linked, wherever it stands, so
    // a new helper function must be added to this condition.
    const std::string t = (*it)[1];
    if (t != out.made && t != "quib_module" && t != "quib_tests" && t != "quib_fuzz_target") out.linked.insert(t);
  }
  return out;
}

const fs::path kRoot = QUIB_SOURCE_DIR;

TEST(ModuleTable, EveryIncludeFollowsTheTable) {
  const auto errors = IncludeViolations(kRoot);
  // Joins the messages so that a single failure lists every bad include.
  std::string all;
  for (const auto& e : errors) all += "  " + e + "\n";
  EXPECT_TRUE(errors.empty()) << all;
}

TEST(ModuleTable, RowsUseOnlyModulesAboveThem) {
  // Since each permitted module must have a smaller index than its user, following the rows always
  // leads upwards and can never come back round.
  for (size_t i = 0; i < kModules.size(); ++i)
    for (const auto& use : kModules[i].mayUse) {
      if (use.ends_with("/")) {
        // Starts at the row itself, because a prefix may only take in modules above. "ads" may use
        // "shell/" while shell/records is higher up; a new shell subfolder placed below "ads"
        // would fail here.
        for (size_t j = i; j < kModules.size(); ++j)
          EXPECT_FALSE(kModules[j].module.starts_with(use) && kModules[j].module != kModules[i].module)
              << kModules[i].module << " may use " << use << ", which takes in " << kModules[j].module
              << " at or below it";
        continue;
      }
      const ModuleRow* row = RowFor(use);
      // An assertion, not an expectation, because the next lines read through the pointer.
      ASSERT_NE(row, nullptr) << use;
      // RowFor also answers with a parent folder's row, so a use that names a mere subfolder of a
      // module is caught by comparing the names.
      EXPECT_EQ(row->module, use) << kModules[i].module << " names " << use << ", which has no row";
      EXPECT_LT(IndexOf(row), i) << kModules[i].module << " may use " << use << ", which is not above it";
    }
}

TEST(ModuleTable, EachTargetLinksExactlyTheModulesItIncludes) {
  // Filled but not checked here, as the first test already reports these messages.
  std::vector<std::string> errors;
  const auto used = IncludedModules(kRoot, errors);
  // Module folder -> the target it makes.
  std::map<std::string, std::string> targetOf;
  // A separate pass, because a folder may include one that comes later in the map, and every
  // target name must be known before any comparison.
  for (const auto& [folder, _] : used)
    if (fs::exists(kRoot / folder / "CMakeLists.txt")) targetOf[folder] = ReadTargets(kRoot / folder / "CMakeLists.txt").made;
  for (const auto& [folder, modules] : used) {
    if (!fs::exists(kRoot / folder / "CMakeLists.txt")) continue;
    const CMakeTargets targets = ReadTargets(kRoot / folder / "CMakeLists.txt");
    std::set<std::string> wanted;
    for (const auto& m : modules) {
      // Folders with no target of their own, such as header-only ones, need no link.
      auto it = targetOf.find(m);
      if (it != targetOf.end() && !it->second.empty() && it->second != targets.made) wanted.insert(it->second);
    }
    // Compared in both directions against direct includes only: a module reached through another
    // one must not be linked for that reason.
    for (const auto& w : wanted)
      EXPECT_TRUE(targets.linked.count(w)) << folder << "/CMakeLists.txt: includes the module of " << w
                                           << " but does not link it";
    for (const auto& l : targets.linked)
      EXPECT_TRUE(wanted.count(l)) << folder << "/CMakeLists.txt: links " << l << " but includes nothing of it";
  }
}

// The checker itself, on a small tree: a wrong-way include is named with its
// file; a folder missing from the table is named too.
TEST(ModuleTable, NamesTheFileAndIncludeOfAWrongWayEdge) {
  // The process id keeps runs at the same time apart, and the removal below clears what an earlier
  // run with the same id left behind.
  const fs::path root = fs::temp_directory_path() / ("quib-modules-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto write = [&](const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // checker reads it.
    std::ofstream(root / rel) << text;
  };
  write("engine/render/Math.h", "#pragma once\n#include <cmath>\n");
  write("engine/core/Math.h", "#pragma once\n#include \"engine/render/Math.h\"\n#include \"engine/util/Format.h\"\n");
  write("engine/util/Format.h", "#pragma once\n");
  write("shell/Launch.cpp", "#include \"ads/ADManager.h\"\n#include \"engine/core/Math.h\"\n");
  // An allowed direction, so no message is expected. shell/Launch.h is never written: includes are
  // judged by their path alone.
  write("ads/ADManager.h", "#include \"shell/Launch.h\"\n");
  write("engine/gadgets/Thing.h", "#pragma once\n");

  auto errors = IncludeViolations(root);
  std::sort(errors.begin(), errors.end());
  // Removed before the comparison, so a failing test leaves no tree behind.
  fs::remove_all(root);
  const std::vector<std::string> expected = {
      "engine/core/Math.h includes \"engine/render/Math.h\": engine/core may not use engine/render",
      "engine/gadgets/Thing.h: folder engine/gadgets has no row in the module table",
      "shell/Launch.cpp includes \"ads/ADManager.h\": shell may not use ads",
  };
  EXPECT_EQ(errors, expected);
}

}  // namespace

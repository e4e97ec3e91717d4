/*
 * Checks that number text and parsing ignore the locale of the process. The same expectations run
 * twice: under a C++ global locale built here, then under a C locale chosen with setlocale. Both
 * settings belong to the whole process, so each test saves the old one and puts it back.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <string>

#include "engine/util/Format.h"
#include "engine/util/NumberText.h"

namespace engine {
namespace {

// What every text here must read with a comma-decimal locale in force.
void ExpectInvariantText() {
  EXPECT_EQ(ToText(1.5f), "1.5");
  EXPECT_EQ(ToText(1.5e-5f), "1.5E-05");
  EXPECT_EQ(ToText(1234567), "1234567");
  EXPECT_EQ(ToFixed(0.5, 2), "0.50");
  EXPECT_EQ(Format("{0:N2}", 1234.5), "1,234.50");
  EXPECT_EQ(Format("{0:P0}", 0.45), "45 %");
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  // A parser that followed the locale would take this as one and a half.
  EXPECT_FALSE(ParseFloat("1,5"));
  EXPECT_EQ(ParseDouble("2.25e1"), 22.5);
}

// Grouping by three with these signs would turn 1234.5 into 1.234,5 in any code that asked the
// global locale.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(Locale, CppGlobalLocaleChangesNothing) {
  // The locale takes ownership of the facet, so nothing here deletes it.
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  ExpectInvariantText();
  std::locale::global(saved);
}

const char* SetCommaLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    // A name that is not installed gives null and leaves the current locale as it was.
    if (std::setlocale(LC_ALL, name)) return name;
  }
  return nullptr;
}

// Compiles de_DE into a private folder when the machine has no such locale;
// glibc reads LOCPATH on each setlocale call.
std::string BuildPrivateLocale() {
  // mkdtemp writes the final name into this array, so it cannot be a literal.
  char folder[] = "/tmp/quib-locale-XXXXXX";
  if (!mkdtemp(folder)) return {};
  std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder +
                        "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(folder);
    return {};
  }
  setenv("LOCPATH", folder, 1);
  return folder;
}

TEST(Locale, CLocaleChangesNothing) {
  // Copied, because a later setlocale call may overwrite the returned text.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  std::string privateFolder;
  const char* found = SetCommaLocale();
  if (!found) {
    privateFolder = BuildPrivateLocale();
    if (!privateFolder.empty()) found = SetCommaLocale();
  }
  if (found) {
    // Without a real comma the expectations would pass and prove nothing.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",") << found;
    ExpectInvariantText();
  }
  std::setlocale(LC_ALL, saved.c_str());
  if (!privateFolder.empty()) {
    unsetenv("LOCPATH");
    std::filesystem::remove_all(privateFolder);
  }
  // Skipping returns from the test, so it comes after the clean-up.
  if (!found) GTEST_SKIP() << "no comma-decimal locale installed and localedef failed";
}

}  // namespace
}  // namespace engine

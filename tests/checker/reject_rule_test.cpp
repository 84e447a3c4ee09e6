/*
 * Checks the two halves of the reject rule: deriving an extension from the uploaded name, and
 * comparing it with a configured entry.
 */
#include "checker/reject_rule.h"

#include <gtest/gtest.h>

TEST(RejectRule, TheCallersExtensionDropsTrailingDotsAndBlanksAndKeepsABareExtension) {
  struct Case {
    const char* hostName;
    const char* extension;
  } cases[] = {
      {"GAME.BAT", "BAT"}, {"game.bat. .", "BAT"}, {".BAT", "BAT"},     {"a.tar.gz", "GZ"},
      {"README", ""},      {"README.", ""},        {"...", ""},         {"", ""},
      {"GAME. BAT", " BAT"}, {"x.BAT~", "BAT~"},
  };
  for (const Case& c : cases) EXPECT_EQ(CallerExtensionOf(c.hostName), c.extension) << c.hostName;
}

TEST(RejectRule, AnEntryMatchesEitherExtensionButAnEmptyOneOnlyTheDosName) {
  EXPECT_TRUE(RejectEntryMatches("BAT", "BAT", ""));
  EXPECT_TRUE(RejectEntryMatches("BAT", "", "BAT"));
  // Comparison is case-sensitive, so callers must pass upper-case extensions, as CallerExtensionOf
  // returns them.
  EXPECT_FALSE(RejectEntryMatches("BAT", "TXT", "bat"));
  // The second argument is the DOS name's extension.
  EXPECT_TRUE(RejectEntryMatches("", "", "BAT"));
  EXPECT_FALSE(RejectEntryMatches("", "TXT", ""));
}

// Blank characters, case-insensitive comparisons and integers of input lines.
#include "base/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>

namespace {

// isSpace is the C library's white space in the C locale; isBlank the same
// without vertical tab and form feed.
TEST(Text, BlanksAgainstTheCLibrary) {
  for (int c = -128; c < 128; ++c) {
    const char ch = static_cast<char>(c);
    const bool space = std::isspace(static_cast<unsigned char>(ch)) != 0;
    EXPECT_EQ(isSpace(ch), space) << c;
    EXPECT_EQ(isBlank(ch), space && ch != '\v' && ch != '\f') << c;
  }
  EXPECT_STREQ(skipBlanks(" \t\r\n x"), "x");
  EXPECT_STREQ(skipBlanks("\vx"), "\vx");
}

TEST(Text, WordsAndNumbers) {
  struct IntCase {
    const char* text;
    int value;
  };
  const IntCase ints[] = {
      {"42", 42},
      {"  -17 moves", -17},
      {"+8", 8},
      {"", 0},
      {"x12", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"99999999999999999999", INT_MAX},
  };
  for (const IntCase& c : ints) EXPECT_EQ(parseInt(c.text), c.value) << c.text;

  EXPECT_TRUE(strEqualNoCase("UCI_Chess960", "uci_chess960"));
  EXPECT_FALSE(strEqualNoCase("uci", "ucinewgame"));
  EXPECT_FALSE(strEqualNoCase("ucinewgame", "uci"));
  EXPECT_TRUE(strEqualNoCaseN(4, "STOPped", "stop"));
  EXPECT_FALSE(strEqualNoCaseN(4, "sto", "stop"));
  EXPECT_TRUE(strEqualNoCaseN(9, "go", "go"));  // both end together within n
  EXPECT_FALSE(strEqualNoCaseN(5, "go", "gone"));
}

}  // namespace

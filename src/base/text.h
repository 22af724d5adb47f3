// Words and numbers of input lines: blank characters, comparisons without
// regard to case, and decimal integers.
#pragma once

// The blanks between the words of a line: space, tab, carriage return and
// line feed.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The same and the vertical tab and form feed (the C library's white space),
// as the command words and option names are split.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The first character of text that is no blank (isBlank).
inline const char* skipBlanks(const char* text) {
  while (isBlank(*text)) ++text;
  return text;
}

// Case-insensitive comparisons, true on a match: whole strings, and the
// first n characters (fewer where both strings end together).
bool strEqualNoCase(const char* a, const char* b);
bool strEqualNoCaseN(int n, const char* s, const char* keyword);
// Decimal integer as the C conversion reads it (blanks, sign, digits; no
// digits gives 0), clamped to the int range instead of overflowing.
int parseInt(const char* text);

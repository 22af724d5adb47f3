// The engine's options, one row each: "uci" lists the rows and "setoption"
// finds them, so that what is offered and what is read cannot drift apart.
#pragma once

#include <cstdint>

struct Engine;

enum class OptionType {
  Spin,    // an int within limits
  Check,   // true or false
  Button,  // no value: setting it acts
  String,  // the rest of the line
  Seed,    // not listed: an unsigned 64-bit number, its digits read modulo 2^64
};

// Where a row's name and value stand in the text after "setoption name".
enum class OptionSyntax {
  // The name's words in any case, blanks between, then the word "value",
  // blanks, and the value.
  Words,
  // The same where only space, tab, carriage return and line feed are
  // blanks, not the vertical tab and form feed: the book's rows, as they
  // have always been read.
  WordsPlainBlanks,
  // Hash, as interfaces have always sent it: any name that begins with the
  // row's name, then one character, "value" in any case and one more
  // character, each in its place, and the number.
  Columns,
};

// The value of a "setoption" line, read once for every row.
struct OptionValue {
  const char* text = "";   // after "value" and its blanks; empty without "value"
  int written = 0;         // Spin: the number as written, within the int range
  int number = 0;          // Spin: the number within the row's limits
  bool on = false;         // Check: the word is "true" (in any case)
  bool onOrOff = false;    // Check: the word is "true" or "false"
  std::uint64_t seed = 0;  // Seed: the number
};

struct Option {
  const char* name;
  OptionType type;
  bool listed;              // "uci" offers it; the others are for tests and matches
  int defaultValue;         // Spin: the number; Check: 1 for true
  int min, max;             // Spin
  const char* defaultText;  // String
  // What setting it does. A row without a value is not applied, except a
  // button and a string (which then is empty).
  void (*apply)(Engine& e, const OptionValue& value);
  OptionSyntax syntax;
};

// The "option" lines of the "uci" answer.
void printOptions();
// The "setoption" command on the text after "name"; an unknown name
// answers "unsupported option: " and the text.
void setOption(Engine& e, const char* text);

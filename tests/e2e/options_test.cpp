// Every option through the pipe: the listing against the parser, and each
// line's answer and what it does to the searches and book answers after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/engine_process.h"
#include "e2e/small_book.h"

namespace {

// The output with each search folded into its "bestmove" line, which gets
// "depth/lines/nodes " in front: the depth and nodes of the search's last
// progress line and the most root lines it printed at a depth. The book's
// move lines are left out (its answers stay).
std::string folded(const std::string& output) {
  // depth and nodes keep the values of the latest progress line, so at a bestmove they are the
  // search's last ones; lines is the highest multipv number seen since the last folded bestmove.
  std::string out, depth, nodes;
  int lines = 0;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    // A last line without a newline runs to the end of the output; at then passes the size and the
    // loop stops.
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(at, end - at);
    at = end + 1;
    // Takes the word after key up to the next blank, or to the line's end when it is the last
    // word, since npos makes the length overrun; a missing key gives "1", so a progress line
    // without multipv counts as one root line. Example: in "info depth 5 nodes 2585 pv g1f3",
    // number(" nodes ") is "2585".
    const auto number = [&](const std::string& key) {
      const std::size_t k = line.find(key);
      if (k == std::string::npos) return std::string("1");
      return line.substr(k + key.size(), line.find(' ', k + key.size()) - k - key.size());
    };
    if (line.rfind("info depth ", 0) == 0) {
      depth = number("info depth ");
      nodes = number(" nodes ");
      // With MultiPV 3 at depth 1 the progress lines carry multipv 1, 2 and 3, so lines ends at 3
      // and the fold reads 1/3/76.
      lines = std::max(lines, std::stoi(number(" multipv ")));
    } else if (line.rfind("bestmove", 0) == 0 && lines > 0) {
      out += depth + "/" + std::to_string(lines) + "/" + nodes + " " + line + "\n";
      // Reset so the next search counts its own root lines; depth and nodes need no reset because
      // the next progress line overwrites them.
      lines = 0;
    } else if (line.rfind("info string book move ", 0) != 0) {
      out += line + "\n";
    }
  }
  return out;
}

// The lines of a session after "uci": an item that ends a line is sent as
// it is, any other as "setoption name " and the item; "@" is the book's path.
std::string session(const std::vector<std::string>& items, const std::string& bookPath) {
  std::string text = "uci\n";
  // Items ending in a newline are whole command lines, such as LINES or "setoption\n", so
  // malformed setoption forms can be sent too.
  for (const std::string& item : items) text += item.back() == '\n' ? item : "setoption name " + item + "\n";
  // The next search starts after the inserted path, so an '@' inside the path itself is not
  // replaced again.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + bookPath.size()))
    text.replace(at, 1, bookPath);
  return text + "quit\n";
}

// The answers after "uci", folded, with the book's path as BOOK.
std::string answers(const std::string& input, const std::string& bookPath) {
  const std::string output = runEngineProcess(input, {}, 60).output;
  // Cutting after "uciok\n" (six characters) drops the banner and the option listing; without
  // uciok the whole output is folded.
  const std::size_t start = output.find("uciok\n");
  std::string out = folded(start == std::string::npos ? output : output.substr(start + 6));
  // The book's folder name holds the process id, so its path becomes BOOK to keep the expected
  // text fixed.
  for (std::size_t at = out.find(bookPath); at != std::string::npos; at = out.find(bookPath, at))
    out.replace(at, bookPath.size(), "BOOK");
  return out;
}

// One depth-1 search from the start; its fold shows how many root lines were printed, e.g.
// 1/20/281 when MultiPV 300 meets the twenty legal first moves.
const std::string LINES = "position startpos\ngo depth 1\n";
// Four equal depth-2 searches from one position: a limited strength shows as differing moves
// across them, while without the limit all four answer g1f3.
const std::string LEVEL = "position startpos\ngo depth 2\ngo depth 2\ngo depth 2\ngo depth 2\n";
// After 1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 White may castle short; searchmoves offers it both as king
// to g1 and as king to the rook's h1, and the answers show e1h1 with UCI_Chess960 true, e1g1 after
// false.
const std::string CASTLE =
    "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6\ngo depth 1 searchmoves e1g1 e1h1\n";
// Six depth-3 searches from the start: with the book on each is answered from it, so the order of
// d2d4 and e2e4 shows the Book Seed's effect.
const std::string PICKS =
    "position startpos\ngo depth 3\ngo depth 3\ngo depth 3\ngo depth 3\ngo depth 3\ngo depth 3\n";
// A depth-5 search run twice shows whether Clear Hash emptied the table between them: 2585 nodes
// again when cleared, 130 when not.
const std::string CLEAR = "position startpos\ngo depth 5\n";
const std::string BOOK = "setoption name Book File value @\nsetoption name OwnBook value true\n";
const std::string LIMIT = "setoption name UCI_LimitStrength value true\n";

TEST(Options, ListingParsingAndEveryAnswer) {
  // The book's temporary folder is removed when this object goes out of scope at the end of the
  // test.
  SmallBook book;
  // Every option "uci" lists, set to its listed default, changes nothing: a
  // search after it is the same; only Hash answers (and its table is new).
  const std::string listing = runEngineProcess("uci\nquit\n").output;
  // Each listed option becomes an item: "name value default", or the bare name when no default is
  // listed, which session sends as "setoption name" and that name.
  std::vector<std::string> defaults;
  std::string said;
  for (std::size_t at = listing.find("option name "); at != std::string::npos;
       at = listing.find("option name ", at + 1)) {
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    const std::size_t type = line.find(" type ");
    // 12 is the length of "option name "; the name runs up to " type ", so names with blanks such
    // as "Book File" stay whole.
    const std::string name = line.substr(12, type - 12);
    const std::size_t d = line.find(" default ");
    if (d == std::string::npos) {
      defaults.push_back(name);
      continue;
    }
    // 9 is the length of " default "; a spin's value ends at " min ", others run to the line's
    // end. Example: "option name Hash type spin default 4 min 4 max 65536" gives "Hash value 4".
    const std::string value = line.substr(
        d + 9, line.find(" min ") == std::string::npos ? std::string::npos : line.find(" min ") - d - 9);
    defaults.push_back(name + " value " + value);
    // Only Hash answers a setoption, so its default's reply is the whole expected echo of the
    // listing.
    if (name == "Hash") said += "setting hash size to " + value + "\n";
  }
  // The endgame tables add four in a build that reads them.
  ASSERT_EQ(defaults.size(), tablebasesBuiltIn() ? 15u : 11u) << listing;
  EXPECT_EQ(said, "setting hash size to 4\n");
  // The search runs after every default is set; its answer must equal a session with only that
  // search, after the single Hash reply.
  defaults.push_back(CLEAR);
  EXPECT_EQ(answers(session(defaults, book.path), book.path),
            said + answers(session({CLEAR}, book.path), book.path));

  // Each case: sessions that must all answer alike, and their answer.
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> sessions;
    const char* expected;
  } cases[] = {
      {"hash sizes",
       {{"Hash value 1", "Hash value 0", "Hash value 3", "Hash value -5", "Hash value abc", "Hash value 8",
         "Hash value 6 7", "HASH value 5", "hash VALUE 12"}},
       "setting hash size to 16\nsetting hash size to 4\nsetting hash size to 4\nsetting hash size to "
       "4\nsetting hash size to 4\nsetting hash size to 8\nsetting hash size to 6\nsetting hash size to "
       "5\nsetting hash size to 12\nBye\n"},
      {"hash read in its columns",
       {{"HashX value 6", "HashXvalue 5", "Hash valuex 7", "Hash value7", "Hash  value 64", "Hash",
         "Hash value", "Hashes value 6", "Hash\tvalue 9", "Hash v"}},
       "setting hash size to 5\nsetting hash size to 7\nsetting hash size to 4\nsetting hash size to "
       "4\nsetting hash size to 9\nBye\n"},
      {"unknown names",
       {{"Contempt value 2",
         "UCI",
         "UCI_Elox value 3",
         "Skill",
         "Skill Level value 5",
         "SkillSeed value 3",
         "Skill Seedx value 3",
         "Clear",
         "Clear Hashes",
         "Clearhash",
         "Book",
         "Book X value 1",
         "BookFile value x",
         "Book Files value x",
         "PonderX value 1",
         "Threadsx value 2",
         "MultiPVx value 2",
         "Multi PV value 2",
         "UCI_Chess960x value true",
         "Chess960 value true",
         "setoption name Hash value 8"}},
       "unsupported option: Contempt value 2\nunsupported option: UCI\nunsupported option: UCI_Elox value "
       "3\nunsupported option: Skill\nunsupported option: Skill Level value 5\nunsupported option: SkillSeed "
       "value 3\nunsupported option: Skill Seedx value 3\nunsupported option: Clear\nunsupported option: "
       "Clear Hashes\nunsupported option: Clearhash\nunsupported option: Book\nunsupported option: Book X "
       "value 1\nunsupported option: BookFile value x\nunsupported option: Book Files value x\nunsupported "
       "option: PonderX value 1\nunsupported option: Threadsx value 2\nunsupported option: MultiPVx value "
       "2\nunsupported option: Multi PV value 2\nunsupported option: UCI_Chess960x value true\nunsupported "
       "option: Chess960 value true\nunsupported option: setoption name Hash value 8\nBye\n"},
      {"setoption forms",
       {{"setoption name\n", "setoption\n", "setoption name  \n", "setoption value x\n",
         "setoption NAME Hash value 5\n", "setoption name   Hash value 6\n", "setoption name name\n",
         "setoption Hash value 8\n", "SETOPTION name hash value 7\n"}},
       "unsupported option: name\nunsupported option: name  \nsetting hash size to 5\nsetting hash size to "
       "6\nunsupported option: name\nsetting hash size to 7\nBye\n"},
      {"vertical tab and form feed: blanks, but not in the book's rows",
       {{"OwnBook\vvalue true", "Book\fFile value x", "MultiPV\vvalue\f2", LINES}},
       "unsupported option: OwnBook\vvalue true\nunsupported option: Book\fFile value x\n1/2/52 bestmove "
       "g1f3 ponder h7h6\nBye\n"},
      {"one line",
       {{"Ponder value true", "ponder value false", "Ponder", "Ponder junk here", "PONDER value maybe",
         "Ponder\tvalue true", "Threads value 2", "threads value 0", "Threads value abc", "Threads",
         "Threads 3", "THREADS VALUE 1", LINES},
        {"multipv value 0", LINES},
        {"MultiPV value -4", LINES},
        {"MultiPV value 3", "MultiPV value", LINES},
        {"UCI_Elo value 600", LINES}},
       "1/1/26 bestmove g1f3 ponder h7h6\nBye\n"},
      {"multipv 3",
       {{"MultiPV value 3", LINES}, {"MultiPV value 3", "MultiPV", "MultiPV valuex 2", LINES}},
       "1/3/76 bestmove g1f3 ponder h7h6\nBye\n"},
      {"multipv 300 is every move",
       {{"MultiPV value 300", LINES}},
       "1/20/281 bestmove g1f3 ponder h7h6\nBye\n"},
      {"multipv 2x", {{"MULTIPV Value 2x", LINES}}, "1/2/52 bestmove g1f3 ponder h7h6\nBye\n"},
      {"clear hash",
       {{CLEAR, "Clear Hash", CLEAR}, {CLEAR, "clear   hash junk", CLEAR}},
       "5/1/2585 bestmove g1f3 ponder g8f6\n5/1/2585 bestmove g1f3 ponder g8f6\nBye\n"},
      {"no clear hash",
       {{CLEAR, "Clear X", CLEAR}},
       "5/1/2585 bestmove g1f3 ponder g8f6\nunsupported option: Clear X\n5/1/130 bestmove g1f3 ponder "
       "g8f6\nBye\n"},
      {"own book, seed 7",
       {{BOOK, "Book Seed value 7", PICKS},
        {"Book File value @", "ownbook value TRUE", "Book Seed value 7", PICKS},
        {BOOK, "OwnBook", "OwnBook valuex false", "Book Seed value 7", PICKS}},
       "info string book file BOOK: 4 entries\nbestmove d2d4 \nbestmove e2e4 ponder e7e5\nbestmove e2e4 "
       "ponder e7e5\nbestmove d2d4 \nbestmove e2e4 ponder e7e5\nbestmove d2d4 \nBye\n"},
      {"no own book",
       {{BOOK, "OwnBook value yes", PICKS}, {BOOK, "Book File junk", PICKS}},
       "info string book file BOOK: 4 entries\n3/1/300 bestmove g1f3 ponder g8f6\n3/1/83 bestmove g1f3 "
       "ponder g8f6\n3/1/83 bestmove g1f3 ponder g8f6\n3/1/83 bestmove g1f3 ponder g8f6\n3/1/83 bestmove "
       "g1f3 ponder g8f6\n3/1/83 bestmove g1f3 ponder g8f6\nBye\n"},
      {"book file forms",
       {{"Book File value   @   ", "book  FILE value <empty>", "Book File value @", "Book File",
         "Book File value /nonexistent/b.bin", "Book File value /", "Book File value"}},
       "info string book file BOOK: 4 entries\ninfo string book file BOOK: 4 entries\ninfo string book file "
       "/nonexistent/b.bin: cannot open: No such file or directory; going on without a book\ninfo string "
       "book file /: not a plain file; going on without a book\nBye\n"},
      {"book seed 0",
       {{BOOK, "Book Seed value 0", PICKS}, {BOOK, "Book Seed value -5", PICKS}},
       "info string book file BOOK: 4 entries\nbestmove d2d4 \nbestmove e2e4 ponder e7e5\nbestmove d2d4 "
       "\nbestmove e2e4 ponder e7e5\nbestmove d2d4 \nbestmove e2e4 ponder e7e5\nBye\n"},
      {"book seed 1",
       {{BOOK, "Book Seed value 1", PICKS}, {BOOK, "Book Seed value 18446744073709551617", PICKS}},
       "info string book file BOOK: 4 entries\nbestmove d2d4 \nbestmove d2d4 \nbestmove e2e4 ponder "
       "e7e5\nbestmove d2d4 \nbestmove d2d4 \nbestmove e2e4 ponder e7e5\nBye\n"},
      {"book seed 12",
       {{BOOK, "book seed value 12", PICKS},
        {BOOK, "Book Seed value 12abc", PICKS},
        {BOOK, "Book Seed value 12", "Book Seed", "Book Seed valuex 3", PICKS}},
       "info string book file BOOK: 4 entries\nbestmove d2d4 \nbestmove d2d4 \nbestmove e2e4 ponder "
       "e7e5\nbestmove d2d4 \nbestmove e2e4 ponder e7e5\nbestmove e2e4 ponder e7e5\nBye\n"},
      {"chess960",
       {{"UCI_Chess960 value true", CASTLE},
        {"uci_chess960 value TRUE", CASTLE},
        {"UCI_Chess960 value true", "UCI_Chess960 value yes", "UCI_Chess960", "UCI_Chess960 value truex",
         CASTLE}},
       "1/1/3 bestmove e1h1 ponder f6e4\nBye\n"},
      {"chess960 false",
       {{"UCI_Chess960 value true", "UCI_Chess960 value false", CASTLE}},
       "1/1/3 bestmove e1g1 ponder f6e4\nBye\n"},
      {"level 1500, seed 7",
       {{LIMIT, "Skill Seed value 7", LEVEL},
        {"uci_limitstrength value TRUE", "Skill Seed value 7", LEVEL},
        {LIMIT, "UCI_LimitStrength", "Skill Seed value 7", LEVEL}},
       "2/1/566 bestmove b1c3 ponder g8f6\n2/1/186 bestmove g1f3 ponder g8f6\n2/1/186 bestmove b1a3 ponder "
       "g8f6\n2/1/186 bestmove g1h3 ponder g8f6\nBye\n"},
      {"no level",
       {{LIMIT, "UCI_LimitStrength value yes", "Skill Seed value 7", LEVEL}},
       "2/1/139 bestmove g1f3 ponder g8f6\n2/1/46 bestmove g1f3 ponder g8f6\n2/1/46 bestmove g1f3 ponder "
       "g8f6\n2/1/46 bestmove g1f3 ponder g8f6\nBye\n"},
      {"level 600, seed 7",
       {{LIMIT, "UCI_Elo value 600", "Skill Seed value 7", LEVEL},
        {LIMIT, "UCI_Elo value 100", "Skill Seed value 7", LEVEL},
        {LIMIT, "UCI_Elo value abc", "Skill Seed value 7", LEVEL},
        {LIMIT, "UCI_Elo value 600", "Skill  Seed value 7", "Skill Seed", "skill seed valuex 1", LEVEL}},
       "1/1/140 bestmove g1h3 ponder h7h6\n1/1/140 bestmove g1f3 ponder h7h6\n1/1/140 bestmove d2d4 ponder "
       "h7h6\n1/1/140 bestmove b1a3 ponder h7h6\nBye\n"},
      {"level 1900",
       {{LIMIT, "uci_elo value 99999", "Skill Seed value 7", LEVEL}},
       "2/1/434 bestmove g1f3 ponder g8f6\n2/1/96 bestmove g1f3 ponder g8f6\n2/1/96 bestmove b1c3 ponder "
       "g8f6\n2/1/96 bestmove b1c3 ponder g8f6\nBye\n"},
      {"level 1000",
       {{LIMIT, "UCI_Elo value 1000", "UCI_Elo", "UCI_Elo valuex 1900", "Skill Seed value 7", LEVEL}},
       "2/1/607 bestmove b1c3 ponder g8f6\n2/1/226 bestmove g1f3 ponder g8f6\n2/1/226 bestmove e2e4 ponder "
       "g8f6\n2/1/226 bestmove g1h3 ponder g8f6\nBye\n"},
      {"level 600, seed 0",
       {{LIMIT, "UCI_Elo value 600", "Skill Seed value 0", LEVEL},
        {LIMIT, "UCI_Elo value 600", "Skill Seed value abc", LEVEL}},
       "1/1/140 bestmove d2d4 ponder h7h6\n1/1/140 bestmove g1h3 ponder h7h6\n1/1/140 bestmove g1f3 ponder "
       "h7h6\n1/1/140 bestmove d2d4 ponder h7h6\nBye\n"},
      {"level 600, seed 2^32 - 1",
       {{LIMIT, "UCI_Elo value 600", "Skill Seed value -1", LEVEL}},
       "1/1/140 bestmove g1h3 ponder h7h6\n1/1/140 bestmove g1h3 ponder h7h6\n1/1/140 bestmove d2d4 ponder "
       "h7h6\n1/1/140 bestmove g1f3 ponder h7h6\nBye\n"},
      {"level 600, seed 2^31 - 1",
       {{LIMIT, "UCI_Elo value 600", "Skill Seed value 2147483647", LEVEL},
        {LIMIT, "UCI_Elo value 600", "Skill Seed value 4294967297", LEVEL}},
       "1/1/140 bestmove g1h3 ponder h7h6\n1/1/140 bestmove g1f3 ponder h7h6\n1/1/140 bestmove g1h3 ponder "
       "h7h6\n1/1/140 bestmove d2d4 ponder h7h6\nBye\n"},
  };
  // Each session runs in its own engine process; the case name tags a failing comparison.
  for (const auto& c : cases)
    for (const auto& items : c.sessions)
      EXPECT_EQ(answers(session(items, book.path), book.path), c.expected) << c.name;
}

}  // namespace

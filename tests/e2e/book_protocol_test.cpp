// The opening book through the pipe: "go" answered from it at once, the
// searches it leaves alone, and book files that cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "e2e/engine_process.h"
#include "e2e/small_book.h"
#include "test_util.h"

namespace {

// "go depth 30" from a book position: without the book it would not answer
// within the time limit. Six answers, both first moves among them, each with
// its book line, and the same again with the same seed.
TEST(BookProtocol, GoAnswersFromTheBookAtOnce) {
  SmallBook book;
  std::string input = "uci\nsetoption name OwnBook value true\nsetoption name Book File value " + book.path +
                      "\nsetoption name Book Seed value 7\n";
  for (int i = 0; i < 6; ++i) input += "position startpos\ngo depth 30\n";
  input += "isready\nquit\n";
  const EngineRun run = runEngineProcess(input, {}, 20);
  const std::string out = afterBanner(run.output);
  ASSERT_EQ(run.status, 0) << out;
  const std::string head = "info string book file " + book.path + ": 4 entries\n";
  const std::size_t at = out.find(head);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string e4 = "info string book move e2e4 weight 1 of 2\nbestmove e2e4 ponder e7e5\n";
  const std::string d4 = "info string book move d2d4 weight 1 of 2\nbestmove d2d4 \n";
  std::string answers = out.substr(at + head.size());
  int e4Count = 0, d4Count = 0;
  for (int i = 0; i < 6; ++i) {
    if (answers.rfind(e4, 0) == 0) {
      ++e4Count;
      answers.erase(0, e4.size());
    } else if (answers.rfind(d4, 0) == 0) {
      ++d4Count;
      answers.erase(0, d4.size());
    }
  }
  EXPECT_EQ(answers, "readyok\nBye\n") << out;
  EXPECT_GT(e4Count, 0) << out;
  EXPECT_GT(d4Count, 0) << out;
  EXPECT_EQ(runEngineProcess(input, {}, 20).output, run.output);
}

// Where the book must not answer, or cannot, the search does; every line
// is still answered.
TEST(BookProtocol, SearchesWhereTheBookDoesNotAnswer) {
  SmallBook book;
  const std::string on = "uci\nsetoption name ownBOOK value TRUE\nsetoption name BOOK file value " +
                         book.path + "  \nisready\n";  // trailing blanks are no part of the name
  const struct {
    const char* name;
    std::string input;
    std::string expected;  // '*' any text, '#' digits
  } cases[] = {
      {"not in the book", on + "position startpos moves g1f3\ngo depth 3\n", "*info depth 3 *\nbestmove *"},
      {"own book off", on + "setoption name OwnBook value false\nposition startpos\ngo depth 3\n",
       "*info depth 3 *\nbestmove *"},
      {"go infinite", on + "position startpos\ngo infinite\nstop\n", "*readyok\n*bestmove *"},
      {"go ponder off the book", on + "position startpos moves g1f3\ngo ponder wtime 1000 btime 1000\nstop\n",
       "*readyok\n*bestmove *"},
      {"go mate", on + "position startpos\ngo mate 1 depth 3\n", "*info depth 3 *\nbestmove *"},
      {"go searchmoves", on + "position startpos\ngo depth 3 searchmoves e2e4\n",
       "*info depth 3 *pv e2e4 *\nbestmove e2e4 *"},
      {"book file set to none",
       on + "setoption name Book File value <empty>\nposition startpos\ngo depth 3\n",
       "*readyok\ninfo depth 3 *\nbestmove *"},
      {"missing book file",
       "uci\nsetoption name OwnBook value true\nsetoption name Book File value /nonexistent/b.bin\nposition "
       "startpos\ngo depth 3\n",
       "*uciok\ninfo string book file /nonexistent/b.bin: cannot open: No such file or directory; going on "
       "without a book\ninfo depth 3 *\nbestmove *"},
      {"console lines are plain",
       "setoption name OwnBook value true\nsetoption name Book File value " + book.path +
           "\nsetoption name Book Seed value 1\nposition startpos moves d2d4\ngo depth 3\nposition startpos "
           "moves e2e4\ngo\n",
       "book file " + book.path +
           ": 4 entries\n  3 *\nbestmove *book move e7e5 weight 5 of 8\nbestmove e7e5 \n"},
  };
  for (const auto& c : cases) {
    const EngineRun run = runEngineProcess(c.input + "isready\nquit\n", {}, 30);
    const std::string out = afterBanner(run.output);
    EXPECT_TRUE(matchesPattern(out, c.expected + "readyok\nBye\n")) << c.name << "\n" << out;
    EXPECT_EQ(countOf(out, "book move"), std::string(c.name).rfind("console", 0) == 0 ? 1u : 0u) << c.name;
    EXPECT_EQ(run.status, 0) << c.name;
  }
}

// Pondering on a book position: a ponder hit, or a stop, is answered from
// the book at once, even on a clock that would allow a long search.
TEST(BookProtocol, PonderOnABookPositionAnswersFromTheBook) {
  SmallBook book;
  const std::string ponder = "uci\nsetoption name OwnBook value true\nsetoption name Book File value " +
                             book.path +
                             "\nsetoption name Book Seed value 1\nposition startpos moves e2e4\n" +
                             "go ponder wtime 400000 btime 400000\n";
  for (const char* word : {"ponderhit\n", "stop\n"}) {
    const EngineRun run =
        runEngineSession({{"", 0, ponder}, {"uciok", 300, word}, {"bestmove", 0, "quit\n"}}, {}, 30);
    const std::string out = afterBanner(run.output);
    EXPECT_TRUE(matchesPattern(out,
                               "*uciok\ninfo string book file *\ninfo string book move e7e5 weight 5 of "
                               "8\nbestmove e7e5 \nBye\n"))
        << word << out;
    EXPECT_EQ(run.status, 0) << word;
  }
}

}  // namespace

// The endgame tables against Fathom's command-line prober: for random
// placements of every table's material, the outcome Tarnic reads from the
// tables, and the move and score its search answers with.
#include "search/tablebase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/engine_process.h"
#include "search/search.h"
#include "test_util.h"

namespace {

constexpr const char* FATHOM = "/usr/games/fathom";

// A table's material: the pieces besides the kings, white's and black's.
struct Material {
  std::string white, black;
};

// The materials of the folder's win/draw/loss tables ("KQvKR" gives Q, R).
std::vector<Material> tableMaterials(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".rtbw") names.insert(entry.path().stem().string());
  std::vector<Material> out;
  for (const std::string& name : names) {
    const std::size_t v = name.find('v');
    out.push_back({name.substr(1, v - 1), name.substr(v + 2)});
  }
  return out;
}

// A random legal placement of the material with the given side to move
// (neither king attacked but by the side to move's opponent's last move,
// some legal move); with enPassant, the opponent has just made a double
// step beside a pawn of the side to move.
std::string randomPlacement(const Material& m, int side, bool enPassant, std::mt19937& rng) {
  Position& pos = testEngine().pos;
  for (;;) {
    std::array<char, 64> board{};
    const auto freeSquare = [&](bool pawn) {
      for (;;) {
        const int sq = static_cast<int>(rng() % 64);
        if (board[sq] == 0 && (!pawn || (sq >= 8 && sq < 56))) return sq;
      }
    };
    std::string white = m.white, black = m.black;
    std::string ep = "-";
    if (enPassant) {
      std::string& own = side == WHITE ? white : black;
      std::string& other = side == WHITE ? black : white;
      const int file = static_cast<int>(rng() % 8);
      const int otherFile = file == 0 ? 1 : file == 7 ? 6 : file + (rng() % 2 ? 1 : -1);
      const int rank = side == WHITE ? 4 : 3;  // the side to move's pawn on its fifth rank
      const int step = side == WHITE ? 8 : -8;
      board[rank * 8 + file] = side == WHITE ? 'P' : 'p';
      board[rank * 8 + otherFile] = side == WHITE ? 'p' : 'P';
      board[rank * 8 + otherFile + step] = '.';      // passed over: empty
      board[rank * 8 + otherFile + 2 * step] = '.';  // where it started: empty
      own.erase(own.find('P'), 1);
      other.erase(other.find('P'), 1);
      ep = squareName(bitSquare(rank * 8 + otherFile + step));
    }
    board[freeSquare(false)] = 'K';
    board[freeSquare(false)] = 'k';
    for (char c : white) board[freeSquare(c == 'P')] = c;
    for (char c : black) board[freeSquare(c == 'P')] = static_cast<char>(c - 'A' + 'a');
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
      int empty = 0;
      for (int file = 0; file < 8; ++file) {
        const char c = board[rank * 8 + file];
        if (c == 0 || c == '.') {
          ++empty;
          continue;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        empty = 0;
        fen += c;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      if (rank > 0) fen += '/';
    }
    fen += side == WHITE ? " w - " : " b - ";
    fen += ep + " 0 1";
    if (!setupFen(pos, fen.c_str())) continue;
    pos.searchPly = 0;
    if (kingInCheck(pos, pos.xside)) continue;
    bool hasMove = false;
    for (const Move mv : generatedMoves(pos, generateMoves)) {
      makeMove(pos, mv);
      hasMove = hasMove || !kingInCheck(pos, pos.xside);
      unmakeMove(pos, mv);
    }
    if (hasMove) return fen;
  }
}

// What the prober says of a position: its outcome and the moves of each.
struct OracleAnswer {
  std::string wdl;  // "Win", "CursedWin", "Draw", "BlessedLoss", "Loss"
  std::array<std::vector<std::string>, 3>
      moves;  // winning, drawing (cursed wins and blessed losses too), losing
};

std::string tagValue(const std::string& out, const std::string& tag) {
  const std::size_t at = out.find("[" + tag + " \"");
  if (at == std::string::npos) return "<none>";
  const std::size_t start = at + tag.size() + 3;
  return out.substr(start, out.find('"', start) - start);
}

OracleAnswer askFathom(const std::string& folder, const std::string& fen) {
  const std::string command = std::string(FATHOM) + " --path=" + folder + " \"" + fen + "\" 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    pclose(p);
  }
  OracleAnswer a;
  a.wdl = tagValue(out, "WDL");
  const char* tags[] = {"WinningMoves", "DrawingMoves", "LosingMoves"};
  for (int k = 0; k < 3; ++k) {
    std::istringstream words(tagValue(out, tags[k]));
    for (std::string w; std::getline(words, w, ',');) {
      while (!w.empty() && w[0] == ' ') w.erase(0, 1);
      if (!w.empty()) a.moves[k].push_back(w);
    }
  }
  return a;
}

// The legal move a SAN text names ("Qxh1", "Nbd7", "exd6", "e8=Q"), or 0.
Move sanToMove(Position& pos, std::string san) {
  while (!san.empty() && (san.back() == '+' || san.back() == '#')) san.pop_back();
  int promotion = 0;
  if (san.size() > 2 && san[san.size() - 2] == '=') {
    promotion = KNIGHT + static_cast<int>(std::string("NBRQ").find(san.back()));
    san.resize(san.size() - 2);
  }
  if (san.size() < 2) return 0;
  // A piece's letter, else a pawn's file.
  const std::size_t letter = std::string("NBRQK").find(san[0]);
  const int kind = letter == std::string::npos ? PAWN : KNIGHT + static_cast<int>(letter);
  const int target = squareFromName(san.substr(san.size() - 2).c_str());
  // What stands between the piece letter and the target: the origin's file or rank.
  const std::string hints = san.substr(kind == PAWN ? 0 : 1, san.size() - 2 - (kind == PAWN ? 0 : 1));
  Move found = 0;
  for (const Move m : generatedMoves(pos, generateMoves)) {
    const int from = moveOrigin(m);
    if (moveTarget(m) != target || kindOf(pos.board[from]) != kind || promotionKind(m) != promotion) continue;
    bool fits = true;
    for (char h : hints) {
      if (h >= 'a' && h <= 'h') fits = fits && fileOf(from) == h - 'a';
      if (h >= '1' && h <= '8') fits = fits && rankOf(from) == h - '1';
    }
    if (!fits) continue;
    makeMove(pos, m);
    const bool legal = !kingInCheck(pos, pos.xside);
    unmakeMove(pos, m);
    if (legal) found = found == 0 ? m : Move{0xFFFFFFFF};  // two fits: the text is ambiguous
  }
  return found == 0xFFFFFFFF ? 0 : found;
}

const char* wdlName(Wdl w) {
  switch (w) {
    case Wdl::Win: return "Win";
    case Wdl::CursedWin: return "CursedWin";
    case Wdl::Draw: return "Draw";
    case Wdl::BlessedLoss: return "BlessedLoss";
    case Wdl::Loss: return "Loss";
  }
  return "?";
}

// The answer to one search in the engine's output: the final progress
// line's score (as its words) and the move.
struct SearchAnswer {
  std::string score;  // "cp 32506", "mate 3", ...
  std::string best;
};

std::vector<SearchAnswer> searchAnswers(const std::string& out) {
  std::vector<SearchAnswer> answers;
  std::string score;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("info depth ", 0) == 0) {
      std::istringstream words(line.substr(line.find(" score ") + 7));
      std::string unit, value;
      words >> unit >> value;
      score = unit + " " + value;
    } else if (line.rfind("bestmove ", 0) == 0) {
      std::istringstream words(line.substr(9));
      SearchAnswer a{score, ""};
      words >> a.best;
      answers.push_back(a);
      score.clear();
    }
  }
  return answers;
}

// For every table, ten random placements of its material (five with white
// to move, five with black), en passant on in six of them where both sides
// have pawns: Tarnic's outcome from the tables is the prober's, its search
// plays a move that keeps that outcome, and its score says it (a table win
// or loss one ply from the root, a draw, or a mate the search has found).
TEST(Tablebase, AgreesWithFathom) {
  const std::string folder = tablebaseFolder();
  if (folder.empty() || !std::filesystem::exists(FATHOM) || !tablebasesBuiltIn()) {
    ASSERT_FALSE(onCi()) << "CI without the tables in " << TARNIC_SOURCE_DIR << "/../shared/syzygy, without "
                         << FATHOM << " or without Fathom in the build";
    GTEST_SKIP() << "needs the tables in ../shared/syzygy, " << FATHOM
                 << " and a build with Fathom (apt-get install fathom libfathom-dev)";
  }
  const std::vector<Material> materials = tableMaterials(folder);
  Tablebases tables;
  loadTablebases(tables, folder.c_str());
  ASSERT_EQ(tables.tableCount, static_cast<int>(materials.size()));

  std::mt19937 rng(20261211);
  std::vector<std::string> fens;
  for (const Material& m : materials) {
    const bool bothPawns = m.white.find('P') != std::string::npos && m.black.find('P') != std::string::npos;
    for (int i = 0; i < 10; ++i)
      fens.push_back(randomPlacement(m, i % 2 ? BLACK : WHITE, bothPawns && i >= 4, rng));
  }
  ASSERT_GE(fens.size(), 300u);

  // One engine for all the searches, given them as arguments: each runs to
  // its depth without reading input.
  std::vector<std::string> args = {"uci", "setoption name SyzygyPath value " + folder};
  for (const std::string& fen : fens) {
    args.push_back("position fen " + fen);
    args.push_back("go depth 5");
  }
  const EngineRun run = runEngineProcess("", args, 600);
  ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
  const std::vector<SearchAnswer> answers = searchAnswers(run.output);
  ASSERT_EQ(answers.size(), fens.size());

  const std::string tableWin = "cp " + std::to_string(TB_WIN_SCORE - 1);
  const std::string tableLoss = "cp " + std::to_string(-(TB_WIN_SCORE - 1));
  int failures = 0, wins = 0, draws = 0, losses = 0, enPassant = 0;
  for (std::size_t i = 0; i < fens.size() && failures < 10; ++i) {
    const std::string& fen = fens[i];
    const OracleAnswer oracle = askFathom(folder, fen);
    Position& pos = testEngine().pos;
    ASSERT_TRUE(setupFen(pos, fen.c_str()));
    pos.searchPly = 0;
    enPassant += pos.epSquare != EP_NONE;
    Wdl wdl;
    const bool probed = probeWdl(pos, wdl);
    // The prober's list of moves that keep the outcome the tables give.
    const int outcome = !probed ? -1 : wdl == Wdl::Win ? 0 : wdl == Wdl::Loss ? 2 : 1;
    std::set<Move> keeping;
    for (const std::string& san : oracle.moves[outcome < 0 ? 0 : outcome])
      keeping.insert(sanToMove(pos, san));
    const Move best = textToMove(pos, answers[i].best.c_str());
    const std::string& score = answers[i].score;
    const bool scoreSays = outcome == 0
                               ? score == tableWin || (score.rfind("mate ", 0) == 0 && score[5] != '-')
                           : outcome == 2 ? score == tableLoss || score.rfind("mate -", 0) == 0
                                          : score == "cp 0";
    wins += outcome == 0;
    draws += outcome == 1;
    losses += outcome == 2;
    if (probed && oracle.wdl == wdlName(wdl) && keeping.count(best) != 0 && best != 0 && scoreSays) continue;
    ++failures;
    ADD_FAILURE() << fen << ": fathom " << oracle.wdl << ", tables " << (probed ? wdlName(wdl) : "no answer")
                  << "; bestmove " << answers[i].best << " score " << score;
  }
  // The placements cover every outcome and en passant.
  EXPECT_GT(wins, 30);
  EXPECT_GT(draws, 30);
  EXPECT_GT(losses, 10);
  EXPECT_GE(enPassant, 6);
  loadTablebases(tables, "");
}

}  // namespace

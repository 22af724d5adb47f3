// Strength levels: what a level limits in a search, and its choice among
// the best root lines.
#pragma once

#include <cstdint>

struct RootLine;

// Strength levels on the UCI_Elo scale.
constexpr int SKILL_ELO_MIN = 600;
constexpr int SKILL_ELO_MAX = 1900;
constexpr int SKILL_ELO_DEFAULT = 1500;

// The limits a level puts on one search and on the choice of its answer.
struct SkillLimits {
  int depth;              // last iteration, plies
  std::int64_t nodes;     // node limit
  std::uint32_t thinkMs;  // longest think
  int lines;              // best root lines searched to choose among
  double spread;          // centipawns: a line this much worse is chosen 1/e as often as the best
  int worstLoss;          // centipawns: no line worse than the best by more is chosen
  bool keepsMates;        // a found mate is always played
};

// The level an interface has set, and the generator of its choices.
struct Skill {
  bool limitStrength = false;  // UCI_LimitStrength
  std::int32_t elo = SKILL_ELO_DEFAULT;
  std::uint64_t random = 0;  // generator state
};

// The limits of a level (clamped to SKILL_ELO_MIN..SKILL_ELO_MAX).
SkillLimits skillLimits(int elo);
void seedSkill(Skill& skill, std::uint64_t seed);
// The line the level plays among count root lines sorted best first: its
// index, drawn from the skill's generator.
int chooseSkillLine(Skill& skill, const RootLine* lines, int count);

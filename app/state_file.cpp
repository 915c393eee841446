/*
 * Builds the state text by appending line after line, whole numbers through std::to_string and
 * reals through AppendShortestReal.
 */
#include "app/state_file.h"

#include "app/real_text.h"

namespace veldrim::app {

std::string StateText(const Program& program) {
  const physics::World& world = program.world();
  std::string text = "turns " + std::to_string(program.turns()) + "\n";
  text += "current " + std::to_string(world.current) + "\n";
  text += "clicks " + std::to_string(world.clicks) + "\n";
  // Balls are counted from 1, so the bound is included.
  for (int i = 1; i <= physics::kBallCount; ++i) {
    const physics::Ball& ball = world.balls(i);
    text += "ball " + std::to_string(i);
    // Nothing labels these six, so their order is part of the format.
    for (float value : {ball.x, ball.y, ball.vx, ball.vy, ball.radius, ball.mass}) {
      text += ' ';
      AppendShortestReal(text, value);
    }
    text += " " + std::to_string(ball.colour) + "\n";
  }
  return text;
}

}  // namespace veldrim::app

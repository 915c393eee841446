// The turn's drawing against the plain figure-by-figure one: the same screen at every break check
// of every turn, over runs of the ball table and over faces thrown across every edge and corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "physics/contacts.h"
#include "physics/motion.h"
#include "physics/scene.h"
#include "render/face.h"
#include "tests/support/doubles.h"
#include "tests/support/reference_face.h"

namespace veldrim::render {
namespace {

using testing::ReferenceRedraw;
using testing::ReferenceTables;

// A break check that finds a request at every check and, there, either keeps the rectangle of the
// screen the turn draws in or holds it against the one kept at the same check.
class Watch {
 public:
  struct Box {
    int left, top, right, bottom;  // inclusive, on the screen
  };

  // The rectangles that hold the turn's two faces: the last one and the new one.
  void Around(const ReferenceTables& tables, const physics::World& world) {
    const auto i = static_cast<std::size_t>(world.current);
    boxes_[0] = Around(tables.x[i], tables.y[i], tables.r[i]);
    boxes_[1] = Around(world.curX, world.curY, world.curRadius);
  }
  void Keep(const machine::Screen& screen) {
    screen_ = &screen;
    keeping_ = true;
    kept_.clear();
  }
  void Compare(const machine::Screen& screen) {
    screen_ = &screen;
    keeping_ = false;
    at_ = 0;
  }
  // Every check kept was compared.
  std::size_t compared() const { return at_; }
  std::size_t kept() const { return kept_.size(); }
  const runtime::BreakCheck& check() const { return check_; }

 private:
  static void Look(void* self) { static_cast<Watch*>(self)->Look(); }
  static Box Around(float x, float y, float r) {
    const int reach = static_cast<int>(r) + 2;
    return {std::max(0, static_cast<int>(x) - reach), std::max(0, static_cast<int>(y) - reach),
            std::min(machine::kScreenWidth - 1, static_cast<int>(x) + reach),
            std::min(machine::kScreenHeight - 1, static_cast<int>(y) + reach)};
  }
  void Look() {
    std::vector<std::uint8_t> pixels;
    for (const Box& box : boxes_) {
      for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) pixels.push_back(screen_->Get(x, y));
      }
    }
    if (keeping_) {
      kept_.push_back(std::move(pixels));
    } else {
      ASSERT_LT(at_, kept_.size()) << "more checks than figure by figure";
      EXPECT_EQ(pixels, kept_[at_]) << "at check " << at_;
      ++at_;
    }
  }

  runtime::RequestWord pending_{1};
  runtime::BreakCheck check_{pending_, &Watch::Look, this};
  const machine::Screen* screen_ = nullptr;
  bool keeping_ = true;
  Box boxes_[2]{};
  std::vector<std::vector<std::uint8_t>> kept_;
  std::size_t at_ = 0;
};

// Both drawings side by side, turn by turn.
class SideBySide {
 public:
  SideBySide() : reference_(OpenScreen()), drawn_(OpenScreen()), tables_(new PrevTables) {
    CreatePrevTables(*tables_);
  }

  // One turn's drawing of world.current at world.curX, world.curY and world.curRadius.
  void Turn(const physics::World& world) {
    watch_.Around(referenceTables_, world);
    watch_.Keep(*reference_);
    ReferenceRedraw(*reference_, referenceTables_, world, watch_.check());
    watch_.Compare(*drawn_);
    RedrawBall(*drawn_, *tables_, world, watch_.check());
    ASSERT_EQ(watch_.compared(), watch_.kept()) << "fewer checks than figure by figure";
    ++turns_;
  }
  // The whole screens alike.
  void ExpectSameScreens() {
    reference_->CopyTo(*referencePicture_);
    drawn_->CopyTo(*drawnPicture_);
    ASSERT_TRUE(*referencePicture_ == *drawnPicture_) << "after turn " << turns_;
  }

 private:
  static std::unique_ptr<machine::Screen> OpenScreen() {
    auto screen = std::make_unique<machine::Screen>();
    screen->SetOpen(true);
    return screen;
  }

  std::unique_ptr<machine::Screen> reference_, drawn_;
  std::unique_ptr<PrevTables> tables_;
  ReferenceTables referenceTables_;
  Watch watch_;
  std::unique_ptr<machine::Picture> referencePicture_ = std::make_unique<machine::Picture>(),
                                    drawnPicture_ = std::make_unique<machine::Picture>();
  int turns_ = 0;
};

TEST(FaceEquivalence, RunsOfTheBallTableFromSeveralClocks) {
  const physics::TimeOfDayFields clocks[] = {
      {0, 0, 0, 0}, {7, 30, 15, 50}, {12, 34, 56, 78}, {23, 59, 59, 99}};
  for (const auto& clock : clocks) {
    SCOPED_TRACE(clock.hour);
    auto world = std::make_unique<physics::World>();
    physics::CreateBallTable(*world);
    world->random.SeedRandom(physics::ClockSeconds(clock));
    physics::BuildScene(*world, testing::NoBreak());
    testing::CountingSpeaker speaker;
    SideBySide both;
    for (int turn = 1; turn <= 3000; ++turn) {
      world->current = static_cast<std::int16_t>(world->current % physics::kBallCount + 1);
      physics::MoveBall(world->balls, world->current, testing::NoBreak());
      world->curX = world->balls(world->current).x;
      world->curY = world->balls(world->current).y;
      world->curRadius = world->balls(world->current).radius;
      physics::CheckContacts(*world, speaker, testing::NoBreak());
      ASSERT_NO_FATAL_FAILURE(both.Turn(*world));
      if (turn % 10 == 0) {
        ASSERT_NO_FATAL_FAILURE(both.ExpectSameScreens());
      }
    }
    EXPECT_GT(speaker.requests, 0) << "the balls met";
  }
}

TEST(FaceEquivalence, FacesAcrossEveryEdgeAndCorner) {
  // Ten balls of the table's sizes, and of sizes whose derived radii round on a tie, put anywhere
  // from well off the screen to well on it, with centres on halves as often as not.
  const float radii[] = {5, 7.5f, 9, 12, 15, 18.75f, 20, 22.5f, 24, 25};
  std::mt19937 random(20261222);
  auto world = std::make_unique<physics::World>();
  for (std::int16_t i = 1; i <= physics::kBallCount; ++i) {
    world->balls(i).radius = radii[i - 1];
    world->balls(i).colour = static_cast<std::int16_t>(i);
  }
  const auto place = [&](float low, float high) {
    std::uniform_real_distribution<float> within(low, high);
    const float value = within(random);
    return random() % 2 ? std::round(value * 2) / 2 : value;
  };
  SideBySide both;
  for (int turn = 1; turn <= 5000; ++turn) {
    world->current = static_cast<std::int16_t>(world->current % physics::kBallCount + 1);
    const float r = world->balls(world->current).radius;
    // Near an edge or a corner most of the time.
    const bool nearX = random() % 4 != 0, nearY = random() % 4 != 0;
    const float farX = random() % 2 ? -r - 3 : machine::kScreenWidth - r - 3;
    const float farY = random() % 2 ? -r - 3 : machine::kScreenHeight - r - 3;
    world->curX = nearX ? place(farX, farX + 2 * r + 6) : place(0, machine::kScreenWidth);
    world->curY = nearY ? place(farY, farY + 2 * r + 6) : place(0, machine::kScreenHeight);
    world->curRadius = r;
    ASSERT_NO_FATAL_FAILURE(both.Turn(*world));
    if (turn % 50 == 0) {
      ASSERT_NO_FATAL_FAILURE(both.ExpectSameScreens());
    }
  }
  ASSERT_NO_FATAL_FAILURE(both.ExpectSameScreens());
}

}  // namespace
}  // namespace veldrim::render

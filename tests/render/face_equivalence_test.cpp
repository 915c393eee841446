// The turn's drawing against the plain figure-by-figure one: the same screen at every break check
// of every turn, over runs of the ball table and over faces thrown across every edge and corner.
// The deferred drawing against it too, at checks picked at random.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "physics/contacts.h"
#include "physics/motion.h"
#include "physics/scene.h"
#include "render/deferred_faces.h"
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

// A picture of the whole screen, off the stack.
std::unique_ptr<machine::Picture> PictureOf(const machine::Screen& screen) {
  auto picture = std::make_unique<machine::Picture>();
  screen.CopyTo(*picture);
  return picture;
}

// The deferred drawing beside the plain one. The screen is looked at (the owed faces caught up
// and the whole screen compared) at checks picked at random, from the next check to some thirty
// turns on, so that a look finds anything from part of a figure to many whole turns owed; or, when
// given, after each of `gaps` checks in turn.
class DeferredSideBySide {
 public:
  explicit DeferredSideBySide(unsigned seed, std::vector<std::int64_t> gaps = {})
      : reference_(OpenScreen()),
        drawn_(OpenScreen()),
        tables_(new PrevTables),
        random_(seed),
        gaps_(std::move(gaps)) {
    CreatePrevTables(*tables_);
    deferred_.Enable();
    PickNextLook();
  }

  void Turn(const physics::World& world) {
    const std::int64_t turnStart = checks_;
    looking_ = false;
    ReferenceRedraw(*reference_, referenceTables_, world, check_);
    const std::int64_t referenceChecks = checks_ - turnStart;
    checks_ = turnStart;
    looking_ = true;
    at_ = 0;
    deferred_.RedrawBall(*drawn_, *tables_, world, check_);
    ASSERT_EQ(checks_ - turnStart, referenceChecks) << "the checks of a turn";
    ASSERT_EQ(at_, kept_.size()) << "every look compared";
    kept_.clear();
    lookAt_.clear();
    ++turns_;
  }
  std::int64_t looks() const { return looks_; }

 private:
  static std::unique_ptr<machine::Screen> OpenScreen() {
    auto screen = std::make_unique<machine::Screen>();
    screen->SetOpen(true);
    return screen;
  }
  static void Look(void* self) { static_cast<DeferredSideBySide*>(self)->Look(); }
  void Look() {
    const std::int64_t check = checks_++;
    if (!looking_) {
      if (check != nextLook_) return;
      kept_.push_back(PictureOf(*reference_));
      lookAt_.push_back(check);
      PickNextLook();
      return;
    }
    if (at_ == kept_.size() || lookAt_[at_] != check) return;
    deferred_.CatchUp(*drawn_, tables_->faces);
    EXPECT_TRUE(*PictureOf(*drawn_) == *kept_[at_])
        << "at check " << check << " of turn " << turns_ + 1;
    ++at_;
    ++looks_;
  }
  void PickNextLook() {
    if (!gaps_.empty()) {
      nextLook_ = checks_ + gaps_[static_cast<std::size_t>(looks_) % gaps_.size()];
      return;
    }
    // As often a look soon as one after more than ten turns.
    const std::int64_t gap = random_() % 2 ? 1 + random_() % 20 : 150 + random_() % 300;
    nextLook_ = checks_ + gap;
  }

  std::unique_ptr<machine::Screen> reference_, drawn_;
  std::unique_ptr<PrevTables> tables_;
  ReferenceTables referenceTables_;
  DeferredFaces deferred_;
  std::mt19937 random_;
  std::vector<std::int64_t> gaps_;
  runtime::RequestWord pending_{1};
  runtime::BreakCheck check_{pending_, &DeferredSideBySide::Look, this};
  std::int64_t checks_ = 0, nextLook_ = 0, looks_ = 0;
  bool looking_ = false;
  std::vector<std::unique_ptr<machine::Picture>> kept_;
  std::vector<std::int64_t> lookAt_;
  std::size_t at_ = 0;
  int turns_ = 0;
};

using TurnDrawing = std::function<void(const physics::World& world, int turn)>;

// Turns of the ball table's own run from a clock, the balls meeting as they do.
void RunBallTable(const machine::TimeOfDay& clock, int turns, const TurnDrawing& draw) {
  auto world = std::make_unique<physics::World>();
  physics::CreateBallTable(*world);
  world->random.SeedRandom(physics::ClockSeconds(clock));
  physics::BuildScene(*world, testing::NoBreak());
  testing::CountingSpeaker speaker;
  for (int turn = 1; turn <= turns; ++turn) {
    world->current = static_cast<std::int16_t>(world->current % physics::kBallCount + 1);
    physics::MoveBall(world->balls, world->current, testing::NoBreak());
    world->curX = world->balls(world->current).x;
    world->curY = world->balls(world->current).y;
    world->curRadius = world->balls(world->current).radius;
    physics::CheckContacts(*world, speaker, testing::NoBreak());
    draw(*world, turn);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(speaker.requests, 0) << "the balls met";
}

// Ten balls of the given sizes put anywhere from well off the screen to well on it, near an edge
// or a corner most of the time, with centres on halves as often as not.
void RunAcrossEdges(const float (&radii)[physics::kBallCount], int turns, unsigned seed,
                    const TurnDrawing& draw) {
  std::mt19937 random(seed);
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
  for (int turn = 1; turn <= turns; ++turn) {
    world->current = static_cast<std::int16_t>(world->current % physics::kBallCount + 1);
    const float r = world->balls(world->current).radius;
    const bool nearX = random() % 4 != 0, nearY = random() % 4 != 0;
    const float farX = random() % 2 ? -r - 3 : machine::kScreenWidth - r - 3;
    const float farY = random() % 2 ? -r - 3 : machine::kScreenHeight - r - 3;
    world->curX = nearX ? place(farX, farX + 2 * r + 6) : place(0, machine::kScreenWidth);
    world->curY = nearY ? place(farY, farY + 2 * r + 6) : place(0, machine::kScreenHeight);
    world->curRadius = r;
    draw(*world, turn);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

const machine::TimeOfDay kClocks[] = {
    {0, 0, 0, 0}, {7, 30, 15, 50}, {12, 34, 56, 78}, {23, 59, 59, 99}};
// The table's sizes, and sizes whose derived radii round on a tie.
const float kEdgeRadii[] = {5, 7.5f, 9, 12, 15, 18.75f, 20, 22.5f, 24, 25};

TEST(FaceEquivalence, RunsOfTheBallTableFromSeveralClocks) {
  for (const auto& clock : kClocks) {
    SCOPED_TRACE(clock.hour);
    SideBySide both;
    RunBallTable(clock, 3000, [&](const physics::World& world, int turn) {
      ASSERT_NO_FATAL_FAILURE(both.Turn(world));
      if (turn % 10 == 0) {
        ASSERT_NO_FATAL_FAILURE(both.ExpectSameScreens());
      }
    });
  }
}

TEST(FaceEquivalence, FacesAcrossEveryEdgeAndCorner) {
  SideBySide both;
  RunAcrossEdges(kEdgeRadii, 5000, 20261222, [&](const physics::World& world, int turn) {
    ASSERT_NO_FATAL_FAILURE(both.Turn(world));
    if (turn % 50 == 0) {
      ASSERT_NO_FATAL_FAILURE(both.ExpectSameScreens());
    }
  });
  ASSERT_NO_FATAL_FAILURE(both.ExpectSameScreens());
}

TEST(DeferredFaces, RunsOfTheBallTableLookedAtAnyCheck) {
  for (const auto& clock : kClocks) {
    SCOPED_TRACE(clock.hour);
    DeferredSideBySide both(clock.second);
    RunBallTable(clock, 3000, [&](const physics::World& world, int) {
      ASSERT_NO_FATAL_FAILURE(both.Turn(world));
    });
    EXPECT_GT(both.looks(), 200);
  }
}

TEST(DeferredFaces, FacesAcrossEveryEdgeAndFacesDrawnAtOnceAmongThem) {
  // For the first half, one ball too large to wait: its face is drawn at once, on a caught-up
  // screen, every tenth turn. Now and then a face too far off to wait.
  DeferredSideBySide both(7);
  std::mt19937 random(11);
  RunAcrossEdges(kEdgeRadii, 6000, 20261223, [&](const physics::World& world, int turn) {
    physics::World drawn = world;
    if (turn <= 3000 && world.current == 5) drawn.curRadius = 60;
    if (random() % 150 == 0) drawn.curX = 3e6f;
    ASSERT_NO_FATAL_FAILURE(both.Turn(drawn));
  });
  EXPECT_GT(both.looks(), 300);
}

TEST(DeferredFaces, CatchUpsOfAsManyTurnsAsItDrawsAndOfMore) {
  // A look after k whole turns owes k turns, or k + 1 when it falls within a turn; the turn's 15
  // checks put each look at another of them. Up to kMostTurnsDrawn turns are drawn, beyond that the
  // screen is cleared and the last ten drawn.
  constexpr std::int64_t kChecksPerTurn = 15;
  constexpr std::int64_t kMost = DeferredFaces::kMostTurnsDrawn;
  std::vector<std::int64_t> gaps;
  for (const std::int64_t turns :
       {std::int64_t{1}, std::int64_t{11}, kMost - 1, kMost, kMost + 1, 2 * kMost}) {
    gaps.push_back(turns * kChecksPerTurn);
    gaps.push_back(turns * kChecksPerTurn + 7);
  }
  DeferredSideBySide both(0, gaps);
  RunBallTable({0, 0, 0, 0}, 12000, [&](const physics::World& world, int) {
    ASSERT_NO_FATAL_FAILURE(both.Turn(world));
  });
  EXPECT_GE(both.looks(), 2 * static_cast<std::int64_t>(gaps.size()));
}

}  // namespace
}  // namespace veldrim::render

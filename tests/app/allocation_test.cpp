// Nothing is allocated once the program has started: every table is made at start-up.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/run_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace veldrim::app {
namespace {

TEST(Allocation, NoneAfterStartUpOver100000Turns) {
  testing::HeadlessRun run{.keys = "100000:space"};
  run.afterScene = [](physics::World&) { counting = true; };
  run.Execute();
  counting = false;
  EXPECT_EQ(run.program->turns(), 100000);
  EXPECT_GT(run.program->world().clicks, 0u);  // the collisions' path was taken too
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace veldrim::app

// The poisoned-lock rule: a command that throws while holding the lock refuses every later one.
#include "varek/host/db_state.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

namespace varek::host {
namespace {

sqlite3* open_memory() {
  sqlite3* connection = nullptr;
  EXPECT_EQ(sqlite3_open(":memory:", &connection), SQLITE_OK);
  return connection;
}

TEST(DbState, PoisonedAfterExceptionWhileLocked) {
  DbState db(open_memory());
  {
    auto first = db.lock();
    ASSERT_TRUE(first.has_value());
  }
  EXPECT_TRUE(db.lock().has_value()) << "a normal release keeps the lock usable";
  try {
    auto guard = db.lock();
    throw std::runtime_error("failed inside");
  } catch (const std::runtime_error&) {
  }
  auto after = db.lock();
  ASSERT_FALSE(after.has_value());
  EXPECT_EQ(after.error_text(), kPoisonedLock);
}

}  // namespace
}  // namespace varek::host

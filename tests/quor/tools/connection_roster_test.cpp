// The server's choice of which connection gives way and which time limit
// passes first, on a roster driven by hand (descriptors are plain numbers).
#include "quor/tools/server/connection_roster.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

ConnectionLimits limits(int total, int perAddress) {
  ConnectionLimits chosen;
  chosen.maxConnections = total;
  chosen.maxPerAddress = perAddress;
  chosen.idleMs = 1000;
  chosen.messageMs = 3000;
  return chosen;
}

using Room = std::optional<std::vector<int>>;

TEST(ConnectionRoster, WhenFullTheConnectionIdleLongestGivesWay) {
  ConnectionRoster roster(limits(3, 10));
  roster.add(1, "10.0.0.1", 0);
  roster.add(2, "10.0.0.2", 10);
  roster.add(3, "10.0.0.3", 20);
  EXPECT_EQ(roster.makeRoom("10.0.0.9"), Room(std::vector<int>{1}));
  roster.touch(1, 30);  // 1 spoke: 2 is now idle longest
  EXPECT_EQ(roster.makeRoom("10.0.0.9"), Room(std::vector<int>{2}));
  roster.remove(2);
  EXPECT_EQ(roster.makeRoom("10.0.0.9"), Room(std::vector<int>{})) << "room without anyone giving way";
}

TEST(ConnectionRoster, AConnectionBeingWorkedOnNeverGivesWay) {
  ConnectionRoster roster(limits(2, 10));
  roster.add(1, "10.0.0.1", 0);
  roster.add(2, "10.0.0.2", 10);
  roster.startMessage(1, 5);
  roster.startWork(1);
  EXPECT_EQ(roster.makeRoom("10.0.0.9"), Room(std::vector<int>{2}));
  roster.startWork(2);
  EXPECT_EQ(roster.makeRoom("10.0.0.9"), std::nullopt) << "every one busy: the newcomer is refused";
  EXPECT_TRUE(roster.expired(1'000'000).empty()) << "no time limit runs while a worker answers";
  EXPECT_EQ(roster.nextDeadline(), std::nullopt);
  roster.endWork(1, 100);  // its response starts to leave
  EXPECT_EQ(roster.makeRoom("10.0.0.9"), Room(std::vector<int>{1}));
}

TEST(ConnectionRoster, AnAddressAtItsLimitGivesUpItsOwnOldestIdleFirst) {
  ConnectionRoster roster(limits(3, 2));
  roster.add(1, "10.0.0.1", 0);
  roster.add(2, "10.0.0.2", 10);
  roster.add(3, "10.0.0.2", 20);
  // The address's oldest goes, which also makes room in the whole server.
  EXPECT_EQ(roster.makeRoom("10.0.0.2"), Room(std::vector<int>{2}));
  roster.startWork(2);
  roster.startWork(3);
  EXPECT_EQ(roster.makeRoom("10.0.0.2"), std::nullopt) << "both of its connections busy";
  EXPECT_EQ(roster.makeRoom("10.0.0.3"), Room(std::vector<int>{1})) << "another address still gets in";
}

TEST(ConnectionRoster, AFullAddressInAFullServerFreesTwoPlacesOnlyWhenNeeded) {
  ConnectionRoster roster(limits(3, 1));
  roster.add(1, "10.0.0.1", 0);
  roster.add(2, "10.0.0.2", 10);
  roster.add(3, "10.0.0.3", 20);
  // 3 gives way for its own address, and that is room enough.
  EXPECT_EQ(roster.makeRoom("10.0.0.3"), Room(std::vector<int>{3}));
  ConnectionRoster over(limits(2, 1));
  over.add(1, "10.0.0.1", 0);
  over.add(2, "10.0.0.2", 10);
  over.add(3, "10.0.0.3", 20);  // above the total, as after a lowered limit
  EXPECT_EQ(over.makeRoom("10.0.0.3"), Room(std::vector<int>({3, 1})));
}

TEST(ConnectionRoster, IdleAndMessageLimitsPassInTheirOrder) {
  ConnectionRoster roster(limits(10, 10));
  roster.add(1, "10.0.0.1", 0);
  roster.add(2, "10.0.0.2", 500);
  EXPECT_EQ(roster.nextDeadline(), 1000);
  EXPECT_EQ(roster.expired(999), std::vector<int>{});
  EXPECT_EQ(roster.expired(1000), std::vector<int>{1});
  // A trickling request: never idle, but whole within the message limit.
  roster.startMessage(1, 900);
  for (int64_t now = 900; now <= 3900; now += 300) {
    roster.touch(1, now);
    roster.touch(2, now);
  }
  EXPECT_EQ(roster.nextDeadline(), 3900);
  EXPECT_EQ(roster.expired(3900), std::vector<int>{1});
  roster.endMessage(1, 3900);
  EXPECT_EQ(roster.nextDeadline(), 4900);
}

}  // namespace

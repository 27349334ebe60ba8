#pragma once

// How long a PostgreSQL server may stay silent before the program gives up
// on it. Plain numbers, so the settings table can default to them without
// the database layer.
//
// A pulled cable or a dead switch sends no reset: without these the statement
// in flight would wait for the system's TCP retries (a quarter of an hour).
// With them a silent server is found within about a dozen seconds:
//   - idle session: keep-alive probes after kKeepAliveIdleSec, then every
//     kKeepAliveIntervalSec, given up after kKeepAliveCount unanswered;
//   - statement in flight: data unacknowledged for kUserTimeoutSec.
// A server that is only busy (a long query) answers the probes and keeps its
// session.

namespace sv::db {

inline constexpr int kConnectTimeoutSec = 5;
inline constexpr int kKeepAliveIdleSec = 5;
inline constexpr int kKeepAliveIntervalSec = 2;
inline constexpr int kKeepAliveCount = 3;
inline constexpr int kUserTimeoutSec = 10;
// A server machine that hangs but whose network still answers keeps every
// keep-alive happy and never returns a statement: the feed's calls give up
// after this many seconds and count as a lost connection.
inline constexpr int kCallDeadlineSec = 15;

} // namespace sv::db

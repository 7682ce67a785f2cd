#pragma once

// The words of the wire between the client library and the local server (request channel
// and IM), in one place for both sides. Format: devserver/README.md.
namespace wire {

// Request envelope and its reply.
inline constexpr char kId[] = "id";
inline constexpr char kCmd[] = "cmd";
inline constexpr char kData[] = "data";
inline constexpr char kProject[] = "project";
inline constexpr char kEnv[] = "env";
inline constexpr char kCookie[] = "cookie";
inline constexpr char kUa[] = "ua";
inline constexpr char kUid[] = "uid";
inline constexpr char kBody[] = "body";

// IM messages: {"type": ..., fields}.
inline constexpr char kType[] = "type";
inline constexpr char kState[] = "state";
inline constexpr char kLogin[] = "login";
inline constexpr char kLogout[] = "logout";
inline constexpr char kHeartbeat[] = "heartbeat";
inline constexpr char kBackground[] = "background";
inline constexpr char kForeground[] = "foreground";
inline constexpr char kMessage[] = "message";
inline constexpr char kOtherLogin[] = "otherLogin";

} // namespace wire

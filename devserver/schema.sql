-- The local server's records, one database (devserver/lib/Store.h). Times are seconds
-- since the epoch, money is text with two decimals ("120.00"), lists are comma-joined.

CREATE TABLE IF NOT EXISTS meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- The next number of each id series (uids, order ids, pay ids, entry codes …).
CREATE TABLE IF NOT EXISTS counters (
    name TEXT PRIMARY KEY,
    next INTEGER NOT NULL
);

-- A state's name, one table for all: kind "court" (court order states), "transfer"
-- (transfer states of a court order).
CREATE TABLE IF NOT EXISTS state_names (
    kind TEXT NOT NULL,
    state INTEGER NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY (kind, state)
);

CREATE TABLE IF NOT EXISTS users (
    uid INTEGER PRIMARY KEY,
    phone TEXT UNIQUE,
    info TEXT NOT NULL DEFAULT '{}' -- profile fields over the fixture's defaults (JSON)
);

CREATE TABLE IF NOT EXISTS sessions (
    session_id TEXT PRIMARY KEY,
    uid INTEGER NOT NULL,
    ctime INTEGER NOT NULL
);

-- Each venue described once (fixtures/venues.json); "{httpBase}" is the running server's.
CREATE TABLE IF NOT EXISTS venues (
    gym_id TEXT PRIMARY KEY,
    gym_name TEXT NOT NULL,
    record TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS sports (
    ball_id TEXT PRIMARY KEY,
    ball_name TEXT NOT NULL
);

-- One court of one booking. "state" as stored: 1 unpaid, 3 paid, 5 cancelled, 6 refunded;
-- under way, finished and lapsed follow the clock.
CREATE TABLE IF NOT EXISTS court_orders (
    order_id TEXT PRIMARY KEY,
    uid INTEGER NOT NULL,
    order_no TEXT NOT NULL,
    gym_id TEXT NOT NULL,
    ball_id TEXT NOT NULL,
    place_name TEXT NOT NULL,
    parts TEXT NOT NULL,
    slot_count INTEGER NOT NULL,
    codes TEXT NOT NULL DEFAULT '',
    start_time INTEGER NOT NULL,
    end_time INTEGER NOT NULL,
    ctime INTEGER NOT NULL,
    pay_end_time INTEGER NOT NULL,
    pay_time INTEGER NOT NULL DEFAULT 0,
    pay_amount TEXT NOT NULL,
    pay_type INTEGER NOT NULL DEFAULT 0,
    state INTEGER NOT NULL,
    order_type INTEGER NOT NULL DEFAULT 1,
    pay_id TEXT NOT NULL DEFAULT '',
    is_make INTEGER NOT NULL DEFAULT 1,
    make_open INTEGER NOT NULL DEFAULT 0,
    make_state INTEGER NOT NULL DEFAULT 0,
    make_amount TEXT NOT NULL DEFAULT '',
    is_team INTEGER NOT NULL DEFAULT 1,
    team_id TEXT NOT NULL DEFAULT '',
    is_evaluate INTEGER NOT NULL DEFAULT 0,
    seen INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS court_orders_by_user ON court_orders (uid, ctime);

-- One-row court parts taken: by an order while it is live, or (order_id NULL) elsewhere.
CREATE TABLE IF NOT EXISTS held_parts (
    part_id TEXT PRIMARY KEY,
    order_id TEXT
);

-- A payment handed to a provider or settled here; "orders" the court order ids or the one
-- team order id it pays.
CREATE TABLE IF NOT EXISTS payments (
    pay_id TEXT PRIMARY KEY,
    uid INTEGER NOT NULL,
    kind TEXT NOT NULL, -- "court" or "team"
    pay_type INTEGER NOT NULL,
    orders TEXT NOT NULL,
    amount TEXT NOT NULL,
    sign TEXT NOT NULL,
    prepay_id TEXT NOT NULL DEFAULT '',
    pay_info TEXT NOT NULL, -- what the client was given (JSON)
    settled INTEGER NOT NULL DEFAULT 0,
    ctime INTEGER NOT NULL
);

-- Files received by the upload server (under its folder), by their stored name.
CREATE TABLE IF NOT EXISTS uploads (
    name TEXT PRIMARY KEY,
    uid INTEGER NOT NULL,
    guid TEXT NOT NULL,
    size INTEGER NOT NULL,
    ctime INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS complaints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL,
    kind TEXT NOT NULL, -- "court" (ref: order id) or "team" (ref: team id)
    ref_id TEXT NOT NULL,
    described TEXT NOT NULL,
    pictures TEXT NOT NULL DEFAULT '',
    ctime INTEGER NOT NULL
);

-- A pick-up team: "record" holds what vm.team.detail shows but its members, "number" (the
-- members' places) and "status" (1, or as seeded; 2 cancelled for good; the clock decides
-- full, closed and ended). "kind": "listed" (the teams tab's), "built" (opened here),
-- "managed" (led by the fixture user, not listed), "order" (for a seeded team order).
-- A weekly team keeps "weekday", "from" and "to" instead of its times.
CREATE TABLE IF NOT EXISTS teams (
    team_id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    create_uid INTEGER NOT NULL DEFAULT 0,
    status INTEGER NOT NULL DEFAULT 1,
    record TEXT NOT NULL
);

-- One member's places in a team; a sign-up names its team order ("tm_id").
CREATE TABLE IF NOT EXISTS team_members (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    team_id TEXT NOT NULL,
    uid INTEGER NOT NULL,
    number_boy INTEGER NOT NULL,
    number_girl INTEGER NOT NULL,
    is_leader INTEGER NOT NULL DEFAULT 0,
    is_contact INTEGER NOT NULL DEFAULT 0,
    tm_id TEXT NOT NULL DEFAULT '',
    info TEXT NOT NULL DEFAULT '{}' -- nickname, head_url, phone, level, gender (JSON)
);
CREATE INDEX IF NOT EXISTS team_members_by_team ON team_members (team_id, id);

-- A team order: the places it pays for and how far it got. "state" 5 refunded or 7
-- cancelled by the leader's cancel of the team, else 0; unpaid, not started, under way and
-- to be rated follow payment and the clock.
CREATE TABLE IF NOT EXISTS team_orders (
    tm_id TEXT PRIMARY KEY,
    uid INTEGER NOT NULL,
    team_id TEXT NOT NULL,
    pay_amount TEXT NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0,
    pay_id TEXT NOT NULL DEFAULT '',
    apply_time INTEGER NOT NULL,
    cancelled INTEGER NOT NULL DEFAULT 0,
    refunded INTEGER NOT NULL DEFAULT 0,
    refund_amount TEXT NOT NULL DEFAULT '',
    leader INTEGER NOT NULL DEFAULT 0,
    number_boy INTEGER NOT NULL DEFAULT 0,
    number_girl INTEGER NOT NULL DEFAULT 0,
    state INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS team_orders_by_user ON team_orders (uid, apply_time);

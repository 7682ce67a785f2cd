/*
 * Builds a venue's court grid from fixture settings and checks a choice of slots against the same
 * grid. Both paths go through courtSlots, which works out each court's column afresh from the day,
 * the clock and the parts already held, so what is shown and what is accepted follow one set of
 * rules. A part id names one court for one hour, and a slot covers one or more parts. The listing
 * hands out these ids; checkCourtChoice parses them back, groups them into whole slots and prices
 * them from the grid, storing nothing.
 */
#include "devserver/lib/DevServer.h"
#include "devserver/lib/Handlers.h"
#include "devserver/lib/handlers/CourtChoice.h"
#include "devserver/lib/handlers/CourtRecords.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <map>
#include <optional>

// vm.placePart.* and vm.place.verifyOrder: a venue's court grid for one sport and day, and
// the check of a choice of slots before the order is made.
namespace devserver {

namespace {

// Today and the six days after it.
constexpr int kBookableDays = 7;
constexpr int kCodeSlotUnavailable = 1002;
constexpr int kCodeOverLimit = 1003;
// Serves both as the handler's name and as the key of the fixture holding the grids and the place
// limit.
const QString kGridMethod = QStringLiteral("vm.placePart.getPlacePartList");
const QString kVerifyMethod = QStringLiteral("vm.place.verifyOrder");

QDate today()
{
    return serverToday();
}

// The grid settings of one venue and sport (fixture "grids").
struct Grid {
    QString gymId, ballId;
    int courts = 0, open = 8, close = 22, eveningFrom = 18;
    QString price, eveningPrice;
    QList<int> twoRowCourts;
    QJsonArray teams;

    // Reads one fixture entry. The default hours are repeated in the toInt calls because a missing
    // key would otherwise overwrite the field defaults with 0. Missing courts do become 0, which
    // gives a grid without columns.
    static Grid from(const QJsonObject &o)
    {
        Grid g;
        g.gymId = o.value("gym_id").toString();
        g.ballId = o.value("ball_id").toString();
        g.courts = o.value("courts").toInt();
        g.open = o.value("open").toInt(8);
        g.close = o.value("close").toInt(22);
        g.eveningFrom = o.value("evening_from").toInt(18);
        g.price = o.value("price").toString();
        g.eveningPrice = o.value("evening_price").toString();
        for (const QJsonValue &c : o.value("two_row_courts").toArray())
            g.twoRowCourts << c.toInt();
        g.teams = o.value("teams").toArray();
        return g;
    }
};

// One slot of a court column: its first hour, its rows and what is on it.
struct Slot {
    int court = 0, hour = 0, rows = 1;
    // 1 is not for sale, 2 is free, 3 is a transfer and 4 is a team's slot; checkCourtChoice
    // accepts only 2 and 3.
    int state = 2;
    QString price;
    QString teamId, teamInfo;
};

// Both ids are compared as text, so "02" does not find a grid whose ball_id is "2".
std::optional<Grid> findGrid(DevServer &server, const QString &gymId, const QString &ballId)
{
    const QJsonObject data = server.fixture(kGridMethod).toObject();
    for (const QJsonValue &g : data.value("grids").toArray()) {
        const QJsonObject o = g.toObject();
        if (o.value("gym_id").toString() == gymId && o.value("ball_id").toString() == ballId)
            return Grid::from(o);
    }
    return std::nullopt;
}

// The most slots one choice may hold. A missing value reads as 0, which makes checkCourtChoice
// refuse every choice.
int placeLimit(DevServer &server)
{
    return server.fixture(kGridMethod).toObject().value("place_limit").toInt();
}

QString partId(const Grid &g, const QDate &day, int court, int hour)
{
    return courtPartId(g.gymId, g.ballId, day, court, hour);
}

struct ParsedPart {
    QString gymId, ballId;
    QDate day;
    int court = 0, hour = 0;
};

// Splits a part id into venue, sport, day, court and hour. The last four fields always take 12
// digits, so the venue id is whatever stands before them, 1 to 9 digits. Only the form and the
// calendar day are checked here; callers must check that the court and hour exist.
std::optional<ParsedPart> parsePart(const QString &id)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{1,9})([0-9]{2})([0-9]{6})([0-9]{2})([0-9]{2})$"));
    const auto m = re.match(id);
    if (!m.hasMatch())
        return std::nullopt;
    ParsedPart p;
    p.gymId = m.captured(1);
    // Drops the leading zero, "02" to "2", to match the form findGrid compares with.
    p.ballId = QString::number(m.captured(2).toInt());
    p.day = QDate::fromString(QStringLiteral("20") + m.captured(3), QStringLiteral("yyyyMMdd"));
    p.court = m.captured(4).toInt();
    p.hour = m.captured(5).toInt();
    if (!p.day.isValid())
        return std::nullopt;
    return p;
}

QString hhmm(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// The slots of one court on one day, top to bottom. Sold and transfer slots move with
// the day so every day of the week looks a little different; a slot whose start has passed
// is not for sale.
QList<Slot> courtSlots(const Grid &g, const QDate &day, int court, const QSet<QString> &held)
{
    const qint64 now = serverNow();
    // Days from today, 0 to 6 for a bookable day; it shifts the sold and transfer patterns below.
    const int offset = int(today().daysTo(day));
    QList<Slot> column;
    // No step in the loop header: the hour moves on by the slot's rows at the end, so a two-row
    // slot at 18 is followed by one at 20.
    for (int hour = g.open; hour < g.close;) {
        Slot s;
        s.court = court;
        s.hour = hour;
        for (const QJsonValue &tv : g.teams) {
            const QJsonObject t = tv.toObject();
            // A team's slot repeats weekly, and its fixture entry sets rows and price. At least
            // one row is forced, since 0 would keep the loop on the same hour forever.
            if (t.value("weekday").toInt() == day.dayOfWeek() && t.value("court").toInt() == court &&
                t.value("from").toInt() == hour) {
                s.rows = std::max(1, t.value("rows").toInt(1));
                s.state = 4;
                s.teamId = t.value("team_id").toString();
                s.teamInfo = t.value("team_info").toString();
                s.price = t.value("price").toString();
            }
        }
        if (s.state != 4) {
            // Evening hours on these courts sell in pairs while a pair fits before closing. With
            // evening from 18 and close at 21, 18-20 is a pair and 20-21 stays a single row.
            if (g.twoRowCourts.contains(court) && hour >= g.eveningFrom && hour + 2 <= g.close)
                s.rows = 2;
            // Adds up the hourly rate of each row: a pair at 60 an hour costs "120.00".
            double total = 0;
            for (int h = hour; h < hour + s.rows; ++h)
                total += (h >= g.eveningFrom ? g.eveningPrice : g.price).toDouble();
            s.price = money(total);
            // Only single rows follow the patterns. Today, court 1 at 11 is sold (12 % 6 is 0) and
            // court 2 at 9 is a transfer (13 % 13 is 0); tomorrow the same sums fall an hour
            // earlier. Sold wins where both match.
            if (s.rows == 1 && (court + hour + offset) % 6 == 0)
                s.state = 1;
            else if (s.rows == 1 && (court * 2 + hour + offset) % 13 == 0)
                s.state = 3;
            // One held hour takes the whole slot off sale, as a slot is never split.
            for (int h = hour; h < hour + s.rows; ++h)
                if (held.contains(partId(g, day, court, h)))
                    s.state = 1;
        }
        // Comes last so that it overrides every other state, a team's included. A slot starting at
        // this very moment is already gone.
        if (serverTime(day, s.hour) <= now)
            s.state = 1;
        column << s;
        hour += s.rows;
    }
    return column;
}

// pt_id is the slot's first part and list_id holds all of them; checkCourtChoice needs every id in
// list_id to accept the slot.
QJsonObject slotJson(const Grid &g, const QDate &day, const Slot &s)
{
    QJsonArray ids;
    for (int h = s.hour; h < s.hour + s.rows; ++h)
        ids.append(partId(g, day, s.court, h));
    return QJsonObject{
        {"pt_id", partId(g, day, s.court, s.hour)},
        {"place_name", QStringLiteral("%1号场").arg(s.court)},
        {"show_time", QStringLiteral("%1-%2").arg(hhmm(s.hour), hhmm(s.hour + s.rows))},
        {"price", s.price},
        {"state", s.state},
        {"row", s.rows},
        {"list_id", ids},
        {"team_id", s.teamId},
        {"team_info", s.teamInfo},
    };
}

std::optional<QDate> bookableDay(const QString &text)
{
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // An unreadable date becomes -1, so it is refused together with past days.
    const qint64 offset = day.isValid() ? today().daysTo(day) : -1;
    if (offset < 0 || offset >= kBookableDays)
        return std::nullopt;
    return day;
}

Reply placePartList(DevServer &server, const Request &r)
{
    const QString gymId = r.param("gym_id"), ballId = r.param("ball_id"), dayText = r.param("day");
    if (gymId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少场馆"));
    if (ballId.isEmpty())
        return Reply::error(kCodeBadParams, QStringLiteral("缺少运动项目"));
    const auto day = bookableDay(dayText);
    if (!day)
        return Reply::error(kCodeBadParams, QStringLiteral("日期不在可预订范围内"));

    QJsonArray dayList;
    for (int i = 0; i < kBookableDays; ++i)
        dayList.append(today().addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
    QJsonObject data{{"dayList", dayList}};
    QJsonArray timeList, placeList, partList;
    // A venue and sport without a grid is not an error: the reply still carries the days, with
    // empty lists and a limit of 0.
    const auto grid = findGrid(server, gymId, ballId);
    if (grid) {
        // Includes the closing hour, because the labels mark row edges: 8 to 22 gives 15 labels
        // for 14 rows.
        for (int h = grid->open; h <= grid->close; ++h)
            timeList.append(hhmm(h));
        const QSet<QString> held = heldParts(server);
        // Courts count from 1, and partList gets its columns in the same order as placeList gets
        // its names.
        for (int c = 1; c <= grid->courts; ++c) {
            placeList.append(QStringLiteral("%1号场").arg(c));
            QJsonArray column;
            for (const Slot &s : courtSlots(*grid, *day, c, held))
                column.append(slotJson(*grid, *day, s));
            partList.append(column);
        }
    }
    data.insert("place_limit", grid ? placeLimit(server) : 0);
    data.insert("timeList", timeList);
    data.insert("placeList", placeList);
    data.insert("partList", partList);
    return Reply::ok(data);
}

} // namespace

// Checks every part of the choice: known, of one venue, sport and day, free, whole slots
// only, within the limit.
CourtChoice checkCourtChoice(DevServer &server, const QString &ptIds, const QSet<QString> &mine)
{
    // On failure some of the picked slots may already be filled in, so callers must look at the
    // error before using the rest.
    CourtChoice out;
    auto fail = [&out](int code, const QString &msg) {
        out.error = Reply::error(code, msg);
        return out;
    };
    QStringList ids;
    for (const QString &id : ptIds.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.trimmed();
    if (ids.isEmpty())
        return fail(kCodeBadParams, QStringLiteral("请选择场地"));
    // A repeated id would vanish in the sets below, so it is refused here while the count still
    // shows it.
    if (QSet<QString>(ids.begin(), ids.end()).size() != ids.size())
        return fail(kCodeBadParams, QStringLiteral("场地重复"));

    std::optional<ParsedPart> first;
    std::optional<Grid> grid;
    // slot start id → the parts of it that were sent
    std::map<QString, QSet<QString>> chosen;
    std::map<QString, Slot> slotOf; // part ids of one venue, sport and day sort by court, then hour
    // Parts in mine count as free, so a caller can check a choice that includes parts it already
    // holds.
    const QSet<QString> held = heldParts(server).subtract(mine);
    for (const QString &id : ids) {
        const auto p = parsePart(id);
        if (!p)
            return fail(kCodeBadParams, QStringLiteral("场地不存在"));
        // The first id fixes the venue, sport and day, and loads the grid once; every later id
        // must agree with it.
        if (!first) {
            first = p;
            grid = findGrid(server, p->gymId, p->ballId);
            if (!grid || !bookableDay(p->day.toString(QStringLiteral("yyyy-MM-dd"))))
                return fail(kCodeBadParams, QStringLiteral("场地不存在"));
        } else if (p->gymId != first->gymId || p->ballId != first->ballId || p->day != first->day) {
            return fail(kCodeBadParams, QStringLiteral("只能预订同一场馆同一天的场地"));
        }
        if (p->court < 1 || p->court > grid->courts)
            return fail(kCodeBadParams, QStringLiteral("场地不存在"));
        std::optional<Slot> found;
        // Finds the slot covering this hour, which need not start there: hour 19 finds the pair
        // that begins at 18.
        for (const Slot &s : courtSlots(*grid, p->day, p->court, held))
            if (p->hour >= s.hour && p->hour < s.hour + s.rows)
                found = s;
        if (!found)
            return fail(kCodeBadParams, QStringLiteral("场地不存在"));
        // Tested before the state, because courtSlots also marks a started slot as 1 and the user
        // would be told it was sold.
        if (serverTime(p->day, found->hour) <= serverNow())
            return fail(kCodeSlotUnavailable, QStringLiteral("所选场地已过开场时间，请重新选择"));
        if (found->state != 2 && found->state != 3)
            return fail(kCodeSlotUnavailable, QStringLiteral("所选场地已售出，请重新选择"));
        // Keyed by the slot's start, so the ids for 18 and 19 of one pair gather in a single
        // entry.
        const QString key = partId(*grid, p->day, found->court, found->hour);
        chosen[key].insert(id);
        slotOf[key] = *found;
    }
    // The map's order makes the picked slots run by court, then hour, whatever order the ids came
    // in.
    for (const auto &[key, parts] : chosen) {
        const Slot &s = slotOf[key];
        // Sending only 18 of an 18-20 pair gives 1 part against 2 rows and fails.
        if (parts.size() != s.rows)
            return fail(kCodeBadParams, QStringLiteral("场地不存在"));
        ChosenSlot c{grid->gymId, grid->ballId, first->day, s.court, s.hour, s.rows, s.price, {}};
        for (int h = s.hour; h < s.hour + s.rows; ++h)
            c.parts << partId(*grid, first->day, s.court, h);
        out.picked << c;
    }
    const int limit = placeLimit(server);
    // The limit counts slots, not part ids, so a two-row slot uses up one place.
    if (int(chosen.size()) > limit)
        return fail(kCodeOverLimit, QStringLiteral("最多可选%1片场地").arg(limit));
    out.gym = venueRecord(server, first->gymId);
    return out;
}

namespace {

// Prices a choice for a logged-in user without reserving it. The total comes from the grid's
// prices, and the payment settings are passed on from the fixture.
Reply verifyOrder(DevServer &server, const Request &r)
{
    if (!r.loggedIn())
        return Reply::error(kCodeNotLoggedIn, QStringLiteral("请先登录"));
    const CourtChoice choice = checkCourtChoice(server, r.param("pt_id"));
    if (choice.error)
        return *choice.error;
    double total = 0;
    for (const ChosenSlot &s : choice.picked)
        total += s.price.toDouble();
    const QJsonObject fixture = server.fixture(kVerifyMethod).toObject();
    QJsonObject info{
        {"gym_info", choice.gym},
        {"pay_conf", fixture.value("pay_conf")},
        {"pay_amount_count", money(total)},
    };
    return Reply::ok(QJsonObject{{"info", info}});
}

} // namespace

void installBookingHandlers(DevServer &server)
{
    DevServer *s = &server;
    server.setBuiltInHandler(kGridMethod, [s](const Request &r) { return placePartList(*s, r); });
    server.setBuiltInHandler(kVerifyMethod, [s](const Request &r) { return verifyOrder(*s, r); });
}

} // namespace devserver

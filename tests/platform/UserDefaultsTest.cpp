/*
 * Stores settings through the shared UserDefaults object and reads them back by type, after a
 * reload, under another sandbox home, and at the limits of the number types. Stored values lie
 * over registered ones: a lookup takes the stored value first and falls back to the registered
 * one. Calling reload makes the object read its file again, which shows what was really written.
 */
#include "platform/UserDefaults.h"
#include "platform/Sandbox.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace platform;

TEST(UserDefaults, ValuesSurviveReopenAndWholeDictionaryReadsBothDomains)
{
    auto &d = UserDefaults::standard();
    d.registerDefaults({{"ud.registered", 7}, {"ud.flag", false}});
    d.setString("北京", "ud.city");
    d.setBool(true, "ud.flag");
    // Larger than 32 bits, so a narrowing on the way to the file or back would show.
    d.setInteger(1234567890123LL, "ud.big");
    d.setDouble(2.5, "ud.ratio");

    d.reload(); // what a new launch reads back from the file
    EXPECT_EQ(d.stringForKey("ud.city"), "北京");
    EXPECT_TRUE(d.boolForKey("ud.flag"));
    EXPECT_EQ(d.integerForKey("ud.big"), 1234567890123LL);
    EXPECT_DOUBLE_EQ(d.doubleForKey("ud.ratio"), 2.5);
    // Registered values are still found after the reload, although no value was stored under this
    // key.
    EXPECT_EQ(d.integerForKey("ud.registered"), 7);

    const QVariantMap all = d.dictionaryRepresentation();
    EXPECT_EQ(all.value("ud.city").toString(), "北京");
    EXPECT_EQ(all.value("ud.registered").toInt(), 7);
    EXPECT_TRUE(all.value("ud.flag").toBool()); // stored value wins over the registered one

    d.removeObjectForKey("ud.city");
    // Storing an invalid QVariant removes the key, just as removeObjectForKey does.
    d.setObject(QVariant(), "ud.ratio");
    d.reload();
    EXPECT_FALSE(d.objectForKey("ud.city").isValid());
    EXPECT_FALSE(d.dictionaryRepresentation().contains("ud.ratio"));
    EXPECT_EQ(d.stringForKey("ud.flag"), ""); // a bool is not text

    const QString file = Sandbox::library() + "/Preferences/defaults.json";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFile::permissions(file) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST(UserDefaults, NewSandboxHomeGivesItsOwnValues)
{
    auto &d = UserDefaults::standard();
    d.setString("first", "ud.home");
    const QString firstHome = Sandbox::home();
    QTemporaryDir other;
    // The same object must follow the change of home: the key is missing here and found again once
    // the first home is back.
    Sandbox::setHome(other.path());
    EXPECT_TRUE(d.stringForKey("ud.home").isEmpty());
    Sandbox::setHome(firstHome);
    EXPECT_EQ(d.stringForKey("ud.home"), "first");
}

// Values past the 64-bit range clamp to its ends; what is no finite number reads as 0.
TEST(UserDefaults, NumbersOutsideTheIntegerRangeClampAndNonFiniteIsZero)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // One stored value with the results expected when it is read as an integer and as a flag.
    struct Row {
        QVariant stored;
        qint64 integer;
        bool flag;
    };
    // The two readings differ for infinity: the integer is 0 but the flag is true, while NaN gives
    // 0 and false. 9223372036854775808.0 is one above the largest qint64, so it clamps. Fractions
    // are cut toward zero: 12.9 gives 12 and -12.9 gives -12.
    const std::vector<Row> rows = {
        {QString("1e300"), kMax, true},
        {QString("-1e300"), kMin, true},
        {QString("99999999999999999999"), kMax, true},
        {QString("-99999999999999999999"), kMin, true},
        {QString("nan"), 0, false},
        {QString("inf"), 0, true},
        {QString(" 42 "), 42, true},
        {QString("0"), 0, false},
        {1e300, kMax, true},
        {-1e300, kMin, true},
        {9223372036854775808.0, kMax, true},
        {std::nan(""), 0, false},
        {HUGE_VAL, 0, true},
        {-HUGE_VAL, 0, true},
        {12.9, 12, true},
        {-12.9, -12, true},
    };
    auto &d = UserDefaults::standard();
    for (const Row &row : rows) {
        // Names the stored value in a failure message, as the rows share the same two checks.
        SCOPED_TRACE(row.stored.toString().toStdString());
        d.setObject(row.stored, "ud.number");
        EXPECT_EQ(d.integerForKey("ud.number"), row.integer);
        EXPECT_EQ(d.boolForKey("ud.number"), row.flag);
    }
}

#pragma once

#include "core/account/QVAccount.h"

// The four statements on "AccountTable"; every value is bound, never spliced into SQL.
// Failures are only results: false or nullptr.
class QVAccountDBHelper {
public:
    // All 20 columns; a row with the same uid is replaced whole.
    static bool insertOrReplaceAccount(const QVAccount &account);
    // The 11 profile and counter columns of the row whose uid is the record's.
    static bool updateAccountInfo(const QVAccount &account);
    // The first row of a real user (uid 1 or more) with isLogin 1 (lowest uid), as a new record.
    static QVAccountPtr selectLoginAccount();
    // The row with the newest loginTime.
    static QVAccountPtr selectLastLoginAccount();
};

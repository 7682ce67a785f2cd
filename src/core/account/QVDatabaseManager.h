#pragma once

#include <QSqlDatabase>
#include <QString>

// Owner of the local databases: "CommonDB" in the documents folder (the account table),
// opened on first use and kept; the per-user "UserDB", opened only on request.
// Main thread only. When the sandbox home changes (tests), the next use opens the new file.
class QVDatabaseManager {
public:
    static QVDatabaseManager &sharedManager();

    QString commonDatabasePath() const;
    // The uid folder is created as a side effect.
    QString userDatabasePath() const;

    // Opens the file (owner-only) and creates "AccountTable" when missing; a failed
    // create logs "QVAccount table ubs fail" and still answers the handle.
    QSqlDatabase commonDatabase();
    // Invalid handle with nobody signed in.
    QSqlDatabase userDatabase();
    void closeUserDB();

    static QSqlDatabase commonTableOfAccount();
    static void closeUserTableDatabase();
    static QSqlDatabase userDatabaseForTransactionUse();

private:
    QVDatabaseManager() = default;
    QString m_commonPath; // the file the open common handle uses
    QString m_userPath;
};

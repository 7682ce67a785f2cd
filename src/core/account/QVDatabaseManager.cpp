/*
 * Opens the two SQLite files under fixed connection names and answers handles to them. A request
 * first looks for a connection already registered with Qt; if none fits, the file is made private
 * to its owner, opened and remembered by path. The common database also gets its account table on
 * that first open, while the per-user one depends on the current uid and lasts until closeUserDB.
 */
#include "core/account/QVDatabaseManager.h"

#include "core/util/QVCurrentUser.h"
#include "core/util/QVFileManagerHelper.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {

const QString kCommonConnection = QStringLiteral("vesmar.CommonDB");
const QString kUserConnection = QStringLiteral("vesmar.UserDB");

// Creates a missing file empty, which SQLite accepts as a new database, and narrows the mode of an
// existing one again at each open.
bool ownerOnly(const QString &path)
{
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QSqlDatabase openAt(const QString &connection, const QString &path)
{
    // The name may still belong to an earlier path. That connection is closed and removed first,
    // through a temporary handle that is gone before removeDatabase runs, as Qt warns about
    // handles still in use.
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    // The file exists owner-only before SQLite opens it; its journal copies that mode.
    ownerOnly(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    db.open();
    return db;
}

// The uid is the primary key, so an account has one row at most. IF NOT EXISTS leaves an existing
// table as it is: a column added here does not reach files created before.
const char *kCreateAccountTable =
    "CREATE TABLE IF NOT EXISTS AccountTable ("
    "uid INTEGER PRIMARY KEY, realName TEXT, nickName TEXT, gender INTEGER, "
    "phone TEXT, avatarUrl TEXT, sessionId TEXT, userLevelName TEXT, "
    "balance TEXT, paymentName TEXT, totalNum INTEGER, winNum INTEGER, "
    "winRate TEXT, waitPayNum INTEGER, notStartNum INTEGER, playingNum INTEGER, "
    "waitEvaluateNum INTEGER, refundNum INTEGER, loginTime INTEGER, "
    "isLogin INTEGER)";

} // namespace

QVDatabaseManager &QVDatabaseManager::sharedManager()
{
    static QVDatabaseManager manager;
    return manager;
}

QString QVDatabaseManager::commonDatabasePath() const
{
    return QDir(QVFileManagerHelper::pathForDocumentsDirectory()).filePath(QStringLiteral("CommonDB"));
}

QString QVDatabaseManager::userDatabasePath() const
{
    return QDir(QVFileManagerHelper::documentsDirectoryWithUid(QVCurrentUser::uid()))
        .filePath(QStringLiteral("UserDB"));
}

QSqlDatabase QVDatabaseManager::commonDatabase()
{
    const QString path = commonDatabasePath();
    if (QSqlDatabase::contains(kCommonConnection) && m_commonPath == path)
        return QSqlDatabase::database(kCommonConnection, false);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool fresh = QFileInfo(path).size() == 0; // missing or never written
    QSqlDatabase db = openAt(kCommonConnection, path);
    m_commonPath = path;
    QSqlQuery create(db);
    // An empty new file holds nothing a lost write could cost: its table is made without
    // waiting for the disk (four syncs, the first start's longest wait); every later write
    // syncs as before.
    if (fresh && db.isOpen())
        create.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    if (!db.isOpen() || !create.exec(QString::fromLatin1(kCreateAccountTable)))
        qCWarning(lcCore, "QVAccount table ubs fail");
    // Runs even after a failed create, because the connection is kept and would otherwise go on
    // writing without syncs.
    if (fresh && db.isOpen())
        create.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    return db;
}

QSqlDatabase QVDatabaseManager::userDatabase()
{
    // The uid is not compared here, so closeUserDB has to run between two users.
    if (QSqlDatabase::contains(kUserConnection) && !m_userPath.isEmpty())
        return QSqlDatabase::database(kUserConnection, false);
    // Tested before userDatabasePath, which would create a folder for uid 0.
    if (QVCurrentUser::uid() == 0)
        return QSqlDatabase();
    m_userPath = userDatabasePath();
    return openAt(kUserConnection, m_userPath);
}

void QVDatabaseManager::closeUserDB()
{
    if (!QSqlDatabase::contains(kUserConnection))
        return;
    QSqlDatabase::database(kUserConnection, false).close();
    QSqlDatabase::removeDatabase(kUserConnection);
    m_userPath.clear();
}

QSqlDatabase QVDatabaseManager::commonTableOfAccount()
{
    return sharedManager().commonDatabase();
}

void QVDatabaseManager::closeUserTableDatabase()
{
    sharedManager().closeUserDB();
}

QSqlDatabase QVDatabaseManager::userDatabaseForTransactionUse()
{
    return sharedManager().userDatabase();
}

#include "devserver/lib/Store.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QtDebug>

namespace devserver {

namespace {

// Gives each Store a distinct connection name; addDatabase with a name in use would replace the
// earlier connection.
QAtomicInt g_connections;

QSqlDatabase database(const QString &name)
{
    // The false stops Qt from opening a closed connection just because it was looked up.
    return QSqlDatabase::database(name, false);
}

} // namespace

Store::Store(const QString &dataDir, const QString &schemaFile, bool reset)
    : m_connection(QStringLiteral("vesmar-devserver-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
    if (!dataDir.isEmpty()) {
        if (!QDir().mkpath(dataDir)) {
            m_error = QStringLiteral("cannot make %1").arg(dataDir);
            return;
        }
        m_path = QDir(dataDir).filePath(QStringLiteral("vesmar.db"));
        // The log and shared-memory files belong to the old database and must go with it, before
        // the new one is opened.
        if (reset)
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::remove(m_path + QLatin1String(suffix));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path.isEmpty() ? QStringLiteral(":memory:") : m_path);
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    // The log keeps every committed write when the process is killed; a write waits for
    // the disk before it is answered.
    for (const char *pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
        QSqlQuery(db).exec(QString::fromLatin1(pragma));
    QFile file(schemaFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1").arg(schemaFile);
        return;
    }
    // Comments go first: they may hold a ";".
    QString schema;
    // A line such as "id INTEGER, -- key; unique" is cut to "id INTEGER, ", so the split on ";"
    // below sees only real ends of statements. A "--" or ";" inside a quoted text would be cut as
    // well.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype comment = line.indexOf(QLatin1String("--"));
        schema += (comment < 0 ? line : line.left(comment)) + QLatin1Char('\n');
    }
    // Set early because write refuses to run while the store is not open; the real outcome
    // replaces it below.
    m_open = true;
    const bool ok = write([&] {
        for (const QString &statement : schema.split(QLatin1Char(';'))) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                m_error = q.lastError().text();
                return false;
            }
        }
        return true;
    });
    m_open = ok;
    if (!ok)
        qWarning().noquote() << "vesmar-devserver: store: the schema failed:" << m_error;
}

Store::~Store()
{
    {
        // This handle must be gone before removeDatabase, which warns about a connection still in
        // use, hence the inner scope.
        QSqlDatabase db = database(m_connection);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlQuery Store::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(database(m_connection));
    if (!q.prepare(sql)) {
        qWarning().noquote() << "vesmar-devserver: store:" << q.lastError().text() << sql;
        // A caller may ignore the returned query: inside a write, this flag alone makes the
        // outermost call roll back.
        m_failed = true;
        return q;
    }
    // An empty text is stored as "", never as NULL.
    for (const QVariant &v : values)
        q.addBindValue(
            v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    if (!q.exec()) {
        qWarning().noquote() << "vesmar-devserver: store:" << q.lastError().text() << sql;
        m_failed = true;
    }
    return q;
}

QVariant Store::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(sql, values);
    // No row and a failed statement both end here as an invalid value.
    return q.next() ? q.value(0) : QVariant();
}

bool Store::write(const std::function<bool()> &fn)
{
    if (!m_open)
        return false;
    QSqlDatabase db = database(m_connection);
    // SQLite has no nested BEGIN, so an inner call only runs fn. If it returns false, the outer
    // transaction is lost too, even when the outer fn returns true.
    if (m_depth > 0) {
        ++m_depth;
        const bool ok = fn();
        --m_depth;
        if (!ok)
            m_failed = true;
        return ok;
    }
    if (!db.transaction())
        return false;
    m_depth = 1;
    // Clears what a failed run() outside any write may have left.
    m_failed = false;
    const bool ok = fn() && !m_failed;
    m_depth = 0;
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

qint64 Store::next(const QString &counter, qint64 first)
{
    qint64 n = first;
    write([&] {
        const QVariant v = value(QStringLiteral("SELECT next FROM counters WHERE name = ?"), {counter});
        // With first = 1000 and no row, this call gives 1000 and stores 1001, which the next call
        // gives. Raising first later skips ahead, but lowering it never goes back.
        if (v.isValid())
            n = std::max(first, v.toLongLong());
        run(QStringLiteral("INSERT OR REPLACE INTO counters (name, next) VALUES (?, ?)"), {counter, n + 1});
        return true;
    });
    return n;
}

QString Store::meta(const QString &key) const
{
    QSqlQuery q(database(m_connection));
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(key);
    // A missing key, an empty value and a failed read all give an empty string.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

void Store::setMeta(const QString &key, const QString &value)
{
    write([&] {
        run(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"), {key, value});
        return true;
    });
}

} // namespace devserver

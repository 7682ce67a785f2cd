#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

// The local server's one database: every record the methods read and write, in SQLite
// through Qt Sql. The schema is devserver/schema.sql. A folder keeps it between runs
// (write-ahead log, one transaction per write); without one it lives in memory.
// Used on the DevServer's thread only.
namespace devserver {

class Store {
public:
    // dataDir empty: in memory. reset: the records go and the seed is written again.
    Store(const QString &dataDir, const QString &schemaFile, bool reset);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QString path() const { return m_path; } // the database file; empty in memory

    // A prepared statement with its values bound in order, executed. A failure is logged.
    QSqlQuery run(const QString &sql, const QVariantList &values = {});
    // The first column of the first row, or an invalid value.
    QVariant value(const QString &sql, const QVariantList &values = {});

    // Runs fn in one transaction: committed when it returns true, else rolled back.
    // Nested calls join the outer one.
    bool write(const std::function<bool()> &fn);

    // The next number of a counter (order ids, pay ids …), starting at `first`.
    qint64 next(const QString &counter, qint64 first);

    // A text kept beside the records (the seed's time, the payment secret …).
    QString meta(const QString &key) const;
    void setMeta(const QString &key, const QString &value);

    // The seed runs once per database: whether it has.
    bool seeded() const { return !meta(QStringLiteral("seeded_at")).isEmpty(); }

private:
    QString m_connection;
    QString m_path;
    QString m_error;
    bool m_open = false;
    int m_depth = 0;
    bool m_failed = false;
};

} // namespace devserver

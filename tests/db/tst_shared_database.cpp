#include "db/database.h"
#include "db/dialect.h"
#include "db/engine_message.h"
#include "db/month_claim.h"
#include "db/server_location.h"
#include "db/write_transaction.h"
#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The database shared by several desks: which engine a location names, the
// column rules both engines keep alike, a server database created only where it
// holds none of our tables, and the month claim between two connections (as
// two desks hold it) on whichever engine the run uses (VELQ8_TEST_SERVER).
class TstSharedDatabase : public QObject
{
    Q_OBJECT
private slots:
    void dialectOfLocation_data();
    void dialectOfLocation();
    void serverLocation_data();
    void serverLocation();
    void failureWords_data();
    void failureWords();
    void columnRules_data();
    void columnRules();
    void createOnServer_data();
    void createOnServer();
    void monthClaimBetweenDesks_data();
    void monthClaimBetweenDesks();
};

namespace {

const QString Holder = QStringLiteral("HOLDER");

bool run(const QString &connection, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(Database::connection(connection));
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// The waiting desk's bounded wait, made short for the test.
bool shortenWait(const QString &connection)
{
    return run(connection, TestDatabase::onServer() ? QStringLiteral("set lock_timeout = '300ms'")
                                                    : QStringLiteral("pragma busy_timeout = 300"));
}

} // namespace

void TstSharedDatabase::dialectOfLocation_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("server");
    QTest::newRow("file path") << "/srv/velq8/CLIENT8.sqlite" << false;
    QTest::newRow("relative file") << "CLIENT8.sqlite" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("server URL") << "postgresql://desk@db.example:5432/velq8?sslmode=require" << true;
    QTest::newRow("short scheme, upper case, blanks") << "  POSTGRES://db/velq8" << true;
    QTest::newRow("a folder named like a URL") << "/srv/postgresql://db/velq8" << false;
    QTest::newRow("another scheme") << "mysql://db/velq8" << false;
}

void TstSharedDatabase::dialectOfLocation()
{
    QFETCH(QString, location);
    QFETCH(bool, server);
    QCOMPARE(Database::isServer(location), server);
    QCOMPARE(Dialect::forLocation(location).isServer(), server);
    QCOMPARE(Dialect::forLocation(location).driverName(), server ? QString("QPSQL") : QString("QSQLITE"));
}

void TstSharedDatabase::serverLocation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("shown");   // in messages
    QTest::newRow("whole") << "postgresql://clerk:s3cret@db.example:6543/velq8?sslmode=require" << true << "velq8"
                           << "postgresql://clerk@db.example:6543/velq8?sslmode=require";
    QTest::newRow("host only") << "postgresql://db.example/velq8" << true << "velq8" << "postgresql://db.example/velq8";
    QTest::newRow("no database") << "postgresql://clerk:s3cret@db.example:6543" << false << ""
                                 << "postgresql://clerk@db.example:6543";
    QTest::newRow("an option smuggling another") << "postgresql://db/velq8?sslmode=disable%3Bhost%3Devil" << false
                                                 << "" << "postgresql://db/velq8?sslmode=disable%3Bhost%3Devil";
}

// A URL is read into the connection, or refused with a message that never
// shows its password.
void TstSharedDatabase::serverLocation()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    QFETCH(QString, database);
    QFETCH(QString, shown);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "URL_READ");
        QCOMPARE(ServerLocation::configure(db, url, {}, &error), accepted);
        if (accepted)
            QCOMPARE(db.databaseName(), database);
    }
    QSqlDatabase::removeDatabase("URL_READ");
    QVERIFY(!error.contains("s3cret"));
    QCOMPARE(Database::displayLocation(url), shown);
}

void TstSharedDatabase::failureWords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("said");
    QTest::newRow("SQLite busy") << "5" << "database is locked" << EngineMessage::busy();
    QTest::newRow("SQLite locked, extended") << "262" << "database table is locked" << EngineMessage::busy();
    QTest::newRow("server lock timeout") << "55P03" << "canceling statement due to lock timeout"
                                         << EngineMessage::busy();
    QTest::newRow("server deadlock") << "40P01" << "deadlock detected" << EngineMessage::conflict();
    QTest::newRow("server serialization") << "40001" << "could not serialize access" << EngineMessage::conflict();
    QTest::newRow("server connection failure") << "08006" << "connection failure" << EngineMessage::connectionLost();
    QTest::newRow("server shut down") << "57P01" << "terminating connection" << EngineMessage::connectionLost();
    QTest::newRow("socket gone, no code") << "" << "server closed the connection unexpectedly"
                                          << EngineMessage::connectionLost();
    QTest::newRow("server duplicate key: its own words") << "23505" << "duplicate key value" << "duplicate key value";
    QTest::newRow("SQLite constraint: its own words") << "1555" << "UNIQUE constraint failed"
                                                      << "UNIQUE constraint failed";
}

// Which failures are said in the system's words, on either engine.
void TstSharedDatabase::failureWords()
{
    QFETCH(QString, code);
    QFETCH(QString, engineText);
    QFETCH(QString, said);
    QCOMPARE(EngineMessage::of(QSqlError("driver", engineText, QSqlError::StatementError, code)), said);
}

void TstSharedDatabase::columnRules_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("query");      // read afterwards, or none
    QTest::addColumn<QString>("expected");

    const QString a = "insert into CD01 (HSIEN_ID, HSIEN_NAME) values ('A', '甲')";
    const QString bank = "insert into BN01 (BANK_NO, BN_DATE) values ('995', '%1')";
    const QString row = "insert into MPBANK (M_YEAR, M_MONTH, BANK_CODE, ACC_CODE, AMT, SERIAL) "
                        "values (115, 10, '995', '11000', 1, %1)";
    QTest::newRow("trailing blanks are the same key")
        << QStringList{a} << "insert into CD01 (HSIEN_ID) values ('A  ')" << false << "" << "";
    QTest::newRow("trailing blanks match in conditions")
        << QStringList{a} << "update CD01 set HSIEN_NAME = '乙' where HSIEN_ID = 'A   '" << true
        << "select HSIEN_NAME from CD01" << "乙";
    QTest::newRow("texts order bytewise")
        << QStringList{a, "insert into CD01 (HSIEN_ID) values ('b')", "insert into CD01 (HSIEN_ID) values ('B')"}
        << "select 1" << true << "select HSIEN_ID from CD01 order by HSIEN_ID desc limit 1" << "b";
    QTest::newRow("a calendar day") << QStringList{} << bank.arg("2024-02-29") << true
                                    << "select BN_DATE from BN01" << "2024-02-29";
    QTest::newRow("not a day") << QStringList{} << bank.arg("2024-13-01") << false << "select count(*) from BN01"
                               << "0";
    QTest::newRow("a day in another form") << QStringList{} << bank.arg("2024/02/01") << false << "" << "";
    QTest::newRow("small number at its limit") << QStringList{} << row.arg(32767) << true
                                               << "select SERIAL from MPBANK" << "32767";
    QTest::newRow("small number past its limit") << QStringList{} << row.arg(32768) << false << "" << "";
    QTest::newRow("text for a number") << QStringList{} << row.arg("'x'") << false << "" << "";
}

// The rules a stored value meets are the same on both engines.
void TstSharedDatabase::columnRules()
{
    QFETCH(QStringList, before);
    QFETCH(QString, statement);
    QFETCH(bool, accepted);
    QFETCH(QString, query);
    QFETCH(QString, expected);

    TestDatabase db(TestDatabase::Content::Empty);
    QVERIFY2(db.isValid(), qPrintable(db.lastError()));
    QVERIFY(db.exec(before));
    QString error;
    QVERIFY2(run(db.connectionName(), statement, &error) == accepted, qPrintable(error));
    if (!query.isEmpty())
        QCOMPARE(db.scalar(query).toString(), expected);
}

void TstSharedDatabase::createOnServer_data()
{
    QTest::addColumn<QString>("held");      // what the server database holds before
    QTest::addColumn<bool>("created");
    QTest::newRow("every table of ours") << "all" << false;
    QTest::newRow("one table of ours") << "CD01" << false;
    QTest::newRow("only tables of others") << "NOTES" << true;
    QTest::newRow("nothing") << "" << true;
}

// A server database is created in only when it holds none of our tables; a
// refusal changes nothing in it.
void TstSharedDatabase::createOnServer()
{
    if (!TestDatabase::onServer())
        QSKIP("needs a server (VELQ8_TEST_SERVER)");
    QFETCH(QString, held);
    QFETCH(bool, created);

    TestDatabase db(TestDatabase::Content::Empty);
    QVERIFY2(db.isValid(), qPrintable(db.lastError()));
    if (held != "all") {
        QVERIFY(db.exec({"drop schema public cascade", "create schema public"}));
        if (!held.isEmpty())
            QVERIFY(db.exec(QString("create table %1 (HSIEN_ID text)").arg(held)));
    }
    QVERIFY(db.exec("create table if not exists KEEP_ME (x int)"));
    QVERIFY(db.exec("insert into KEEP_ME values (7)"));
    const QVariant tablesBefore = db.scalar("select count(*) from information_schema.tables "
                                            "where table_schema = current_schema()");

    QString error;
    QCOMPARE(Database::create(db.path(), &error, true), created);
    QVERIFY2(created || error.contains("不予覆蓋"), qPrintable(error));
    QCOMPARE(db.scalar("select x from KEEP_ME").toInt(), 7);
    if (created) {
        QVERIFY2(Database::open(db.path(), &error, "CREATED"), qPrintable(error));
        Database::close("CREATED");
        QVERIFY(db.count("CD01") > 0);   // with the reference data
    } else {
        QCOMPARE(db.scalar("select count(*) from information_schema.tables where table_schema = current_schema()"),
                 tablesBefore);
    }
}

void TstSharedDatabase::monthClaimBetweenDesks_data()
{
    QTest::addColumn<QString>("holderEnds");   // how the first desk's claim ends before the second claims
    QTest::addColumn<bool>("granted");
    QTest::newRow("still held") << "" << false;
    QTest::newRow("rolled back") << "rollback" << true;
    QTest::newRow("committed") << "commit" << true;
    QTest::newRow("the holder's connection closed") << "close" << true;
}

// Two desks claim one month: the second waits a bounded time and is refused
// with the system's message, nothing written, while the first holds it; it is
// granted as soon as the first's transaction ends, however it ends.
void TstSharedDatabase::monthClaimBetweenDesks()
{
    QFETCH(QString, holderEnds);
    QFETCH(bool, granted);

    TestDatabase db(TestDatabase::Content::Empty);
    QVERIFY2(db.isValid(), qPrintable(db.lastError()));
    QString error;
    QVERIFY2(Database::open(db.path(), &error, Holder), qPrintable(error));
    QVERIFY(shortenWait(db.connectionName()));
    const MonthClaim claim("MPBANK", 115, 10, "995", MonthClaim::Purpose::Add);

    auto first = std::make_unique<WriteTransaction>(Database::connection(Holder));
    QVERIFY2(first->isActive(), qPrintable(first->error()));
    QVERIFY2(claim.holds(Holder, &error), qPrintable(error));
    QVERIFY(run(Holder, "insert into MPBANK (M_YEAR, M_MONTH, BANK_CODE, ACC_CODE, AMT, SERIAL) "
                        "values (115, 11, '995', '11000', 1, 1)"));
    if (holderEnds == "rollback")
        first->rollback();
    else if (holderEnds == "commit")
        QVERIFY(first->commit());
    else if (holderEnds == "close")
        Database::close(Holder);   // as a desk killed midway: its session ends

    QElapsedTimer clock;
    clock.start();
    WriteTransaction second(db.db());
    bool holds = second.isActive() && claim.holds(db.connectionName(), &error);
    if (!second.isActive())
        error = second.error();
    QCOMPARE(holds, granted);
    if (!granted) {
        // SQLite's write transaction holds the whole file; the server's lock is the month's.
        QCOMPARE(error, TestDatabase::onServer() ? EngineMessage::monthInUse() : EngineMessage::busy());
        QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    } else {
        QVERIFY(run(db.connectionName(), "insert into MPBANK (M_YEAR, M_MONTH, BANK_CODE, ACC_CODE, AMT, SERIAL) "
                                         "values (115, 10, '995', '11000', 2, 1)"));
        QVERIFY(second.commit());
    }
    second.rollback();
    first.reset();
    Database::close(Holder);
    QCOMPARE(db.count("MPBANK", "M_MONTH = 10"), granted ? 1 : 0);
    QCOMPARE(db.count("MPBANK", "M_MONTH = 11"), holderEnds == "commit" ? 1 : 0);
}

QTEST_GUILESS_MAIN(TstSharedDatabase)
#include "tst_shared_database.moc"

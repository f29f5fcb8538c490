#include "support/test_database.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/sql_query.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <tuple>

using Setup = std::function<QString(const QTemporaryDir&)>; // prepares a file, gives its path
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Database::Access)

class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    // Reopened, a file keeps its rows and version, owner-only and durable. Reports read a database that
    // the operator may only read (mode 0400, in a folder that cannot be written): it opens, and its mode
    // stays.
    void reopenedFileKeepsItsRowsAndItsMode()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("archive");
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("hr.db");
        {
            Database db;
            QVERIFY(db.open(path));
            QVERIFY(SqlQuery(db, "INSERT INTO dept (dept) VALUES ('STORES')").exec());
        }
        // Owner-only, whoever else uses the machine.
        const auto permissions = QFile::permissions(path);
        QVERIFY(!(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
        {
            Database db;
            QVERIFY(db.open(path));
            QCOMPARE(db.schemaVersion(), schema::latestVersion());
            // A change reported as stored survives a power cut: WAL with full synchronisation.
            QCOMPARE(SqlQuery(db, "PRAGMA journal_mode").single()->toString(), QStringLiteral("wal"));
            QCOMPARE(SqlQuery(db, "PRAGMA synchronous").single()->toInt(), 2);
        }
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        {
            Database db;
            const Status opened = db.open(path, Database::Access::ReadOnly);
            QVERIFY2(opened, qPrintable(opened.error()));
            QCOMPARE(SqlQuery(db, "SELECT dept FROM dept").single()->toString(), QStringLiteral("STORES"));
            QVERIFY(!SqlQuery(db, "INSERT INTO dept (dept) VALUES ('ACCOUNTS')").exec());
        }
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), QFile::ReadOwner);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A statement failing takes the transaction's earlier ones with it; transactions nest, an inner one
    // undone alone and a committed inner one undone with its outer one.
    void transactionsAreWholeAndCompose()
    {
        TestDatabase t;
        const auto insert = [&t](const char* name) {
            return SqlQuery(t.db(), "INSERT INTO grp (grp) VALUES (?)").bind(QString::fromLatin1(name)).exec();
        };
        const Status failed = inTransaction(t.db(), [&] {
            if (Status s = insert("X"); !s)
                return s;
            return SqlQuery(t.db(), "INSERT INTO no_such_table VALUES (1)").exec();
        });
        QVERIFY(failed.error().contains("no_such_table"));
        QCOMPARE(t.count("SELECT count(*) FROM grp"), 0);
        {
            Transaction outer(t.db());
            QVERIFY(insert("A"));
            {
                Transaction inner(t.db());
                QVERIFY(inner.active() && insert("B"));
                // Not committed: only the inner part is undone.
            }
            QVERIFY(inTransaction(t.db(), [&] { return insert("C"); }));
            QVERIFY(outer.commit());
        }
        {
            Transaction outer(t.db());
            QVERIFY(inTransaction(t.db(), [&] { return insert("D"); }));
        }
        SqlQuery kept(t.db(), "SELECT group_concat(grp, '') FROM (SELECT grp FROM grp ORDER BY grp)");
        QCOMPARE(kept.single()->toString(), QStringLiteral("AC"));
    }

    void fileThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Database::Access>("access");
        QTest::addColumn<QString>("reason");
        const auto notADatabase = [](const QTemporaryDir& dir) {
            QFile file(dir.filePath("notes.db"));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(4096, 'x'));
            return file.fileName();
        };
        // Another program's SQLite file, given by mistake: it must not be filled with our tables.
        const auto foreignDatabase = [](const QTemporaryDir& dir) {
            const QString path = dir.filePath("accounts.sqlite");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                db.setDatabaseName(path);
                db.open();
                QSqlQuery(db).exec("CREATE TABLE ledger (entry TEXT)");
                db.close();
            }
            QSqlDatabase::removeDatabase("foreign");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return path;
        };
        const auto rw = Database::Access::ReadWrite;
        const auto ro = Database::Access::ReadOnly;
        QTest::newRow("not a database") << Setup(notADatabase) << rw << "not a database";
        QTest::newRow("not a database, to read") << Setup(notADatabase) << ro << "not a database";
        QTest::newRow("another program's database") << Setup(foreignDatabase) << rw << "not a Kestrel database";
        QTest::newRow("another program's database, to read") << Setup(foreignDatabase) << ro
                                                             << "not a Kestrel database";
        QTest::newRow("missing, to read") << Setup([](const QTemporaryDir& dir) { return dir.filePath("hr.db"); }) << ro
                                          << "there is no such file";
        // A folder that cannot be made, even by root: its parent is a plain file.
        QTest::newRow("folder that cannot be made") << Setup([](const QTemporaryDir& dir) {
            QFile(dir.filePath("blocker")).open(QIODevice::WriteOnly);
            return dir.filePath("blocker/data/hr.db");
        }) << rw << "cannot be made";
        QTest::newRow("newer schema") << Setup([](const QTemporaryDir& dir) {
            const QString path = dir.filePath("hr.db");
            Database db;
            db.open(path);
            SqlQuery(db, "INSERT INTO schema_version (version) VALUES (?)").bind(schema::latestVersion() + 1).exec();
            return path;
        }) << rw << "newer version";
    }
    void fileThatCannotBeOpenedIsReported()
    {
        QFETCH(Setup, setup);
        QFETCH(Database::Access, access);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = setup(dir);
        const auto state = [&path] {
            QFile file(path);
            return std::tuple(file.exists(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(),
                              QFile::permissions(path));
        };
        const auto before = state();
        Database db;
        const Status opened = db.open(path, access);
        QVERIFY2(!opened && !db.isOpen() && opened.error().contains(path) && opened.error().contains(reason),
                 qPrintable(opened.error()));
        // The file is left as it was: its bytes and its mode, or not there at all.
        QVERIFY(state() == before);
    }

    // Each kind of value a statement binds comes back as it went in, through every accessor.
    void valuesComeBackAsBound_data()
    {
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QVariant>("read");
        const auto same = [](const char* name, const QVariant& value) { QTest::newRow(name) << value << value; };
        same("a whole number", qint64(-9007199254740993));
        QTest::newRow("an int") << QVariant(42) << QVariant(qint64(42));
        QTest::newRow("true") << QVariant(true) << QVariant(qint64(1));
        same("a fraction", 2.5);
        same("text beyond ASCII", QStringLiteral("Ré O'Neil, \"x\" ₹"));
        same("empty text", QString(""));
        same("bytes", QByteArray("\0\1\2", 3));
        same("null", QVariant());
        QTest::newRow("a null text is stored as NULL") << QVariant(QString()) << QVariant();
        QTest::newRow("an invalid date is stored as NULL") << QVariant(QDate()) << QVariant();
    }
    void valuesComeBackAsBound()
    {
        QFETCH(QVariant, bound);
        QFETCH(QVariant, read);
        TestDatabase t;
        QVERIFY(SqlQuery(t.db(), "CREATE TABLE v (x)").exec());
        QVERIFY(SqlQuery(t.db(), "INSERT INTO v (x) VALUES (?)").bind(bound).exec());
        SqlQuery q(t.db(), "SELECT x, x IS NULL FROM v");
        const auto rows = q.rows([](const SqlQuery& r) { return std::pair(r.value(0), r.isNull(0)); });
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().first, read);
        QCOMPARE(rows->first().second, !read.isValid());
        QCOMPARE(SqlQuery(t.db(), "SELECT x FROM v").single()->toString(), read.toString());
    }

    // A statement that cannot be prepared, bound or run says why, and a change that breaks a rule
    // leaves nothing behind.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("message");
        const QString dept = "INSERT INTO dept (dept) VALUES (?)";
        QTest::newRow("no such table") << "SELECT * FROM nowhere" << QVariantList{} << "no such table";
        QTest::newRow("too few values") << dept << QVariantList{} << "takes 1 values, not 0";
        QTest::newRow("too many values") << "SELECT ?" << QVariantList{1, 2} << "takes 1 values, not 2";
        QTest::newRow("a rule broken") << dept << QVariantList{QVariant()} << "NOT NULL";
        QTest::newRow("a duplicate") << dept << QVariantList{"stores"} << "UNIQUE";
        QTest::newRow("after the first row")
            << "SELECT abs(v) FROM (SELECT 1 AS v UNION ALL SELECT -9223372036854775807 - 1)" << QVariantList{}
            << "integer overflow";
        QTest::newRow("an empty statement") << "  " << QVariantList{} << "empty";
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << QVariantList{} << "one statement";
    }
    void failuresAreReported()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, message);
        TestDatabase t;
        QVERIFY(SqlQuery(t.db(), "INSERT INTO dept (dept) VALUES ('STORES')").exec());
        SqlQuery q(t.db(), sql);
        for (const QVariant& v : values)
            q.bind(v);
        const auto rows = q.rows([](const SqlQuery& r) { return r.number(0); });
        QVERIFY2(!rows && rows.error().contains(message), qPrintable(rows.error()));
        QCOMPARE(SqlQuery(t.db(), "SELECT count(*) FROM dept").single()->toInt(), 1);
    }

    // A read stopped after its first row does not hold the file: a backup copy, a change and a
    // transaction follow.
    void readsAndChangesInterleave()
    {
        TestDatabase t;
        QVERIFY(SqlQuery(t.db(), "INSERT INTO grp (grp) VALUES ('A'), ('B'), ('C')").exec());
        SqlQuery first(t.db(), "SELECT grp FROM grp ORDER BY grp");
        QCOMPARE(first.first([](const SqlQuery& r) { return r.text(0); })->value(), QStringLiteral("A"));
        QTemporaryDir folder;
        QVERIFY(SqlQuery(t.db(), "VACUUM INTO ?").bind(folder.filePath("copy.db")).exec());
        QVERIFY(SqlQuery(t.db(), "SELECT count(*) FROM grp").single());
        QVERIFY(inTransaction(t.db(), [&] { return SqlQuery(t.db(), "DELETE FROM grp WHERE grp = 'B'").exec(); }));
        SqlQuery changed(t.db(), "UPDATE grp SET grp = lower(grp)");
        QCOMPARE(changed.execCounting().value(), 2);
        QCOMPARE(changed.rowsAffected(), 2);
        // The same statement runs again with new values.
        SqlQuery count(t.db(), "SELECT count(*) FROM grp WHERE grp >= ?");
        QCOMPARE(count.bind(QStringLiteral("a")).single()->toInt(), 2);
        QCOMPARE(count.bind(QStringLiteral("b")).single()->toInt(), 1);
        QCOMPARE(count.single()->toInt(), 1);
        QCOMPARE(first.rows([](const SqlQuery& r) { return r.text(0); }).value(), (QList<QString>{"a", "c"}));
    }

    // A database is named by a file's path or by a PostgreSQL address, never with a password in it.
    void locationsAreRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<QString>("refusal");
        const QString noAddress = "postgresql://user@host";
        const QString office = "postgresql://clerk@db.office";
        QTest::newRow("a file") << "/home/clerk/hr.db" << "/home/clerk/hr.db" << QString();
        QTest::newRow("a server") << "postgresql://clerk@10.0.0.5:5433/payroll"
                                  << "postgresql://clerk@10.0.0.5:5433/payroll" << QString();
        QTest::newRow("the default port") << "postgres://clerk@db.office/payroll" << office + ":5432/payroll"
                                          << QString();
        QTest::newRow("no user: the login's") << "postgresql://db.office/payroll"
                                              << "postgresql://db.office:5432/payroll" << QString();
        QTest::newRow("a password") << "postgresql://clerk:secret@db.office/payroll" << QString() << "password file";
        QTest::newRow("no database") << office + "/" << QString() << noAddress;
        QTest::newRow("no host") << "postgresql:///payroll" << QString() << noAddress;
        QTest::newRow("options") << office + "/payroll?sslmode=disable" << QString() << noAddress;
        QTest::newRow("nothing") << " " << QString() << "No database";
        QTest::newRow("a password in a bad address")
            << "postgresql://clerk:secret@db.office:54x/payroll" << QString() << "cannot be read";
        QTest::newRow("a password among the options") << office + "/payroll?password=secret" << QString()
                                                      << "without options";
    }
    void locationsAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        QString why;
        const auto location = DatabaseLocation::parse(text, &why);
        QCOMPARE(location.has_value(), !shown.isEmpty());
        if (location) {
            QCOMPARE(location->display(), shown);
            return;
        }
        QVERIFY2(why.contains(refusal), qPrintable(why));
        // Opening refuses it too, and never shows the password.
        Database db(QStringLiteral("refused"));
        const Status opened = db.open(text);
        QVERIFY2(!opened && !opened.error().contains(QStringLiteral("secret")), qPrintable(opened.error()));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "test_database.moc"

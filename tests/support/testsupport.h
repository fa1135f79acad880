#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// The PostgreSQL test database folder ("postgresql://host:port/db/") from VOLSKAR_TEST_PG,
// or empty when none is configured.
QString pgFolder();
// True under CI, where every PostgreSQL case must run.
bool inCi();
// A schema name no other test uses.
QString uniqueSchemaName(const QString &stem = QStringLiteral("t"));
// Drops a schema of the test database and everything in it (no error when absent).
void dropSchema(const QString &schema);

// A fresh temporary folder; its path ends with "/".
class TempDir
{
public:
    TempDir();
    QString path() const; // with the final "/"
    QString file(const QString &name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport

// Skips the test (with the reason printed) when no PostgreSQL server is configured, except
// under CI where the missing server is a failure.
#define REQUIRE_PG()                                                                       \
    do {                                                                                   \
        if (testsupport::pgFolder().isEmpty()) {                                           \
            if (testsupport::inCi())                                                       \
                FAIL() << "VOLSKAR_TEST_PG is not set under CI";                           \
            GTEST_SKIP() << "no PostgreSQL server: set VOLSKAR_TEST_PG (scripts/pg-test-cluster.sh)"; \
        }                                                                                  \
    } while (0)

/*
 * Checks on each engine that a new scratch database opens and answers a simple query.
 */
#include "scratchdb.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class ScratchDbTest : public ::testing::TestWithParam<MotoreDb> {};

TEST_P(ScratchDbTest, OpensAnEmptyDatabaseThatCompares)
{
    auto db = SCRATCH_DB_OR_SKIP(GetParam());
    {
        QSqlDatabase c = db->open(QStringLiteral("selftest"));
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT 1 + 1")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
    }
    // Removed only once c and q have left their block, so no handle outlives the connection.
    QSqlDatabase::removeDatabase(QStringLiteral("selftest"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ScratchDbTest, kBothEngines, engineParamName);

} // namespace

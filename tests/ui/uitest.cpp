#include "uitest.h"

#include "core/context.h"
#include "desktop/runlog.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "testsupport.h"

namespace {
// The run log of the tests goes to a folder of its own.
class LogEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { desktop::RunLog::setFolder(m_dir.path()); }

private:
    testsupport::TempDir m_dir;
};

[[maybe_unused]] ::testing::Environment *const logEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogEnvironment);
} // namespace

void UiTest::SetUp()
{
    core::setContext(std::make_unique<core::Context>());
    forms::testing::reset();
    forms::setDecimalMarkSetting(QChar());
}

void UiTest::TearDown()
{
    forms::testing::reset();
    forms::setDecimalMarkSetting(QChar());
    core::setContext(std::make_unique<core::Context>());
}

void UiTest::setMark(QChar mark)
{
    forms::setDecimalMarkSetting(mark);
}

// The step log of long computations.
#include "testsupport.h"
#include "ui/steplog.h"
#include "uitest.h"

#include <QFile>
#include <QRegularExpression>

using namespace ui;

class ValueHelpers : public UiTest
{
};

TEST_F(ValueHelpers, EcrireLogWritesOnlyToAnOpenLog)
{
    testsupport::TempDir dir;
    closeStepLog();
    Ecrire_Log(QStringLiteral("rien")); // no log open: nothing, no error
    ASSERT_TRUE(openStepLog(dir.file(QStringLiteral("etapes.log"))));
    Ecrire_Log(QStringLiteral("Calcul des lignes"));
    closeStepLog();
    QFile file(dir.file(QStringLiteral("etapes.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^- Calcul des lignes \\d\\d:\\d\\d:\\d\\d\\n$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

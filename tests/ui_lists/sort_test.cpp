// The sort dialog FCLASSE over a real list: replace the order, refine it, or leave it.
#include "listfixture.h"

#include "forms/recordcontrol.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"
#include "ui/listops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

void sort(FLISTE &list, int col, bool descending, bool refine)
{
    list.DBG_LISTE->setActiveCell(1, col);
    auto seen = onDialog<ui::FCLASSE>([&](ui::FCLASSE *d) {
        EXPECT_TRUE(d->FND3_OPTClasser[0]->isChecked());
        d->FND3_OPTClasser[descending ? 1 : 0]->setChecked(true);
        d->CHK_TYPTRI->setChecked(refine);
        d->Cmd_GoClasser->click();
    });
    EXPECT_TRUE(ui::Operation_liste(ui::OpListeClasser, list.DBG_LISTE, list.DBD_LISTE));
    EXPECT_TRUE(*seen) << "no sort dialog";
}

// The first rows' values of a field.
QStringList firstRows(FLISTE &list, const QString &field, int rows)
{
    QStringList values;
    auto *rs = list.DBD_LISTE->recordset();
    rs->moveFirst();
    for (int i = 0; i < rows && !rs->eof(); ++i, rs->moveNext())
        values.append(rs->value(field).toString());
    return values;
}

} // namespace

TEST_F(ListsTest, SortReplacesOrRefinesTheOrder)
{
    auto list = jobList("SELECT TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, TAFF_USERX1 "
                        "FROM TAFF WHERE TAFF_Etat <> 'F' ORDER BY TAFF_Etat");
    sort(*list, 3, true, false);
    EXPECT_EQ(list->DBD_LISTE->recordSource(),
              "SELECT TAFF_NUMAFF, TAFF_ETAT, TAFF_CODCLI, TAFF_DATCREA, TAFF_LIBOPE, TAFF_USERX1 FROM TAFF "
              "Where TAFF_ETAT <> 'F'  Order by TAFF_CodCli DESC;");
    EXPECT_EQ(firstRows(*list, "TAFF_CodCli", 3), (QStringList{"CLI049", "CLI049", "CLI049"}));
    EXPECT_EQ(list->rows(), count("TAFF", "TAFF_Etat <> 'F'")); // the condition stays
    EXPECT_EQ(list->DBG_LISTE->activeCol(), 3);

    // Refined: first the state, then the customer descending; the order part holds the new key.
    auto refined = jobList("SELECT TAFF_Numaff, TAFF_Etat, TAFF_CodCli FROM TAFF ORDER BY TAFF_Etat");
    sort(*refined, 3, true, true);
    EXPECT_EQ(refined->DBD_LISTE->recordSource(),
              "SELECT TAFF_NUMAFF, TAFF_ETAT, TAFF_CODCLI FROM TAFF Order by TAFF_ETAT, TAFF_CodCli DESC;");
    EXPECT_EQ(ui::contexteListe().Requete_OrderBy, "TAFF_CodCli DESC");
    EXPECT_EQ(firstRows(*refined, "TAFF_Etat", 1), QStringList{"C"});
    EXPECT_EQ(firstRows(*refined, "TAFF_CodCli", 1), QStringList{"CLI048"});
    // Refined again, ascending, by the job number.
    sort(*refined, 1, false, true);
    EXPECT_EQ(firstRows(*refined, "TAFF_Numaff", 1), QStringList{"A00048"});

    // Refining a list without an order: the column is the only key.
    auto unordered = jobList("SELECT TAFF_Numaff, TAFF_Etat FROM TAFF");
    sort(*unordered, 1, true, true);
    EXPECT_EQ(unordered->DBD_LISTE->recordSource(),
              "SELECT TAFF_NUMAFF, TAFF_ETAT FROM TAFF Order by TAFF_Numaff DESC;");
    EXPECT_EQ(firstRows(*unordered, "TAFF_Numaff", 1), QStringList{"A03000"});
    EXPECT_TRUE(fam->takeMessages().isEmpty());
}

TEST_F(ListsTest, SortToTheSameOrderReadsNothing)
{
    // Columns written in capitals, as the record source is split.
    auto list = std::make_unique<FLISTE>(
        *database, "SELECT TAFF_Numaff, TAFF_Etat FROM TAFF ORDER BY taff_etat",
        QList<forms::DataGrid::Column>{
            {"TAFF_NUMAFF", "Affaire", 1200}, {"TAFF_ETAT", "Etat", 600}, {"TAFF_Etat", "Etat bis", 600}},
        "Liste");
    QSignalSpy reads(list->DBD_LISTE, &forms::RecordControl::refreshed);
    sort(*list, 2, false, false);
    EXPECT_EQ(reads.count(), 0);
    sort(*list, 3, false, false); // differs by letter case only: read again
    EXPECT_EQ(reads.count(), 1);
    EXPECT_EQ(list->DBD_LISTE->recordSource(), "SELECT TAFF_NUMAFF, TAFF_ETAT FROM TAFF Order by TAFF_Etat;");
}

TEST_F(ListsTest, SortRefusedByTheEngineKeepsTheList)
{
    // A record source the engine refuses once it is read again.
    auto payments =
        std::make_unique<FLISTE>(*database, "SELECT TAFF_ACPTE_Num FROM TAFF_ACPTE ORDER BY TAFF_ACPTE_Num",
                                 QList<forms::DataGrid::Column>{{"TAFF_ACPTE_Num", "Num", 800}}, "L");
    payments->DBD_LISTE->setRecordSource("SELECT TAFF_ACPTE_Num FROM TAFF_ACPTE WHERE TAFF_ACPTE_Nope = 1");
    const QString source = payments->DBD_LISTE->recordSource();
    sort(*payments, 1, false, false);
    EXPECT_EQ(payments->DBD_LISTE->recordSource(), source);
    const QStringList messages = fam->takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("CLASSER (ERR. ")) << messages[0].toStdString();
}

TEST_F(ListsTest, SortSourceRule)
{
    struct Case {
        QString where, order, field;
        bool descending, refine;
        QString source, newOrder;
        bool changed;
    };
    const QList<Case> cases = {
        {"", "TCLI_RS", "TCLI_CODP", true, false, "S Order by TCLI_CODP DESC;", "TCLI_CODP DESC", true},
        {"A = 1", "TCLI_RS", "TCLI_CODP", true, true, "S Where A = 1  Order by TCLI_RS, TCLI_CODP DESC;",
         "TCLI_CODP DESC", true},
        {"", "", "TCLI_CODP", false, true, "S Order by TCLI_CODP;", "TCLI_CODP", true},
        {"", "TCLI_RS", "TCLI_RS", false, false, "S Order by TCLI_RS;", "TCLI_RS", false},
        {"", "TCLI_RS", "tcli_rs", false, false, "S Order by tcli_rs;", "tcli_rs", true},
    };
    for (const Case &c : cases) {
        QString order = c.order;
        bool changed = false;
        EXPECT_EQ(ui::Source_Classement("S", c.where, order, c.field, c.descending, c.refine, &changed),
                  c.source);
        EXPECT_EQ(order, c.newOrder);
        EXPECT_EQ(changed, c.changed);
    }
}

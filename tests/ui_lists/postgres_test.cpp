// The SQL that the list dialogs write, run on a PostgreSQL server database.
#include "demodb.h"
#include "familyfixture.h"
#include "listfixture.h"

#include "forms/recordcontrol.h"
#include "ui/fchercher.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"
#include "ui/listops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TEST(ListsPostgres, FilterSortAndFindOnAServerDatabase)
{
    REQUIRE_PG();
    Family fam;
    ui::resetContexteListe();
    auto demo = DemoDb::postgres(60);
    const QList<forms::DataGrid::Column> columns = {
        {"DEM_CODE", "Code", 900},  {"DEM_NOM", "Nom", 1500},    {"DEM_MONTANT", "Montant", 1200},
        {"DEM_DATE", "Date", 1200}, {"DEM_ACTIF", "Actif", 600}, {"DEM_MODE", "Mode", 600}};
    const QString source = "SELECT DEM_CODE, DEM_NOM, DEM_MONTANT, DEM_DATE, DEM_ACTIF, DEM_MODE FROM TDEMO "
                           "ORDER BY DEM_CODE";
    struct Case {
        int col, position;
        QString value, where;
        QVariantList params;
    };
    const QList<Case> cases = {
        {2, 0, "nom 1", "DEM_NOM LIKE ?", {"Nom 1%"}},
        {2, 5, "M 2", "DEM_NOM LIKE ?", {"%m 2%"}},
        {1, 1, "c005", "DEM_CODE = ?", {"C005"}},
        {2, 2, "Nom 3", "DEM_NOM <> ?", {"Nom 3"}},
        {4, 3, "15/03/2009", "DEM_DATE > ?", {QDateTime(QDate(2009, 3, 15), QTime(0, 0))}},
        {4, 2, "vide", "DEM_DATE IS NOT NULL", {}},
        {3, 4, "100,5", "DEM_MONTANT < ?", {100.5}},
        {5, 1, "OUI", "DEM_ACTIF = ?", {true}},
        {5, 1, "non", "DEM_ACTIF = ?", {false}},
        {6, 2, "0", "DEM_MODE <> ?", {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where.toStdString());
        FLISTE list(demo->database(), source, columns, "Liste");
        list.DBG_LISTE->setActiveCell(1, c.col);
        auto seen = onDialog<ui::FSELECT>([&](ui::FSELECT *d) {
            d->DBC3_SELECTION->setCurrentIndex(c.position);
            d->CTX3_SELECTION->setText(c.value);
            d->Cmd_GoSelection->click();
        });
        ui::Operation_liste(ui::OpListeFiltrer, list.DBG_LISTE, list.DBD_LISTE);
        EXPECT_TRUE(*seen);
        const int expected = demo->scalar("SELECT COUNT(*) FROM TDEMO WHERE " + c.where, c.params).toInt();
        EXPECT_GT(expected, 0);
        EXPECT_EQ(list.rows(), expected) << list.DBD_LISTE->recordSource().toStdString();
        EXPECT_TRUE(fam.takeMessages().isEmpty());
    }

    FLISTE list(demo->database(), source, columns, "Liste");
    list.DBG_LISTE->setActiveCell(1, 3);
    auto sorted = onDialog<ui::FCLASSE>([&](ui::FCLASSE *d) {
        d->FND3_OPTClasser[1]->setChecked(true);
        d->Cmd_GoClasser->click();
    });
    ui::Operation_liste(ui::OpListeClasser, list.DBG_LISTE, list.DBD_LISTE);
    EXPECT_TRUE(*sorted);
    EXPECT_EQ(list.current("DEM_CODE").toString(), "C060");

    list.DBG_LISTE->setActiveCell(1, 2);
    auto found = onDialog<ui::FCHERCHE>([&](ui::FCHERCHE *d) {
        d->FND3_OPTRECH[2]->setChecked(true);
        d->CTX3_CHERCHE->setText("OM 3");
        d->Cmd_GoCherche->click();
    });
    ui::Operation_liste(ui::OpListeChercher, list.DBG_LISTE, list.DBD_LISTE);
    EXPECT_TRUE(*found);
    EXPECT_EQ(list.current("DEM_NOM").toString(), "Nom 39");
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

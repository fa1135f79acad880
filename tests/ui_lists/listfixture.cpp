#include "listfixture.h"

#include "core/context.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "ui/listops.h"
#include "ui/listprint.h"

#include <QVBoxLayout>

FLISTE::FLISTE(db::Database &database, const QString &source, const QList<forms::DataGrid::Column> &columns,
               const QString &tooltip)
{
    setObjectName("FLISTE");
    DBD_LISTE = new forms::RecordControl(this);
    DBD_LISTE->setObjectName("DBD_LISTE");
    DBD_LISTE->setDatabase(&database);
    DBD_LISTE->setRecordSource(source);
    DBD_LISTE->setReadOnly(true);
    DBG_LISTE = new forms::DataGrid(this);
    DBG_LISTE->setObjectName("DBG_LISTE");
    DBG_LISTE->setToolTip(tooltip);
    DBG_LISTE->setDataSource(DBD_LISTE);
    DBG_LISTE->setColumns(columns);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBG_LISTE);
    resize(900, 500);
    DBD_LISTE->refresh();
}

int FLISTE::rows()
{
    DBG_LISTE->fetchAll();
    return DBG_LISTE->maxRows();
}

QVariant FLISTE::current(const QString &field) const
{
    return DBD_LISTE->value(field);
}

void ListsTest::SetUp()
{
    fam = std::make_unique<Family>();
    ui::resetContexteListe();
    forms::testing::reset();
    database = db::Database::open(fam->data(), "VOLSKAR.db");
    db::Transaction t(*database);
    database->execute("DELETE FROM TAFF");
    database->execute("DELETE FROM TAFF_ACPTE");
    const QStringList states{"C", "P", "V", "F"};
    for (int i = 1; i <= kJobs; ++i) {
        // Creation dates from 2028 to 2031, a few missing; some operations hold a quote or a %.
        const QVariant date =
            i % 100 == 0 ? QVariant() : QVariant(QDateTime(QDate(2028, 1, 1).addDays(i % 1400), QTime(0, 0)));
        QString operation = QString("Carrosserie %1").arg(i);
        if (i % 500 == 0)
            operation = QString("L'ATELIER %1").arg(i);
        if (i == 1234)
            operation = "Remise 50% atelier";
        if (i == 1500)
            operation = "ORDER BY WHERE 1500";
        database->execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, "
                          "TAFF_USERX1) VALUES (?, ?, ?, ?, ?, ?)",
                          {QString("A%1").arg(i, 5, 10, QChar('0')), states[i % 4],
                           QString("CLI%1").arg(i % 50, 3, 10, QChar('0')), date, operation, i % 3 == 0});
        database->execute("INSERT INTO TAFF_ACPTE (TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, TAFF_ACPTE_Num, "
                          "TAFF_ACPTE_MontantHT, TAFF_ACPTE_CodeTva) VALUES (?, ?, ?, ?, ?)",
                          {QString("B%1").arg(i % 1000, 4, 10, QChar('0')),
                           QDateTime(QDate(2030, 1, 1).addDays(i % 365), QTime(0, 0)), i, i * 1.5, i % 3});
    }
    t.commit();
}

void ListsTest::TearDown()
{
    ui::setFichierImpressionListe(QString());
    ui::resetContexteListe();
    forms::testing::reset();
    database.reset();
    fam.reset();
}

std::unique_ptr<FLISTE> ListsTest::jobList(const QString &source)
{
    const QString sql = source.isEmpty()
                            ? "SELECT TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, "
                              "TAFF_USERX1 FROM TAFF ORDER BY TAFF_Numaff"
                            : source;
    return std::make_unique<FLISTE>(*database, sql,
                                    QList<forms::DataGrid::Column>{{"TAFF_Numaff", "Affaire", 1200},
                                                                   {"TAFF_Etat", "Etat", 600},
                                                                   {"TAFF_CodCli", "Client", 1200},
                                                                   {"TAFF_DatCrea", "Création", 1400},
                                                                   {"TAFF_LibOpe", "Opération", 3000},
                                                                   {"TAFF_USERX1", "Contrôlé", 800}},
                                    "Liste des affaires");
}

std::unique_ptr<FLISTE> ListsTest::paymentList()
{
    return std::make_unique<FLISTE>(
        *database,
        "SELECT TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, TAFF_ACPTE_Num, TAFF_ACPTE_MontantHT, "
        "TAFF_ACPTE_CodeTva "
        "FROM TAFF_ACPTE ORDER BY TAFF_ACPTE_Num",
        QList<forms::DataGrid::Column>{{"TAFF_ACPTE_NumAff", "Affaire", 1000},
                                       {"TAFF_ACPTE_DateAcpte", "Date", 1400},
                                       {"TAFF_ACPTE_Num", "Numéro", 900},
                                       {"TAFF_ACPTE_MontantHT", "Montant HT", 1400, 2},
                                       {"TAFF_ACPTE_CodeTva", "TVA", 600}},
        "Liste des acomptes");
}

int ListsTest::count(const QString &table, const QString &where, const QVariantList &params)
{
    return database
        ->scalar("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : QString(" WHERE " + where)),
                 params)
        .toInt();
}

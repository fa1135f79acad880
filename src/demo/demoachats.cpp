#include "demo/demoachats_p.h"

#include "db/database.h"

#include <QDate>
#include <QList>
#include <QVariantList>

namespace demo {

namespace {

void achats(db::Database &d)
{
    d.execute(QStringLiteral("INSERT INTO TPAR (TPAR_TarAAuto, TPAR_IMPUTFOU, TPAR_CODTVA) VALUES (?, ?, ?)"),
              {true, QStringLiteral("601000"), QStringLiteral("3")});
    const QVariantList taux[] = {{"1", 20.0}, {"2", 5.5}, {"3", 10.0}};
    for (const QVariantList &t : taux)
        d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)"), t);
    d.execute(QStringLiteral("INSERT INTO TLIV (TLIV_AdrLivr1, TLIV_AdrLivr2, TLIV_CodPLivr, TLIV_VilleLivr) "
                             "VALUES ('Carrosserie Volskar', 'Zone artisanale du Pont', '56000', 'Vannes')"));
    // The years and letters of the program's job counter, and those of the demo jobs (A, B).
    const int year = QDate::currentDate().year();
    QList<int> years{2024, 2025};
    for (int i = 0; i < 3; ++i)
        if (!years.contains(year + i))
            years.append(year + i);
    for (int y : years)
        d.execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourCmde) "
                                 "VALUES (?, ?, ?)"),
                  {QString::number(y), QString(QChar(u'A' + (y - 2024 + 26 * 4) % 26)), y == year ? 12 : 1});
}

void stock(db::Database &d)
{
    // Two manufactured heads; the door is also a sub-assembly of the box.
    const QVariantList tetes[] = {{"CAISSE-STD", "Caisse standard 6 m"}, {"CAISSE-PORTE", "Porte arrière"}};
    for (const QVariantList &t : tetes)
        d.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                           "TARTI_UNST_LIB, TARTI_UNACH_LIB, TARTI_UNACH_COEF, TARTI_FOURN, "
                           "TARTI_QTEDISP, TARTI_Desactive) VALUES (?, ?, 'F', 'SEM', 'UN', 'UN', 1, "
                           "'INTERNE', 0, ?)"),
            t + QVariantList{false});
    const QDate today = QDate::currentDate();
    // Parent, variant, component, rank, quantity, start, end: an expired link and a variant.
    const QVariantList liens[] = {
        {"CAISSE-STD", "00", "TOLE-ALU2", 1, 24.0, QVariant(), QVariant()},
        {"CAISSE-STD", "00", "CAISSE-PORTE", 2, 1.0, today.addYears(-1), QVariant()},
        {"CAISSE-STD", "00", "VIS-M8", 3, 200.0, QVariant(), today.addDays(-1)},
        {"CAISSE-STD", "01", "JOINT-EPDM", 1, 18.0, QVariant(), QVariant()},
        {"CAISSE-PORTE", "00", "TOLE-ALU2", 1, 3.5, QVariant(), QVariant()},
        {"CAISSE-PORTE", "00", "VIS-M8", 2, 40.0, QVariant(), QVariant()}};
    for (const QVariantList &l : liens)
        d.execute(QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                 "TLIEN_NUMORD, TLIEN_QTEUNI, TLIEN_DebApplic, TLIEN_FinApplic) "
                                 "VALUES (?, ?, ?, '00', ?, ?, ?, ?)"),
                  l);
}

} // namespace

void demoAchats(schema::Base base, db::Database &module)
{
    if (base == schema::Base::Achats)
        achats(module);
    if (base == schema::Base::Stock)
        stock(module);
}

} // namespace demo

#include "reservationfixture.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "stock/ouvrestock.h"

namespace {

QString nombre(double v)
{
    return QString::number(v, 'g', 10);
}

} // namespace

QString demandeTexte(const QString &code, double qte, const QString &fourn, const QString &ref, double pun,
                     const QString &imput, int commande)
{
    return QStringList{code,
                       nombre(qte),
                       Souhait.toString(Qt::ISODate),
                       fourn,
                       ref,
                       nombre(pun),
                       imput,
                       "0",
                       "C",
                       QDate::currentDate().toString(Qt::ISODate),
                       Souhait.addDays(commande).toString(Qt::ISODate),
                       Job,
                       "JD",
                       "ATL"}
        .join('|');
}

QString stockTexte(double disp, double res)
{
    return nombre(disp) + "|" + nombre(res);
}

void ReservationFixture::SetUp()
{
    if (moteur() == db::Engine::PostgreSQL)
        REQUIRE_PG();
    fam = std::make_unique<VentesFamily>(moteur());
    core::Context &c = core::ctx();
    c.Profil_Courant = "*";
    forms::testing::reset();
    ASSERT_TRUE(stock::ouvre_stock());
    repStock = c.Rep_Stock;
    fam->run(1, "DELETE FROM TARTI WHERE TARTI_CODART LIKE 'RSV-%' OR TARTI_CODART IN ('ABC12', 'A1')");
    fam->run(5, "DELETE FROM TDEM");
    fam->run(5, "DELETE FROM TARTI_IMPUT");
    fam->run(5, "DELETE FROM TFOU WHERE TFOU_CodFourn = 'FRSV'");
    fam->run(
        5, "INSERT INTO TFOU (TFOU_CodFourn, TFOU_RSFourn) VALUES ('FRSV', 'Fournisseur des réservations')");
    fam->run(5, "DELETE FROM TTRF WHERE TTRF_CODFOURN = 'FRSV'");
    const QString tarif =
        "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_DELAI, "
        "TTRF_Punit, TTRF_maxtranche1, TTRF_Punit2) VALUES (?, 'FRSV', '', ?, ?, ?, ?, ?)";
    fam->run(5, tarif, {"RSV-A", "REF-A", 3, 2.5, 8, 2});
    fam->run(5, tarif, {"RSV-Z", "REF-Z", 0, 4, 0, 0});
}

void ReservationFixture::TearDown()
{
    fam.reset();
    forms::testing::reset();
}

void ReservationFixture::article(const QString &code, const ArticleCas &a)
{
    fam->run(1,
             "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_QTEDISP, "
             "TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, TARTI_stkneg, TARTI_STKTAMP, TARTI_GESTLOTS, "
             "TARTI_UNST_LIB, TARTI_UNACH_LIB, TARTI_UNACH_COEF, TARTI_FOURN, TARTI_DL, TARTI_INITOPER, "
             "TARTI_Desactive, TARTI_DestockManu) VALUES (?, ?, ?, ?, ?, ?, 6, 0, ?, 0, ?, ?, ?, ?, ?, ?, "
             "'JD', ?, ?)",
             {code, QString("Article " + code), a.type,
              a.sousType.isEmpty() ? QVariant() : QVariant(a.sousType), a.disp, a.res, true, false, a.unSt,
              a.unAch.isEmpty() ? QVariant() : QVariant(a.unAch), a.coef,
              a.fourn.isEmpty() ? QVariant() : QVariant(a.fourn), a.dl, false, false});
}

void ReservationFixture::demandeExistante(const QString &code, double qte)
{
    fam->run(
        5,
        "INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_DatLivrSouh, TDEM_CodFour, TDEM_Ref, TDEM_Pun, "
        "TDEM_Imput, TDEM_PCrem, TDEM_ORI, TDEM_DatDem, TDEM_DatCmde, TDEM_Emploi, TDEM_INITOPER, TDEM_Site) "
        "VALUES (?, ?, ?, 'FRSV', 'ANC', 1, '601', 0, 'C', ?, ?, ?, 'JD', 'ATL')",
        {code, qte, Souhait, QDate::currentDate(), Souhait.addDays(-30), Job});
}

QString ReservationFixture::stockDe(const QString &code) const
{
    auto d = fam->autreConnexion(1);
    auto rs =
        d->openRecordset("SELECT TARTI_QTEDISP, TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {code});
    return rs->eof() ? QString("none")
                     : stockTexte(rs->toDouble("TARTI_QTEDISP"), rs->toDouble("TARTI_QTERES"));
}

QStringList ReservationFixture::demandes(const QString &code) const
{
    auto d = fam->autreConnexion(5);
    auto rs = d->openRecordset("SELECT * FROM TDEM WHERE TDEM_Codart = ? ORDER BY TDEM_Num", {code});
    QStringList out;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList v;
        for (const char *f : {"TDEM_Codart", "TDEM_Qte", "TDEM_DatLivrSouh", "TDEM_CodFour", "TDEM_Ref",
                              "TDEM_Pun", "TDEM_Imput", "TDEM_PCrem", "TDEM_ORI", "TDEM_DatDem",
                              "TDEM_DatCmde", "TDEM_Emploi", "TDEM_INITOPER", "TDEM_Site"}) {
            const QVariant x = rs->value(QString(f));
            const QString nom(f);
            if (nom.contains("Dat"))
                v.append(x.toDate().toString(Qt::ISODate));
            else if (nom == "TDEM_Qte" || nom == "TDEM_Pun" || nom == "TDEM_PCrem")
                v.append(nombre(x.toDouble()));
            else
                v.append(x.toString());
        }
        out.append(v.join('|'));
    }
    return out;
}

QStringList ReservationFixture::quantites() const
{
    QStringList out{stockDe("RSV-A")};
    auto d = fam->autreConnexion(5);
    auto rs = d->openRecordset("SELECT TDEM_Qte FROM TDEM WHERE TDEM_Codart = 'RSV-A' ORDER BY TDEM_Num");
    for (; !rs->eof(); rs->moveNext())
        out.append(nombre(rs->toDouble("TDEM_Qte")));
    return out;
}

#include "demo/demonumerotation_p.h"

#include "db/database.h"
#include "invoicing/numerotationfac.h"

#include <QDate>
#include <QVariant>

namespace demo {

namespace {

// The columns that name an invoice of the program's database, beside TFAC's own key.
const char *const referencesAppli[][2] = {
    {"TFAC_DETAIL", "TFAC_DETAIL_NumFact"},
    {"TFAC", "TFAC_NumFactRef"},
    {"TAFF_DETAIL", "TAFF_DETAIL_NumFact"},
    {"TAFF_ACPTE", "TAFF_ACPTE_NumFact"},
};

void renommer(db::Database &appli, db::Database &encaissement, const QString &ancien, const QString &nouveau)
{
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_NumFact = ? WHERE TFAC_NumFact = ?"), {nouveau, ancien});
    for (const auto &r : referencesAppli)
        appli.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                          .arg(QString::fromLatin1(r[0]), QString::fromLatin1(r[1])),
                      {nouveau, ancien});
    encaissement.execute(
        QStringLiteral("UPDATE TENC_DETAIL SET TENC_DETAIL_NumFact = ? WHERE TENC_DETAIL_NumFact = ?"),
        {nouveau, ancien});
}

} // namespace

QString nomDocumentFacture(const QString &numero)
{
    return numero.right(7) + QStringLiteral(".FAC");
}

NumerosDemo numeroterFactures(db::Database &appli, db::Database &encaissement)
{
    const db::ResultRows par =
        appli.readRows(QStringLiteral("SELECT TPAR_NumContinue, TPAR_SeqFac2, TPAR_SeqFac3 FROM TPAR"));
    invoicing::ParametresNumFact parametres;
    if (!par.isEmpty())
        parametres = {par.value(0, 0).toBool(), par.value(0, 1).toInt(), par.value(0, 2).toInt()};
    // In the order of their dates; on one day, in the order of the story's keys.
    const db::ResultRows factures = appli.readRows(QStringLiteral(
        "SELECT TFAC_NumFact, TFAC_DATFACT FROM TFAC WHERE TFAC_NumFact NOT LIKE 'PF-%' "
        "ORDER BY TFAC_DATFACT, TFAC_NumFact"));
    NumerosDemo numeros;
    db::Transaction t(appli);
    db::Transaction te(encaissement);
    // Every row first under a key outside any series, so that none is counted before its turn.
    QList<int> sequences;
    for (int i = 0; i < factures.size(); ++i) {
        const QString cle = factures.value(i, 0).toString();
        const bool regle = cle.size() == 9 && cle.toLongLong() > 0;
        sequences.append(regle && parametres.numContinue ? invoicing::Sequence_Du_Numero(cle, parametres) : 1);
        renommer(appli, encaissement, cle, QStringLiteral("~%1").arg(i));
    }
    for (int i = 0; i < factures.size(); ++i) {
        const invoicing::ChoixSequence choix{parametres.numContinue && parametres.seqFac2 > 0, sequences.at(i)};
        const QString numero =
            invoicing::Calcul_NumFact(appli, QString(), factures.value(i, 1), choix, parametres);
        renommer(appli, encaissement, QStringLiteral("~%1").arg(i), numero);
        numeros.insert(factures.value(i, 0).toString(), numero);
    }
    te.commit();
    t.commit();
    return numeros;
}

} // namespace demo

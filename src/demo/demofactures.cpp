#include "demo/demofactures_p.h"

#include "demo/demonumerotation_p.h"
#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QVariant>

namespace demo {

void demoFacturesAffaires(db::Database &appli)
{
    for (const char *numero : {"F24001", "F24003", "F24004"})
        appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_TypAff = 'SPE' WHERE TFAC_NumFact = ?"),
                      {QString::fromLatin1(numero)});
    // F24003 went to the sales ledger.
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_EXPORTE = ? WHERE TFAC_NumFact = 'F24003'"), {true});
    // The verified pre-invoice of A0105: parts, a subtotal, labour, a subtotal.
    appli.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                                 "TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, "
                                 "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_NumAff, TFAC_TypAff, "
                                 "TFAC_Acompte, TFAC_CodTva) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, '1', '1', 0, ?, 'SPE', ?, '1')"),
                  {QStringLiteral("PF-A0105"), QStringLiteral("ULTRAFROID"), QDate(2024, 4, 15), QStringLiteral("VIR"),
                   QStringLiteral("30F"), 170.0, 34.0, QStringLiteral("A0105"), false});
    const QVariantList lignes[] = {
        {1, QStringLiteral("M"), QStringLiteral("TOLE-ALU2"), QStringLiteral("Tôle alu 2 mm"), 1.0, 100.0},
        {2, QStringLiteral("F"), QStringLiteral("JOINT-EPDM"), QStringLiteral("Joints de porte"), 2.0, 25.0},
        {3, QStringLiteral("X"), QStringLiteral("="), QStringLiteral("Sous-total caisse"), QVariant(), QVariant()},
        {4, QStringLiteral("T"), QStringLiteral("MO*TOL"), QStringLiteral("Tôlerie"), 0.5, 40.0},
        {5, QStringLiteral("X"), QStringLiteral("="), QStringLiteral("Sous-total main d'oeuvre"), QVariant(),
         QVariant()},
    };
    for (const QVariantList &l : lignes)
        appli.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                     "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                                     "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Destocke) "
                                     "VALUES ('PF-A0105', ?, ?, ?, ?, ?, ?, '1', ?)"),
                      l + QVariantList{l.at(1) == QStringLiteral("M")});
    calculerMontantPrefacture(appli, QStringLiteral("PF-A0105"));
}

void demoDocumentsFactures(const QString &data, const NumerosDemo &numeros)
{
    const QString documents = data + QStringLiteral("DOC_VOLSKAR/");
    if (!QDir().mkpath(documents))
        return;
    const struct {
        const char *cle, *titre;
    } faits[] = {{"F24001", "Facture"}, {"A24002", "Avoir"}};
    for (const auto &f : faits) {
        const QString numero = numeros.value(QString::fromLatin1(f.cle));
        QFile fac(documents + nomDocumentFacture(numero));
        if (fac.open(QIODevice::WriteOnly))
            fac.write(QString(QString::fromLatin1(f.titre) + QLatin1Char(' ') + numero + QLatin1Char('\n')).toUtf8());
    }
}

} // namespace demo

#include "demo/demofacturesmail_p.h"

#include "demo/demofacturer_p.h"
#include "demo/demonumerotation_p.h"

#include "db/database.h"
#include "jobs/faffregles.h"
#include "word/application.h"
#include "word/document.h"

#include <QDate>
#include <QVariant>

namespace demo {

namespace {

struct Facture {
    const char *numero, *affaire;
    QDate date;
    double ht, port, frais;
    bool editee;
};
const Facture factures[] = {
    {"F24135", "A0136", QDate(2024, 7, 3), 8400, 0, 0, true},
    {"F24136", "A0136", QDate(2024, 7, 17), 8400, 0, 0, true},
    {"F24137", "A0137", QDate(2024, 7, 29), 1250, 90, 8.5, true},
    {"F24138", "A0136", QDate(2024, 8, 6), 8400, 0, 0, true},
    {"F24139", "A0137", QDate(2024, 8, 21), 2300, 0, 0, true},
    {"F24140", "A0136", QDate(2024, 8, 28), 8400, 0, 0, false},
};

} // namespace

void demoFacturesMail(schema::Base base, db::Database &module)
{
    if (base != schema::Base::Appli)
        return;
    module.execute(QStringLiteral("UPDATE TCLI SET TCLI_EMAILFACT = ? WHERE TCLI_CODE = 'TRANS02'"),
                   {QStringLiteral("factures@lefevre.example")});
    const QVariantList jobs[] = {
        {QStringLiteral("A0136"), QDate(2024, 2, 12), QStringLiteral("Six caisses frigorifiques"),
         QStringLiteral("Porteurs 19 t"), QStringLiteral("TR-136-AA"), QStringLiteral("D24-036")},
        {QStringLiteral("A0137"), QDate(2024, 3, 4), QStringLiteral("Hayons et ridelles"),
         QStringLiteral("Semi-remorques"), QStringLiteral("TR-137-BB"), QVariant()},
    };
    // Created, as the job window writes them; invoiced below by the invoice's save.
    for (const QVariantList &j : jobs) {
        module.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_Contact, "
                                      "TAFF_DatCrea, TAFF_LibOpe, TAFF_NatVeh, TAFF_Immatr, TAFF_NumDev) "
                                      "VALUES (?, ' ', 'TRANS02', 'M. Lefèvre', ?, ?, ?, ?, ?)"),
                       j);
        jobs::ajouterHistoriqueEtat(module, j.at(0).toString(), QStringLiteral(" "), j.at(1).toDate());
    }
    // Each invoice is a pre-invoice of its job invoiced by the invoice's save.
    for (const Facture &f : factures) {
        const QString prefacture = QStringLiteral("PF-") + QString::fromLatin1(f.affaire);
        const double tva = f.ht * 0.2;
        module.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
                "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
                "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff, TFAC_TxESC) "
                "VALUES (?, 'TRANS02', ?, ?, ?, ?, ?, ?, 'VIR', '45N', '1', '1', '1', 0, ?, 'SPE', 0)"),
            QVariantList{prefacture, f.date, f.ht, f.port, f.frais, tva, QString::fromLatin1(f.affaire),
                         false});
        module.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                           "VALUES (?, 1, 'T', ?, 1, ?, '1', '706000')"),
            QVariantList{prefacture,
                         QString(QStringLiteral("Travaux de l'affaire ") + QString::fromLatin1(f.affaire)),
                         f.ht});
        facturerPrefacture(module, prefacture, QString::fromLatin1(f.numero), f.date);
    }
}

void demoDocumentsFacturesMail(const QString &data, const QHash<QString, QString> &numeros)
{
    for (const Facture &f : factures) {
        if (!f.editee)
            continue;
        const QString numero = numeros.value(QString::fromLatin1(f.numero));
        const double tva = f.ht * 0.2;
        // The edited invoice's document, as the edition leaves it beside the database.
        word::Application app;
        word::Document *doc = app.add();
        const double ttc = f.ht + tva + f.port * 1.2 + f.frais * 1.2;
        doc->selection().typeText(QStringLiteral("Transports Lefèvre & Fils\rFACTURE N° %1 du %2\r"
                                                 "Total HT %3   TVA %4   Total TTC %5")
                                      .arg(numero, f.date.toString(QStringLiteral("dd/MM/yyyy")),
                                           QString::number(f.ht + f.port + f.frais, 'f', 2),
                                           QString::number(ttc - f.ht - f.port - f.frais, 'f', 2),
                                           QString::number(ttc, 'f', 2)));
        doc->saveAs(data + nomDocumentFacture(numero));
    }
}

} // namespace demo

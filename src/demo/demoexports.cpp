#include "demo/demoexports_p.h"

#include "exchange/definitions.h"

#include <QDir>

namespace demo {

void demoExports(db::Database &appli, const QString &family)
{
    QDir(family).mkpath(QStringLiteral("export"));

    exchange::Definition clients;
    clients.numDef = 1;
    clients.libelle = QStringLiteral("Clients pour la comptabilité");
    clients.type = QStringLiteral("E");
    clients.separateur = QStringLiteral(";");
    clients.requete = QStringLiteral("QEXP_CLIENTS");
    clients.fichier = QStringLiteral("export\\CLIENTS.TXT");
    clients.entete = QStringLiteral("CODE;NOM;ADRESSE;CP;VILLE;PAYS;TVA;MAJ");
    clients.champs = {
        {1, 1, QStringLiteral("TCLI_Code"), QStringLiteral("C"), 0, {}},
        {1, 2, QStringLiteral("TCLI_RSFact"), QStringLiteral("C"), 0, {}},
        {1, 3, QStringLiteral("TCLI_ADRFACT1"), QStringLiteral("C"), 0, {}},
        {1, 4, QStringLiteral("TCLI_CODPFACT"), QStringLiteral("C"), 0, {}},
        {1, 5, QStringLiteral("TCLI_VILLEFACT"), QStringLiteral("C"), 0, {}},
        {1, 6, QStringLiteral("TCLI_PAYSFACT"), QStringLiteral("C"), 0, {}},
        {1, 7, QStringLiteral("TCLI_TVAINTRA"), QStringLiteral("C"), 0, {}},
        {1, 8, QStringLiteral("TCLI_DatMaj"), QStringLiteral("D"), 0, QStringLiteral("dd/mm/yyyy")}};
    exchange::Enregistrer_Definition(
        appli, clients,
        QStringLiteral(
            "SELECT '1' AS CODLIG, TCLI_Code, TCLI_RSFact, TCLI_ADRFACT1, TCLI_CODPFACT, TCLI_VILLEFACT, "
            "TCLI_PAYSFACT, TCLI_TVAINTRA, TCLI_DatMaj FROM TCLI ORDER BY TCLI_Code"));

    // The accounting file of the sales ledger: fixed-width lines from TEXPV, the customer row on
    // the customer's code, debit and credit each in its column.
    exchange::Definition ventes;
    ventes.numDef = 3;
    ventes.libelle = QStringLiteral("Écritures des ventes");
    ventes.type = QStringLiteral("E");
    ventes.requete = QStringLiteral("QEXP_VENTES");
    ventes.fichier = QStringLiteral("export\\VENTES.TXT");
    for (qint32 enreg = 1; enreg <= 4; ++enreg) {
        const QString compte = enreg == 4 ? QStringLiteral("TEXPV_CODCLI") : QStringLiteral("TEXPV_COMPTE");
        ventes.champs +=
            {{enreg, 1, QStringLiteral("\"VE\""), QStringLiteral("C"), 0, {}},
             {enreg, 3, QStringLiteral("TEXPV_DatFact"), QStringLiteral("D"), 0, QStringLiteral("ddmmyy")},
             {enreg, 9, compte, QStringLiteral("C"), 10, {}},
             {enreg, 19, QStringLiteral("TEXPV_NumFact"), QStringLiteral("C"), 12, {}},
             {enreg, 31, QStringLiteral("TEXPV_LIBELLE"), QStringLiteral("C"), 30, {}},
             {enreg, 61, QStringLiteral("DEBIT"), QStringLiteral("N"), 0, QStringLiteral("000000000.00")},
             {enreg, 73, QStringLiteral("CREDIT"), QStringLiteral("N"), 0, QStringLiteral("000000000.00")},
             {enreg, 85, QStringLiteral("TEXPV_DATECH"), QStringLiteral("D"), 0, QStringLiteral("ddmmyy")},
             {enreg, 91, QStringLiteral("TEXPV_CODANO"), QStringLiteral("C"), 1, {}}};
    }
    exchange::Enregistrer_Definition(
        appli, ventes,
        QStringLiteral(
            "SELECT TEXPV_CODLIG AS CODLIG, TEXPV_DatFact, TEXPV_COMPTE, TEXPV_CODCLI, TEXPV_NumFact, "
            "TEXPV_LIBELLE, CASE WHEN TEXPV_MONTANT < 0 THEN -TEXPV_MONTANT ELSE 0 END AS DEBIT, "
            "CASE WHEN TEXPV_MONTANT > 0 THEN TEXPV_MONTANT ELSE 0 END AS CREDIT, TEXPV_DATECH, "
            "TEXPV_CODANO FROM TEXPV ORDER BY TEXPV_ID"));

    exchange::Definition comptes;
    comptes.numDef = 2;
    comptes.libelle = QStringLiteral("Import des comptes de ventes");
    comptes.type = QStringLiteral("I");
    comptes.separateur = QStringLiteral(";");
    comptes.requete = QStringLiteral("QIMP_COMPTES");
    comptes.fichier = QStringLiteral("export\\COMPTES.TXT");
    comptes.champs = {{1, 1, QStringLiteral("TIMP_CODE"), QStringLiteral("C"), 0, {}},
                      {1, 2, QStringLiteral("TIMP_libelle"), QStringLiteral("C"), 0, {}}};
    exchange::Enregistrer_Definition(
        appli, comptes, QStringLiteral("SELECT TIMP_CODE, TIMP_libelle, TIMP_Detaille FROM TIMP"));
}

} // namespace demo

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

#include "product_invoices/reglesentete.h"

#include "db/database.h"
#include "db/recordset.h"
#include "invoicing/creationfac.h"

namespace product_invoices {

namespace {

QString texte(const db::Recordset &rs, const QString &champ)
{
    return rs.isNull(champ) ? QString() : rs.text(champ);
}

} // namespace

ClientLu Lire_Client(const db::Recordset &rs)
{
    ClientLu c;
    c.code = texte(rs, QStringLiteral("TCLI_CODE"));
    c.raisonSociale = texte(rs, QStringLiteral("TCLI_RS"));
    c.alerte = texte(rs, QStringLiteral("TCLI_Alerte"));
    c.pays = texte(rs, QStringLiteral("TCLI_Pays"));
    c.modPaie = texte(rs, QStringLiteral("TCLI_ModPaie"));
    c.typTrait = texte(rs, QStringLiteral("TCLI_TypTrait"));
    c.condPaie = texte(rs, QStringLiteral("TCLI_Condpaie"));
    c.categ = texte(rs, QStringLiteral("TCLI_CATEG"));
    c.valide = rs.value(QStringLiteral("TCLI_Valide"));
    c.pcRemise = rs.value(QStringLiteral("TCLI_Pcremise"));
    return c;
}

PriseClientFacture Prise_Client_Facture(const ClientLu &client, const EtatEntete &etat,
                                        const QString &codTvaDefaut, const QList<float> &taux,
                                        const QStringList &codes)
{
    PriseClientFacture p;
    p.alerte = client.alerte.trimmed();
    p.valide = client.valide.isNull() || client.valide.toBool();
    if (!p.valide)
        return p;
    p.code = client.code;
    p.raisonSociale = client.raisonSociale;
    if (etat.creation) {
        const QString pays = client.pays.trimmed();
        if (!pays.isEmpty() && pays != QLatin1String("F"))
            p.codeTVA = invoicing::Code_TVA_Pays(pays, codTvaDefaut, taux, codes);
        if (etat.modPaie.isEmpty())
            p.modPaie = client.modPaie;
        p.typTrait = client.typTrait;
        if (etat.condPaie.isEmpty())
            p.condPaie = client.condPaie;
    }
    p.remise = client.pcRemise.isNull() ? 0.0 : client.pcRemise.toDouble();
    p.categ = client.categ;
    if (etat.creation && etat.direct) {
        p.direct = true;
        p.modPaie = client.modPaie;
        p.typTrait = client.typTrait;
    }
    return p;
}

AffaireLue Lire_Affaire(db::Database &appli, const QString &numAff)
{
    AffaireLue a;
    if (numAff.isEmpty())
        return a;
    const auto rs = appli.openRecordset(
        QStringLiteral(
            "SELECT TAFS_Site, TAFS_Condpaie, TAFS_CAL, TAFS_CODCLI, TAFS_NomClient, TAFS_NumCmde, "
            "TAFS_STAT1, TAFS_STAT2, TAFS_STAT3 FROM TAFS WHERE TAFS_Numaff = ?"),
        {numAff}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return a;
    a.trouvee = true;
    a.site = texte(*rs, QStringLiteral("TAFS_Site"));
    a.condPaie = texte(*rs, QStringLiteral("TAFS_Condpaie"));
    a.cal = texte(*rs, QStringLiteral("TAFS_CAL"));
    a.codCli = texte(*rs, QStringLiteral("TAFS_CODCLI"));
    a.nomClient = texte(*rs, QStringLiteral("TAFS_NomClient"));
    a.numCmde = texte(*rs, QStringLiteral("TAFS_NumCmde"));
    a.stat1 = texte(*rs, QStringLiteral("TAFS_STAT1"));
    a.stat2 = texte(*rs, QStringLiteral("TAFS_STAT2"));
    a.stat3 = texte(*rs, QStringLiteral("TAFS_STAT3"));
    return a;
}

RefusAffaire Refus_Affaire(const QString &numAff, const AffaireLue &affaire, bool multiSites)
{
    if (numAff == QLatin1String("*"))
        return RefusAffaire::Etoile;
    if (!affaire.trouvee)
        return RefusAffaire::Inconnue;
    if (multiSites && affaire.site.trimmed().isEmpty())
        return RefusAffaire::SansSite;
    return RefusAffaire::Aucun;
}

} // namespace product_invoices

#include "demo/demofichesclients_p.h"

#include "core/errors.h"
#include "customers/clients.h"
#include "db/database.h"
#include "invoicing/factures.h"

#include <QHash>
#include <QVariant>

namespace demo {

namespace {

bool codeDe(db::Database &appli, const char *table, const char *cle, const QString &code)
{
    return !code.isEmpty() && appli.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                               .arg(QString::fromLatin1(table), QString::fromLatin1(cle)),
                                           {code})
                                      .toInt() > 0;
}

} // namespace

void enregistrerFicheClient(db::Database &appli, const QStringList &colonnes, const QVariantList &valeurs)
{
    QHash<QString, QVariant> fiche;
    for (int i = 0; i < colonnes.size() && i < valeurs.size(); ++i)
        fiche.insert(colonnes.at(i).toUpper(), valeurs.at(i));
    const auto texte = [&fiche](const char *colonne) {
        const QVariant v = fiche.value(QString::fromLatin1(colonne).toUpper());
        return v.isNull() ? QString() : v.toString();
    };
    customers::SaisieClient s;
    s.code = texte("TCLI_Code");
    s.rs = texte("TCLI_RS");
    s.codP = texte("TCLI_CodP");
    s.ville = texte("TCLI_Ville");
    s.categAffichee = codeDe(appli, "TCAT", "TCAT_CODE", texte("TCLI_Categ"));
    s.fiabiliteAffichee = codeDe(appli, "TFIA", "TFIA_Code", texte("TCLI_Fiabilite"));
    s.valide = fiche.value(QStringLiteral("TCLI_VALIDE")).toBool();
    s.codPFact = texte("TCLI_CodPFact");
    s.villeFact = texte("TCLI_VilleFact");
    s.condPaie = texte("TCLI_CondPaie");
    s.condPaieAffichee = codeDe(appli, "TCDP", "TCDP_CODE", s.condPaie);
    s.modPaie = texte("TCLI_ModPaie");
    s.modPaieAffichee = invoicing::Codes_ModRegl().contains(s.modPaie);
    s.typTrait = texte("TCLI_TYPTRAIT");
    s.banque = texte("TCLI_Banque");
    s.iban = texte("TCLI_IBAN");
    const customers::ControleClient controle = customers::controleClient(s);
    if (!controle.accepte())
        throw core::AppError(
            0, QStringLiteral("Client %1 : %2 (%3)").arg(s.code, controle.message, controle.champ));

    QStringList noms = colonnes;
    QVariantList donnees = valeurs;
    if (controle.ibanParDefaut) {
        const qsizetype iban = noms.indexOf(QStringLiteral("TCLI_IBAN"));
        if (iban >= 0)
            donnees[iban] = customers::ibanParDefaut();
        else {
            noms.append(QStringLiteral("TCLI_IBAN"));
            donnees.append(customers::ibanParDefaut());
        }
    }
    QStringList marques;
    for (int i = 0; i < noms.size(); ++i)
        marques.append(QStringLiteral("?"));
    customers::enregistrerClient(appli, nullptr, nullptr, QString(), s.code, [&] {
        appli.execute(QStringLiteral("INSERT INTO TCLI (%1) VALUES (%2)")
                          .arg(noms.join(QStringLiteral(", ")), marques.join(QStringLiteral(", "))),
                      donnees);
        return true;
    });
}

} // namespace demo

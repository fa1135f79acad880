#include "preinvoice/enregistrement.h"

#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "jobs/faffregles.h"
#include "preinvoice/prefactures.h"

namespace preinvoice {

std::optional<RefusEntete> Controle_Entete(const EnteteSaisie &s)
{
    const auto vide = [](const QString &t) { return t.trimmed().isEmpty(); };
    if (vide(s.numAff))
        return RefusEntete{ChampEntete::NumAff, QStringLiteral("Données saisie incompletes (N° affaire).")};
    if (vide(s.condPaie))
        return RefusEntete{ChampEntete::CondPaie,
                           QStringLiteral("Données saisie incompletes (cond. paiement).")};
    if (vide(s.modPaie))
        return RefusEntete{ChampEntete::ModPaie,
                           QStringLiteral("Données saisie incompletes (Mode paiement).")};
    if (s.modPaie == QLatin1String("TRT") && vide(s.typTrait))
        return RefusEntete{ChampEntete::TypTrait,
                           QStringLiteral("Données saisie incompletes(Type de traite).")};
    if (vide(s.codTVADef))
        return RefusEntete{ChampEntete::CodTVADef,
                           QStringLiteral("Données saisie incompletes (TVA par défaut).")};
    return std::nullopt;
}

QString Message_Refus(RefusAffaire refus)
{
    switch (refus) {
    case RefusAffaire::Aucun:
        break;
    case RefusAffaire::PrefactureExistante:
        return QStringLiteral("Une préfacture existe déjà pour cette affaire.");
    case RefusAffaire::Garantie:
        return QStringLiteral("Cette affaire s'effectue sous garantie et ne peut donc pas être préfacturée.");
    case RefusAffaire::EtatBloquant:
        return QStringLiteral("L'état d'avancement de l'affaire ne permet pas d'effectuer cette opération");
    case RefusAffaire::HorsListe:
        return QStringLiteral("Cette affaire ne peut pas être préfacturée.");
    }
    return QString();
}

QString Numero_Prefacture(const QString &numAff)
{
    return prefixePrefacture() + numAff;
}

bool Prefacture_Existe(db::Database &appli, const QString &numAff)
{
    return !appli
                .scalar(QStringLiteral("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumFact = ?"),
                        {Numero_Prefacture(numAff)})
                .isNull();
}

bool Etat_Bloque_Facturation(db::Database &appli, const QString &etat)
{
    auto rs = appli.openRecordset(QStringLiteral("SELECT TETAT_Bloque_Fact FROM TETAT WHERE TETAT_CODE = ?"),
                                  {etat}, db::OpenMode::ReadOnly);
    if (rs->eof())
        return false;
    const QVariant bloque = rs->value(0);
    return !bloque.isNull() && bloque.toBool();
}

RefusAffaire Refus_Affaire(db::Database &appli, const QString &numAff, const QString &typFact,
                           const QString &etat)
{
    if (Prefacture_Existe(appli, numAff))
        return RefusAffaire::PrefactureExistante;
    if (typFact == jobs::codeGarantie())
        return RefusAffaire::Garantie;
    if (Etat_Bloque_Facturation(appli, etat))
        return RefusAffaire::EtatBloquant;
    return RefusAffaire::Aucun;
}

std::optional<QString> Code_TVA_Pays(const QVariant &pays, const QStringList &codes,
                                     const QVector<float> &taux, const QString &defaut)
{
    const QString p = pays.isNull() ? QString() : pays.toString().trimmed();
    if (pays.isNull() || p.isEmpty() || p == QLatin1String("F"))
        return std::nullopt;
    for (int i = 0; i < taux.size() && i < codes.size(); ++i)
        if (taux.at(i) == 0.0f)
            return codes.at(i);
    return defaut;
}

QStringList Avertissements_Affaire(const QString &etat, const QVariant &datSortieEff, int quantite)
{
    QStringList out;
    if (etat == QLatin1String("F"))
        out.append(QStringLiteral("Cette affaire comporte déjà au moins 1 facture"));
    if (datSortieEff.isNull() && quantite == 1)
        out.append(
            QStringLiteral("ATTENTION : Cette affaire n'est pas clôturée (sortie effective non renseignée)"));
    return out;
}

ControleMontants Controle_Montants(const MontantsSaisis &m)
{
    ControleMontants c;
    if (m.montantHT.trimmed().isEmpty()) {
        c.montantVide = true;
        return c;
    }
    // The amounts shown carry a blank between groups of digits.
    const auto lire = [](QString t) { return core::Val_Decimal(t.remove(QLatin1Char(' '))); };
    const double ht = lire(m.montantHT);
    const double total = lire(m.totalVente);
    const double devis = lire(m.montantDevis);
    c.questionDevis = devis != 0.0 && devis != ht;
    if (ht != total)
        c.questionPrixCalcule = !(ht == devis && m.texteDevis);
    else
        c.questionValorisation = !m.valoriser;
    c.decocherValorisation = ht != total && m.valoriser;
    return c;
}

int Ligne_Sans_Marge(const QList<LigneMarge> &lignes)
{
    for (int i = 0; i < lignes.size(); ++i) {
        const LigneMarge &l = lignes.at(i);
        const QString type = l.type.trimmed().toUpper();
        if (l.masquee || type.isEmpty() || type == QLatin1String("X"))
            continue;
        if (l.libelle.left(7) == QLatin1String("Arrondi"))
            continue;
        if (l.prixVente <= l.prixRevient)
            return i;
    }
    return -1;
}

void Lier_Unites(db::Database &appli, const QString &numAff, const QList<int> &unites, const QString &numFact)
{
    for (int numSeq : unites)
        appli.execute(QStringLiteral("UPDATE TAFF_DETAIL SET TAFF_DETAIL_NumFact = ? "
                                     "WHERE TAFF_DETAIL_Numaff = ? AND TAFF_DETAIL_NumSeq = ?"),
                      {numFact, numAff, numSeq});
}

bool Passer_Affaire_Prefacturee(db::Database &appli, const QString &numAff, const QDate &jour)
{
    auto rs = appli.openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
    if (rs->eof())
        throw db::DbError(db::ErrNoCurrentRecord,
                          core::TRAD(QStringLiteral("L'affaire %1 n'existe plus.")).arg(numAff));
    rs->edit();
    const QString avant = rs->text(QStringLiteral("TAFF_ETAT"));
    rs->setValue(QStringLiteral("TAFF_ETAT"), QStringLiteral("P"));
    rs->update();
    if (avant.trimmed() == QLatin1String("P"))
        return false;
    jobs::ajouterHistoriqueEtat(appli, numAff, QStringLiteral("P"), jour);
    return true;
}

QString Supprimer_Prefacture(db::Database &appli, const QString &numFact, const QString &numAff,
                             const QDate &jour)
{
    db::Transaction t(appli);
    appli.execute(QStringLiteral("DELETE FROM TFAC WHERE TFAC_NumFact = ?"), {numFact});
    // A later pre-invoice of the job takes the same number: the lines go with their header.
    appli.execute(QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?"), {numFact});
    auto job = appli.openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numAff});
    if (job->eof())
        throw db::DbError(db::ErrNoCurrentRecord,
                          core::TRAD(QStringLiteral("L'affaire %1 n'existe plus.")).arg(numAff));
    if (job->value(QStringLiteral("TAFF_Qte")).toInt() != 1)
        appli.execute(QStringLiteral("UPDATE TAFF_DETAIL SET TAFF_DETAIL_NumFact = NULL "
                                     "WHERE TAFF_DETAIL_Numaff = ? AND TAFF_DETAIL_NumFact = ?"),
                      {numAff, numFact});
    const QVariant autre =
        appli.scalar(QStringLiteral("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumAff = ? AND "
                                    "substr(TFAC_NumFact, 1, 3) <> ?"),
                     {numAff, prefixePrefacture()});
    const QString etat = autre.isNull() ? QStringLiteral(" ") : QStringLiteral("F");
    job->edit();
    job->setValue(QStringLiteral("TAFF_ETAT"), etat);
    job->update();
    jobs::ajouterHistoriqueEtat(appli, numAff, etat, jour);
    t.commit();
    return etat;
}

} // namespace preinvoice

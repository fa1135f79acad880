#include "jobs/faffregles.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "core/valeurs.h"

namespace jobs {

using core::TRAD;

// --- State colours

QColor couleurEtat(const QVariant &couleur)
{
    if (couleur.isNull())
        return {};
    bool ok = false;
    const qlonglong n = couleur.toString().trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 0xFFFFFF)
        return {};
    return forms::fromBgr(quint32(n));
}

QHash<QString, QColor> lireCouleursEtats(db::Database &appli)
{
    QHash<QString, QColor> couleurs;
    // A few rows, read whole in one statement.
    const db::ResultRows etats = appli.readRows(
        QStringLiteral("SELECT TETAT_CODE, TETAT_Couleur FROM TETAT WHERE TETAT_Couleur IS NOT NULL"));
    for (int r = 0; r < etats.size(); ++r) {
        const QColor c = couleurEtat(etats.value(r, 1));
        if (c.isValid())
            couleurs.insert(etats.value(r, 0).toString().toUpper(), c);
    }
    return couleurs;
}

// --- Manual choice

bool passageFactureRefuse(const QString &etatInitial, const QString &nouvelEtat, const QString &typFact)
{
    return etatInitial != QLatin1String("F") && nouvelEtat == QLatin1String("F") &&
           typFact.trimmed().compare(codeGarantie(), Qt::CaseInsensitive) != 0;
}

// --- Invoiced-job guard

GardeFacture gardeAffaireFacturee(db::Database &appli, const QString &numAff, const QString &etatInitial,
                                  bool etatModifie)
{
    if (etatInitial != QLatin1String("F") || !etatModifie)
        return GardeFacture::Libre;
    // A row that is not a down-payment invoice (a Null mark does not count) refuses the change.
    const int autres = appli
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumAff = ? AND "
                                                  "TFAC_Acompte IS NOT NULL AND TFAC_Acompte = ?"),
                                   {numAff, false})
                           .toInt();
    return autres > 0 ? GardeFacture::Refuser : GardeFacture::Confirmer;
}

bool Garde_Affaire_Facturee(db::Database &appli, const QString &numAff, const QString &etatInitial,
                            bool etatModifie)
{
    switch (gardeAffaireFacturee(appli, numAff, etatInitial, etatModifie)) {
    case GardeFacture::Libre:
        return true;
    case GardeFacture::Refuser:
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral(
            "ATTENTION: Cette affaire est déjà facturée, vous ne pouvez plus en changer l'état")));
        forms::messageBox(TRAD(QStringLiteral("La mise à jour n'a pas été effectuée")));
        return false;
    case GardeFacture::Confirmer:
        break;
    }
    const auto question = [](const QString &text) {
        return forms::messageBox(text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
    };
    if (!question(
            TRAD(QStringLiteral("ATTENTION: Cette affaire est déjà facturée (factures d'acompte), vous ne "
                                "devriez plus en changer l'état !!\n\nCliquer sur OK pour FORCER le "
                                "changement d'état de cette affaire ...\n"))))
        return false;
    return question(TRAD(QStringLiteral("Confirmez de nouveau ce changement d'état ??")));
}

// --- State step

EtapeEtat Etape_Etat(const QString &etat, bool etatModifie, const QString &etatInitial, bool modeAjout,
                     const std::function<bool()> &destockage)
{
    EtapeEtat r;
    if (modeAjout)
        return r;
    if (etat == QLatin1String("V") && etatModifie) {
        if (forms::messageBox(TRAD(QStringLiteral("Confirmer le changement d'etat de l'affaire.")),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            forms::messageBox(TRAD(QStringLiteral("La mise à jour n'a pas été effectuée")));
            r.issue = IssueEtape::AnnulerSaisie;
            return r;
        }
        if (!destockage || !destockage()) {
            forms::messageBox(TRAD(
                QStringLiteral("La mise à jour n'a pas été effectuée (modifiez ou annulez votre saisie)")));
            r.issue = IssueEtape::Arreter;
            return r;
        }
    } else if (etatInitial == QLatin1String("V") && etatModifie) {
        forms::messageBox(
            TRAD(QStringLiteral("ATTENTION : Si vous abandonnez l'état <Vérifié>, la préfacture n'est pas "
                                "supprimée pour autant")) +
            QStringLiteral("\n\r") +
            TRAD(QStringLiteral(
                "  Vous pouvez donc éventuellement la modifier, MAIS SURTOUT PAS LA RECREER")));
    }
    r.historique = etat != etatInitial;
    return r;
}

void ajouterHistoriqueEtat(db::Database &appli, const QString &numAff, const QString &code, const QDate &jour)
{
    appli.execute(QStringLiteral("INSERT INTO TAFF_ETAT (TAFF_ETAT_Numaff, TAFF_ETAT_Code, TAFF_ETAT_Date) "
                                 "VALUES (?, ?, ?)"),
                  {numAff, code, jour});
}

// --- Customer

QString etatApresCodeClient(const QString &etat, const QString &code, bool codeModifie, bool enAjout)
{
    if (!codeModifie)
        return etat;
    if (!code.isEmpty())
        return etat == QLatin1String("S") ? QStringLiteral(" ") : etat;
    return enAjout ? QStringLiteral("S") : etat;
}

ChoixClient choixClient(db::Database &appli, const QString &saisi, int mode, bool auDelaPremier)
{
    ChoixClient r;
    if (appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TCLI")).toInt() == 0)
        return r;
    QVariant trouve =
        appli.scalar(QStringLiteral("SELECT MIN(TCLI_Code) FROM TCLI WHERE TCLI_Code >= ?"), {saisi});
    // No code at or after the typed one: the list shows the last customer.
    if (trouve.isNull())
        trouve = appli.scalar(auDelaPremier ? QStringLiteral("SELECT MIN(TCLI_Code) FROM TCLI")
                                            : QStringLiteral("SELECT MAX(TCLI_Code) FROM TCLI"));
    r.code = trouve.toString();
    r.issue = mode == 0 && r.code.compare(saisi, Qt::CaseInsensitive) == 0 ? ChoixClient::Exact
                                                                           : ChoixClient::Liste;
    return r;
}

PriseClient priseClient(db::Database &appli, const QString &code, bool codeModifie)
{
    PriseClient r;
    auto rs = appli.openRecordset(QStringLiteral("SELECT TCLI_Code, TCLI_RS, TCLI_Valide, TCLI_CondPaie, "
                                                 "TCLI_Alerte, TCLI_ModPaie FROM TCLI WHERE TCLI_Code = ?"),
                                  {code});
    if (rs->eof())
        return r;
    r.trouve = true;
    r.valide = rs->isNull(QStringLiteral("TCLI_Valide")) || rs->toBool(QStringLiteral("TCLI_Valide"));
    if (!r.valide)
        return r;
    r.code = rs->text(QStringLiteral("TCLI_Code"));
    r.raisonSociale = rs->text(QStringLiteral("TCLI_RS"));
    r.nomClient = r.raisonSociale.left(15);
    r.reprendreConditions = codeModifie;
    if (codeModifie) {
        r.condPaie = rs->text(QStringLiteral("TCLI_CondPaie"));
        r.modPaie = rs->text(QStringLiteral("TCLI_ModPaie"));
    }
    r.alerte = rs->text(QStringLiteral("TCLI_Alerte")).trimmed();
    return r;
}

// --- Record display

FacturesAffaire facturesAffaire(db::Database &appli, const QString &numAff, const QString &typFact,
                                const QString &etat, bool creation)
{
    FacturesAffaire r;
    if (typFact.trimmed().compare(codeGarantie(), Qt::CaseInsensitive) == 0 && etat == QLatin1String("F")) {
        r.masque = true;
        r.derniereFacture = QStringLiteral("*********");
        return r;
    }
    if (creation || numAff.isEmpty())
        return r;
    auto rs = appli.openRecordset(
        QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FraisFac, "
                       "TFAC_MtTVA, TFAC_Regle, TFAC_Acompte FROM TFAC WHERE TFAC_NumAff = ? "
                       "ORDER BY TFAC_NumFact DESC"),
        {numAff});
    for (; !rs->eof(); rs->moveNext()) {
        LigneFacture l;
        l.numFact = rs->text(QStringLiteral("TFAC_NumFact"));
        l.date = rs->value(QStringLiteral("TFAC_DatFact"));
        l.totalHT = rs->toDouble(QStringLiteral("TFAC_MtHT")) +
                    rs->toDouble(QStringLiteral("TFAC_FRAISTRANSP")) +
                    rs->toDouble(QStringLiteral("TFAC_FraisFac"));
        l.totalTVA = rs->toDouble(QStringLiteral("TFAC_MtTVA"));
        l.ttc = l.totalHT + l.totalTVA;
        l.resteDu = l.ttc - rs->toDouble(QStringLiteral("TFAC_Regle"));
        l.acompte = !rs->isNull(QStringLiteral("TFAC_Acompte")) && rs->toBool(QStringLiteral("TFAC_Acompte"));
        r.lignes.append(l);
    }
    // The last real invoice in the index's order (by number within the job) wins.
    auto index = appli.openRecordset(QStringLiteral("SELECT TFAC_NumFact, TFAC_MtHT FROM TFAC WHERE "
                                                    "TFAC_NumAff = ? ORDER BY TFAC_NumFact"),
                                     {numAff});
    for (; !index->eof(); index->moveNext()) {
        const QString numero = index->text(QStringLiteral("TFAC_NumFact"));
        const double ht = index->toDouble(QStringLiteral("TFAC_MtHT"));
        if (numero.startsWith(QLatin1String("PF-"), Qt::CaseInsensitive) || !(ht > 0))
            continue;
        r.derniereFacture = numero;
        r.montantDerniere = core::Format_Montant(ht);
    }
    return r;
}

bool quantiteVerrouillee(db::Database &appli, const QString &numAff, int quantite)
{
    if (quantite == 1)
        return appli
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ? AND "
                                          "TRIM(COALESCE(TNOM_Destocke, '')) <> ''"),
                           {numAff})
                   .toInt() > 0;
    return appli
               .scalar(QStringLiteral("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ? AND "
                                      "(COALESCE(TNOM_MultR, 0) <> 0 OR COALESCE(TNOM_MultS, 0) <> 0)"),
                       {numAff})
               .toInt() > 0;
}

} // namespace jobs

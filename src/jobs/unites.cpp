#include "jobs/unites.h"

#include "core/trad.h"
#include "forms/values.h"

namespace jobs {

using core::TRAD;

namespace {

// Row i gets its number when it has none, and the job's planned delivery when it has none.
void completer(QList<LigneGrilleUnite> &lignes, int total, const QString &datLivrPrev)
{
    while (lignes.size() < total)
        lignes.append(LigneGrilleUnite{});
    for (int i = 0; i < lignes.size(); ++i) {
        if (lignes[i].numSeq.trimmed().isEmpty())
            lignes[i].numSeq = QString::number(i + 1);
        if (lignes[i].datLivrPrev.trimmed().isEmpty() && !datLivrPrev.trimmed().isEmpty())
            lignes[i].datLivrPrev = datLivrPrev;
    }
}

} // namespace

ChangementQuantite changerQuantite(const QString &texte, int ancienne, QList<LigneGrilleUnite> &lignes,
                                   ChampsVehicule &champs,
                                   const std::function<bool(const QString &)> &confirmer)
{
    ChangementQuantite r;
    if (texte.trimmed().isEmpty()) {
        r.issue = ChangementQuantite::Obligatoire;
        r.message = TRAD(QStringLiteral("La quantité est obligatoire"));
        return r;
    }
    const std::optional<double> valeur = forms::parseNumber(texte);
    // Above 99 a unit's number would not fit its two digits.
    if (!valeur || *valeur < 1 || *valeur >= kUnitesMax + 1) {
        r.issue = ChangementQuantite::Incorrecte;
        r.message = TRAD(QStringLiteral("Quantité incorrecte"));
        return r;
    }
    const int a = ancienne;
    const int b = int(*valeur);
    if (a == 1 && b != 1) {
        lignes.clear();
        for (int i = 1; i <= b; ++i) {
            LigneGrilleUnite l;
            l.numSeq = QString::number(i);
            lignes.append(l);
        }
        completer(lignes, b, champs.datLivrPrev);
        LigneGrilleUnite &l = lignes[0];
        l.ident = champs.immatr;
        l.complIdent = champs.complIdent;
        if (!champs.datDepot.trimmed().isEmpty())
            l.dateDepot = champs.datDepot;
        if (!champs.datLivrPrev.trimmed().isEmpty())
            l.datLivrPrev = champs.datLivrPrev;
        if (!champs.datSortieEff.trimmed().isEmpty())
            l.datSortieEff = champs.datSortieEff;
        l.numFact = champs.numFact;
    } else if (a != 1 && b == 1) {
        if (!confirmer(
                TRAD(QStringLiteral("Attention : Les données détaillées saisies vont être perdues !!")))) {
            r.issue = ChangementQuantite::Annulee;
            r.mode = a;
            return r;
        }
        const LigneGrilleUnite premiere = lignes.value(0);
        champs.immatr = premiere.ident;
        champs.complIdent = premiere.complIdent;
        champs.datDepot = premiere.dateDepot;
        champs.datLivrPrev = premiere.datLivrPrev;
        champs.datSortieEff = premiere.datSortieEff;
        while (lignes.size() > 1)
            lignes.removeLast();
    } else if (b < a) {
        if (!confirmer(TRAD(
                QStringLiteral("Attention : Certaines données détaillées saisies vont être perdues !!")))) {
            r.issue = ChangementQuantite::Annulee;
            r.mode = a;
            return r;
        }
        while (lignes.size() > b)
            lignes.removeLast();
    } else {
        completer(lignes, b, champs.datLivrPrev);
    }
    r.mode = b;
    return r;
}

bool controlerDateUnite(int colonne, const QString &texte, bool &signale, QString *message)
{
    if (colonne != ColDateDepot && colonne != ColDatLivrPrev && colonne != ColDatSortieEff)
        return true;
    if (texte.trimmed().isEmpty())
        return true;
    const QDate d = forms::parseDate(texte.trimmed());
    // The cell's own range: 1990 to 2100.
    if (!d.isValid() || d < QDate(1990, 1, 1) || d > QDate(2100, 12, 31)) {
        if (signale)
            return true;
        signale = true;
        if (message)
            *message = TRAD(QStringLiteral("Date incorrecte."));
        return false;
    }
    if (colonne == ColDatLivrPrev && d.dayOfWeek() == Qt::Sunday && !signale) {
        signale = true;
        if (message)
            *message = TRAD(QStringLiteral("La date saisie correspond à un dimanche."));
        return false;
    }
    return true;
}

QString designationUnite(const QString &numAff, int numSeq)
{
    return numAff + QLatin1Char('-') + QStringLiteral("%1").arg(numSeq, 2, 10, QLatin1Char('0'));
}

} // namespace jobs

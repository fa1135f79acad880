// The save of the delivery-note window: the entry check, the return rules of a quantity typed,
// the physical-stock check of a new note, and the save through the rules of enregistrementbl.h.
#include "delivery/enregistrementbl.h"
#include "delivery/fbli.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/recordset.h"
#include "forms/boundfield.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "ui/focus.h"

#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace delivery {

using core::TRAD;

bool FBLI::controle_saisie()
{
    if (CTX_BLI_NbrColis->text().isEmpty())
        CTX_BLI_NbrColis->setText(QStringLiteral("0"));
    if (CTX_BLI_Poids->text().isEmpty())
        CTX_BLI_Poids->setText(QStringLiteral("0"));
    if (!CTX_BLI_NumAff->text().trimmed().isEmpty())
        return true;
    if (Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(DBC_BLI_NumAff);
    } else {
        forms::messageBox(TRAD(QStringLiteral("Données saisie incompletes.")));
        ui::Donner_Focus(CTX_BLI_NumAff);
    }
    return false;
}

bool FBLI::controle_retours(int row, QString &article, double &quantity)
{
    ContexteRetour c;
    c.creation = Mode_Creation;
    c.numFact = CTX_BLI_NumFact->text();
    c.codeVerrouille = DBG_Detail->cellLocked(row, Col_CodArt);
    c.ligneVerrouillee = true;
    for (int col = 1; col <= DBG_Detail->maxCols() && c.ligneVerrouillee; ++col)
        if (!DBG_Detail->colHidden(col) && !DBG_Detail->cellLocked(row, col))
            c.ligneVerrouillee = false;
    for (int r = 1; r <= DBG_Detail->maxRows(); ++r)
        c.lignes.append({DBG_Detail->cellText(r, Col_CodArt), DBG_Detail->cellValue(r, Col_Qte).toDouble(),
                         DBG_Detail->rowHidden(r)});
    const QString code = article;
    const RefusRetour refus = controleRetour(c, row, article, quantity);
    if (refus == RefusRetour::Aucun)
        return true;
    if (!Msg_Retour_Affiche) {
        if (refus == RefusRetour::RetourEnCreation)
            forms::beep();
        Msg_Retour_Affiche = true;
        forms::messageBox(texteRefusRetour(refus, code.trimmed()));
    }
    return false;
}

bool FBLI::controle_stock()
{
    if (!Mode_Creation)
        return true;
    core::Context &c = core::ctx();
    struct Article {
        QString code;
        double total = 0, physique = 0;
        bool suivi = false; // false: negative stock allowed, left out
    };
    QList<Article> articles;
    QHash<QString, int> rang;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
        const QString code = DBG_Detail->cellText(row, Col_CodArt).trimmed();
        if (DBG_Detail->rowHidden(row) || code.isEmpty())
            continue;
        const QString cle = code.toUpper();
        if (!rang.contains(cle)) {
            if (!c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code})) {
                forms::messageBox(TRAD(QStringLiteral("L'article <")) + code +
                                  TRAD(QStringLiteral("> n'existe plus - Mise à jour impossible")));
                return false;
            }
            Article a;
            a.code = code;
            a.suivi = !c.Rs_TARTI->value(QStringLiteral("TARTI_stkneg")).toBool();
            a.physique = c.Rs_TARTI->value(QStringLiteral("TARTI_QTEDISP")).toDouble() +
                         c.Rs_TARTI->value(QStringLiteral("TARTI_QTERES")).toDouble();
            rang.insert(cle, int(articles.size()));
            articles.append(a);
        }
        articles[rang.value(cle)].total += DBG_Detail->cellValue(row, Col_Qte).toDouble();
    }
    for (const Article &a : std::as_const(articles)) {
        if (!a.suivi || a.total <= a.physique)
            continue;
        if (forms::messageBox(texteStockInsuffisant(a.code, a.physique),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return false;
        QList<int> rows;
        QList<double> quantites;
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
            if (!DBG_Detail->rowHidden(row) &&
                DBG_Detail->cellText(row, Col_CodArt).trimmed().compare(a.code, Qt::CaseInsensitive) == 0) {
                rows.append(row);
                quantites.append(DBG_Detail->cellValue(row, Col_Qte).toDouble());
            }
        const QList<std::optional<double>> parts = partagerStock(quantites, a.physique);
        // The lines left without anything go, the highest row first; what they lose stays to
        // deliver on their job lines.
        for (int i = int(rows.size()) - 1; i >= 0; --i) {
            const int row = rows.at(i);
            if (!parts.at(i)) {
                DBG_Detail->setCellValue(row, Col_Qte, 0.0);
                DBG_Detail->deleteRow(row);
                DBG_Detail->setMaxRows(DBG_Detail->maxRows() - 1);
            } else if (*parts.at(i) != quantites.at(i)) {
                DBG_Detail->setCellValue(row, Col_Qte, *parts.at(i));
                calculerLigne(row);
            }
            DBG_Detail->setChangeMade(true);
        }
    }
    calcul_total();
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
        if (!DBG_Detail->rowHidden(row))
            return true;
    DBG_Detail->setFocus();
    return false;
}

void FBLI::enregistrer()
{
    core::Context &c = core::ctx();
    try {
        // The level is checked where the save writes, whatever started it.
        if (!core::Ecriture_Autorisee(this))
            return;
        if (Mode_Creation && !enAjout()) {
            forms::messageBox(TRAD(QStringLiteral("Erreur interne : Enregistrement impossible")));
            return;
        }
        // A line whose amount the grid cannot hold would be left out of the note's total.
        if (!reference::Montants_Tenus(DBG_Detail, colonnesMontant(), [this](int row) {
                return !DBG_Detail->cellText(row, Col_CodArt).trimmed().isEmpty();
            }))
            return;
        if (!controle_stock())
            return;
        NoteBL note;
        note.creation = Mode_Creation;
        note.numero = Mode_Creation ? QString() : CTX_BLI_NumBL->text().trimmed();
        note.numAff = CTX_BLI_NumAff->text().trimmed();
        note.site = CTX_TBLI_Site->text();
        // The header from its controls: every field for a new note, the changed ones for the
        // others; the number, the date of a new note and the invoice are the save's and the
        // invoicing's.
        if (db::Recordset *rs = DBD_BLI->recordset()) {
            for (forms::BoundField *f : DBD_BLI->boundFields()) {
                const QString champ = f->dataField();
                if (!f->writesBack() || champ.isEmpty())
                    continue;
                if (champ.compare(QLatin1String("TBLI_NumBL"), Qt::CaseInsensitive) == 0 ||
                    champ.compare(QLatin1String("TBLI_NumFact"), Qt::CaseInsensitive) == 0 ||
                    (Mode_Creation && champ.compare(QLatin1String("TBLI_DatBL"), Qt::CaseInsensitive) == 0))
                    continue;
                const int i = rs->fieldIndex(champ);
                if (i >= 0 && (Mode_Creation || f->dataChanged()))
                    note.entete.insert(champ, f->fieldValue(rs->fieldType(i)));
            }
        }
        // The lines: the visible rows holding an article. A row emptied among the lines is
        // passed over, so that the lines after it are saved too.
        for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
            const QString code = DBG_Detail->cellText(row, Col_CodArt).trimmed();
            if (DBG_Detail->rowHidden(row) || code.isEmpty())
                continue;
            LigneBL l;
            l.row = row;
            l.codArt = code;
            for (int col = 1; col <= DBG_Detail->maxCols(); ++col) {
                const QString champ = DBG_Detail->columnDataField(col);
                if (!champ.isEmpty())
                    l.champs.insert(champ, DBG_Detail->cellText(row, col).trimmed().isEmpty()
                                               ? QVariant()
                                               : DBG_Detail->cellValue(row, col));
            }
            l.qte = DBG_Detail->cellValue(row, Col_Qte).toDouble();
            l.punit = core::Arrondi(DBG_Detail->cellValue(row, Col_PUnit).toDouble(), 4);
            const auto entier = [this, row](int col) {
                return DBG_Detail->cellText(row, col).trimmed().isEmpty()
                           ? qint64(0)
                           : qint64(DBG_Detail->cellValue(row, col).toDouble());
            };
            l.numLig = entier(Col_NumLig);
            l.numLigAfs = entier(Col_NumLigAfs);
            note.lignes.append(l);
        }
        Num_BL_Courant = note.numero;
        const ResultatBL r = enregistrerBL(note);
        if (r.issue != IssueBL::Enregistree) {
            // Nothing was written: the window stays as it was, a new note without its number.
            if (Mode_Creation)
                CTX_BLI_NumBL->clear();
            if (r.ligneRefusee >= 1 && r.ligneRefusee <= DBG_Detail->maxRows()) {
                DBG_Detail->setFocus();
                DBG_Detail->setActiveCell(r.ligneRefusee, Col_Qte);
            }
            return;
        }
        Num_BL_Courant = r.numero;
        // The controls read the note again as the database holds it.
        DBG_Detail->setChangeMade(false);
        DBD_BLI->cancelUpdate();
        DBD_BLI->refresh();
        if (!positionnerSurNumero(r.numero))
            DBD_BLI->moveFirst();
        Mode_Creation = false;
        setWindowTitle(Titre_Fenetre);
        c.Appel_CodArt.clear();
        DBC_BLI_NumAff->hide();
        CTX_BLI_NumAff->show();
        refresh_sources();
        CTX_QTEDISP->hide();
        ui::Donner_Focus(CTX_DEB1);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FBLI/enregistrer"), core::currentErrorInfo()));
    }
}

} // namespace delivery

#include "standard_jobs/faffstdsuppr.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/reservation.h"
#include "ui/focus.h"

#include <QDate>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace standard_jobs {

namespace {

bool stockPresent()
{
    const core::Context &c = core::ctx();
    return !c.Rep_Stock.isEmpty() && c.Db_Stock && c.Db_Stock->isOpen();
}

struct LigneReservee {
    QString codart;
    double qteRes = 0;
};

// The job's notes by their own rows, whatever their lines: a note of free lines names only its
// job, and a note left without its job would be offered by no list. `prefixe` names the
// program's database where it is attached.
bool livree(db::Database &base, const QString &prefixe, const QString &numAff)
{
    return base.scalar(
                   QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1TBLI WHERE TBLI_NumAff = ?) OR "
                                  "EXISTS (SELECT 1 FROM %1TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? AND "
                                  "TRIM(COALESCE(TAFS_DETAIL_NUMBL, '')) <> '') THEN 1 ELSE 0 END")
                       .arg(prefixe),
                   {numAff, numAff})
               .toInt() != 0;
}

} // namespace

bool affaireLivree(const QString &numAff)
{
    return livree(*core::ctx().Db_Appli, QString(), numAff);
}

QString texteAffaireLivree()
{
    return core::TRAD(QStringLiteral("Des bons de livraison ont été enregistrés pour cette affaire.")) +
           QStringLiteral("\r\nSuppression impossible.");
}

void supprimerAffaireStandard(EtatReservation &etat, const QString &numAff)
{
    core::Context &c = core::ctx();
    db::Database &appli = *c.Db_Appli;
    // What is to give back, read and checked before the transaction: no message is shown while
    // it holds its locks.
    QList<LigneReservee> lignes;
    const QString site =
        appli.scalar(QStringLiteral("SELECT TAFS_Site FROM TAFS WHERE TAFS_NUMAFF = ?"), {numAff}).toString();
    const bool stock = stockPresent();
    if (stock) {
        auto rs = appli.openRecordset(
            QStringLiteral("SELECT TAFS_DETAIL_CODART, TAFS_DETAIL_QTERES FROM TAFS_DETAIL WHERE "
                           "TAFS_DETAIL_NUMAFF = ? AND TAFS_DETAIL_QTERES <> 0 ORDER BY TAFS_DETAIL_NUMLIG"),
            {numAff}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            const QString code = rs->value(0).toString();
            if (!code.trimmed().isEmpty())
                lignes.append({code, rs->value(1).toDouble()});
        }
        QList<LigneReservee> reservables;
        for (const LigneReservee &l : std::as_const(lignes))
            if (articleReservable(l.codart))
                reservables.append(l);
        lignes = reservables;
    }

    const auto supprimer = [&numAff](db::Database &base, const QString &prefixe) {
        // Checked again under the transaction: a note saved since the window's check keeps the job.
        if (livree(base, prefixe, numAff))
            throw core::AppError(5, texteAffaireLivree());
        base.execute(QStringLiteral("DELETE FROM %1TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ?").arg(prefixe),
                     {numAff});
        base.execute(QStringLiteral("DELETE FROM %1TAFS WHERE TAFS_NUMAFF = ?").arg(prefixe), {numAff});
    };
    if (!stock) {
        db::Transaction t(appli);
        supprimer(appli, QString());
        t.commit();
        return;
    }
    TravailReservations travail(etat);
    {
        db::Transaction t(*c.Db_Stock);
        const QDate today = QDate::currentDate();
        for (const LigneReservee &l : std::as_const(lignes)) {
            double change = -l.qteRes;
            reservation(etat, l.codart, change, numAff, today, site);
        }
        supprimer(*c.Db_Stock, travail.prefixeAppli());
        t.commit();
    }
    travail.valider();
}

// --- The window's button

void FAFFSTD::Cmd_Delete_Click()
{
    try {
        Enreg_En_Cours = false;
        Focus_Onglet(SST_Onglet->tab());
        if (listeVide() || En_Creation || enAjout()) {
            forms::beep();
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        DBG_DetailAff->setChangeMade(false);
        const QString numero = DBD_AFS->value(QStringLiteral("TAFS_NUMAFF")).toString();
        // Every note of the job and every line of it as stored, not only the lines the grid shows
        // up to its first empty row: a note of free lines, or a delivered line anywhere, refuses it.
        if (affaireLivree(numero)) {
            forms::beep();
            forms::messageBox(texteAffaireLivree());
            return;
        }
        if (forms::messageBox(core::TRAD(QStringLiteral("Confirmer la suppression ?")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;
        if (SST_Onglet->tab() == 0)
            refresh_detail();
        const int position = DBD_AFS->absolutePosition();
        try {
            supprimerAffaireStandard(*Etat_Reservation, numero);
        } catch (const std::exception &) {
            // Nothing of the job changed: the transaction rolled back.
            piege("cmd_delete_click");
            return;
        }
        DBD_AFS->cancelUpdate();
        DBD_AFS->refresh();
        if (listeVide()) {
            Cmd_ADD->click();
        } else {
            if (position > 0)
                DBD_AFS->moveTo(position - 1);
            else
                DBD_AFS->moveFirst();
            refresh_detail();
        }
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("cmd_delete_click");
    }
}

} // namespace standard_jobs

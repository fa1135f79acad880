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

} // namespace

bool lignesLivrees(const QString &numAff)
{
    return core::ctx()
        .Db_Appli
        ->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? AND "
                                "TRIM(COALESCE(TAFS_DETAIL_NUMBL, '')) <> '')"),
                 {numAff})
        .toBool();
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
        // Every line of the job as stored, not only those the grid shows up to its first empty
        // row: a delivered line anywhere refuses the deletion.
        if (lignesLivrees(numero)) {
            forms::beep();
            forms::messageBox(core::TRAD(QStringLiteral("Des bons de livraison ont été enregistrés pour cette affaire.")) +
                              QStringLiteral("\r\nSuppression impossible."));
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

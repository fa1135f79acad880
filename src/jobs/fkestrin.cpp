// The custom-job window: a vehicle of the job handed to the body-building certificate program.
#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "jobs/faff.h"
#include "jobs/kestrin.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QLabel>
#include <QPushButton>

namespace jobs {

using core::TRAD;

namespace {

QString texteErreur(const char *debut)
{
    const core::ErrInfo e = core::currentErrorInfo();
    return QString::fromLatin1(debut) + QString::number(e.number) + QStringLiteral("), ") + e.description;
}

bool confirmer()
{
    return forms::messageBox(TRAD(QStringLiteral("Confirmez-vous l'accès aux certificats de carrossage ?")),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
}

} // namespace

void FAFF::Cmd_Kestrin_Click()
{
    core::Context &c = core::ctx();
    try {
        if (!c.Module_Certificats) {
            forms::messageBox(TRAD(QStringLiteral(
                "Votre option 'Certificats de carrossage' n'a pas été initialisée dans TPATH")));
            return;
        }
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie !")));
            return;
        }
        const QString numero = CTX_AFF_Numaff->text();
        if (numero.isEmpty())
            return;
        if (forms::parseNumber(CTX_TAFF_QTE->text().trimmed()).value_or(0) != 1) {
            // The unit is chosen in the panel, from the job's stored units.
            BXC_KESTRIN_DETAIL->clearRows();
            if (db::Recordset *rs = DBD_DETAIL->recordset()) {
                auto unites = c.Db_Appli->openRecordset(
                    QStringLiteral(
                        "SELECT TAFF_DETAIL_Ident, TAFF_DETAIL_ComplIdent, TAFF_DETAIL_DatLivrPrev FROM "
                        "TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? ORDER BY TAFF_DETAIL_NumSeq"),
                    {numero}, db::OpenMode::ReadOnly);
                Q_UNUSED(rs);
                BXC_KESTRIN_DETAIL->fill(*unites, {QStringLiteral("TAFF_DETAIL_Ident"),
                                                   QStringLiteral("TAFF_DETAIL_ComplIdent"),
                                                   QStringLiteral("TAFF_DETAIL_DatLivrPrev")});
            }
            BXC_KESTRIN_DETAIL->setListIndex(-1);
            FRM_Detail->lower();
            FRM_KESTRIN_DETAIL->move(CTL_POSITFRAME->x(), FRM_KESTRIN_DETAIL->y());
            afficherPanneau(FRM_KESTRIN_DETAIL);
            return;
        }
        if (!c.Db_Loc)
            throw core::AppError(3024, QStringLiteral("La base de travail locale n'est pas ouverte"));
        remplirTMP_KESTRIN(*c.Db_Loc, *c.Db_Appli, numero);
        if (confirmer())
            lancerKestrin();
    } catch (const std::exception &) {
        forms::messageBox(texteErreur("Cmd_Kestrin_click : Erreur ("));
    }
}

void FAFF::Cmd_Kestrin_OK_Click()
{
    core::Context &c = core::ctx();
    try {
        const int choix = BXC_KESTRIN_DETAIL->listIndex();
        const QString immat = choix >= 0 ? BXC_KESTRIN_DETAIL->columnText(choix, 0) : QString();
        if (immat.isEmpty())
            return;
        // The unit chooser is no field of the job: its choice is no pending entry.
        BXC_KESTRIN_DETAIL->setDataChanged(false);
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie !")));
            return;
        }
        const QString numero = CTX_AFF_Numaff->text();
        if (numero.isEmpty() || forms::parseNumber(CTX_TAFF_QTE->text().trimmed()).value_or(0) <= 1)
            return;
        if (!c.Db_Loc)
            throw core::AppError(3024, QStringLiteral("La base de travail locale n'est pas ouverte"));
        remplirTMP_KESTRIN(*c.Db_Loc, *c.Db_Appli, numero, immat);
        if (confirmer())
            lancerKestrin();
    } catch (const std::exception &) {
        forms::messageBox(texteErreur("Cmd_Kestrin_click : Err. ("));
    }
}

void FAFF::Cmd_Fermer_Kestrin_Click()
{
    FRM_Detail->raise();
    FRM_KESTRIN_DETAIL->hide();
}

} // namespace jobs

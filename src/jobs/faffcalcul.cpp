// The custom-job window: reading the calculation workbook handed over to the spreadsheet
// program back into the job's bill of materials and labour routing.
#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "excel/conversion.h"
#include "excel/excelerror.h"
#include "excel/handoff.h"
#include "excel/workbook.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "jobs/calculexcel.h"
#include "jobs/classeur.h"
#include "jobs/faff.h"
#include "office/gword.h"
#include "ui/formdata.h"

#include <QPushButton>

namespace jobs {

using core::TRAD;

namespace {

// At most this many messages of a read are listed; the rest are counted.
constexpr int MessagesMax = 40;

void montrerMessages(const QStringList &messages)
{
    if (messages.isEmpty())
        return;
    QStringList texte = messages.mid(0, MessagesMax);
    if (messages.size() > MessagesMax)
        texte.append(TRAD(QStringLiteral("... et ")) + QString::number(messages.size() - MessagesMax) +
                     TRAD(QStringLiteral(" autre(s) message(s)")));
    forms::messageBox(texte.join(QLatin1Char('\n')));
}

} // namespace

void FAFF::initCalcul()
{
    connect(cmd_InsExcel, &QPushButton::clicked, this, &FAFF::cmd_InsExcel_Click);
}

void FAFF::cmd_InsExcel_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    if (!App_Excel().isActive()) {
        cmd_InsExcel->setEnabled(false);
        return;
    }
    if (enAjout())
        return;
    // The read-back writes the job's forecast time: pending changes of the job go first.
    if (!listeVide() && ui::Saisie_En_Cours(this)) {
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        forms::beep();
        return;
    }
    // The user saves and closes the workbook, then presses again, unless the spreadsheet
    // program is closed already and only its lock was left.
    if (etatClasseurRemis() == EtatClasseurRemis::Ouvert && !Classeur_Libere_Par_Utilisateur())
        return;
    const EtatClasseurRemis etat = etatClasseurRemis();

    core::Context &c = core::ctx();
    const QString numAff = CTX_AFF_Numaff->text();
    std::optional<double> tmpsPrev;
    {
        forms::WaitCursor attente;
        LectureCalcul lecture;
        try {
            // The file as the user saved it; one the program wrote is calculated first.
            const excel::Workbook classeur =
                excel::openCalculated(App_Excel().path(), office::wordSettings());
            Nomenclatures n(c.Rep_Stock.isEmpty() ? nullptr : c.Db_Stock.get(),
                            c.Rep_Planning.isEmpty() ? nullptr : c.Db_Planning.get());
            lecture = Lire_Calcul(classeur, n, c.Rep_Achats.isEmpty() ? nullptr : c.Db_Achats.get(), numAff);
        } catch (const std::exception &) {
            // Nothing was read: the workbook stays handed over for another press.
            piege("cmd_InsExcel_Click");
            return;
        }
        Feuille_Avec_Cases = lecture.Feuille_Avec_Cases;
        montrerMessages(lecture.messages);
        if (!lecture.matieres.empty() || !lecture.mo.empty()) {
            try {
                tmpsPrev = Ecrire_Calcul(*c.Db_Appli, numAff, lecture);
            } catch (const std::exception &) {
                // Nothing was written: the workbook stays handed over for another press.
                piege("cmd_InsExcel_Click");
                return;
            }
        }
    }

    // Close-up: the user's calculation is kept or the workbook goes back to what was written.
    bool conserver = true;
    if (etat == EtatClasseurRemis::Modifie)
        conserver = forms::messageBox(TRAD(QStringLiteral("Voulez-vous conserver le calcul Excel")),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    try {
        Terminer_Remise(conserver);
    } catch (const excel::ExcelError &e) {
        forms::messageBox(QStringLiteral("Err. Excel :") + e.message());
    }
    cmd_InsExcel->setEnabled(false);
    if (tmpsPrev)
        CMD_REFRESH_Click(); // the job shown again with its new forecast time
}

} // namespace jobs

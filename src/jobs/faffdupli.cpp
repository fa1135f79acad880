// The custom-job window: the duplication panel, which makes new numbered jobs from the job shown.
#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "jobs/duplication.h"
#include "jobs/faff.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace jobs {

using core::TRAD;

void FAFF::initDupli()
{
    Cmd_Dupli->setText(QStringLiteral("&Dupli"));
    Cmd_Dupli->setToolTip(QStringLiteral("Duplication de l'article"));
    Cmd_Dupli->setEnabled(true);

    auto *v = static_cast<QVBoxLayout *>(FRM_DUPLI->layout());
    v->addWidget(new QLabel(QStringLiteral("Paramètres de duplication"), FRM_DUPLI));
    auto *ligne = new QHBoxLayout;
    auto *libelle = forms::named<QLabel>(FRM_DUPLI, QStringLiteral("CTL_DUPLI_Nbre"));
    libelle->setText(QStringLiteral("Nombre de duplications"));
    CTX_DUPLI_Nbre = forms::named<forms::TextBox>(FRM_DUPLI, QStringLiteral("CTX_DUPLI_Nbre"));
    CTX_DUPLI_Nbre->setText(QStringLiteral("1"));
    CTX_DUPLI_Nbre->setMaximumWidth(60);
    libelle->setBuddy(CTX_DUPLI_Nbre);
    ligne->addWidget(libelle);
    ligne->addWidget(CTX_DUPLI_Nbre);
    ligne->addStretch();
    v->addLayout(ligne);
    const auto case_ = [this, v](const char *name, const char *text) {
        auto *c = forms::named<forms::CheckBox>(FRM_DUPLI, QString::fromLatin1(name));
        c->setText(QString::fromUtf8(text));
        c->setValue(1);
        v->addWidget(c);
        return c;
    };
    Chk_Dupli_ChLibres = case_("Chk_Dupli_ChLibres", "Dupliquer le contenu des champs libres");
    CHK_Dupli_Mat = case_("CHK_Dupli_Mat", "Dupliquer les matières prévisionnelles");
    Chk_Dupli_MO = case_("Chk_Dupli_MO", "Dupliquer la main d'oeuvre prévisionnelle");
    Chk_Dupli_Word = case_("Chk_Dupli_Word", "Dupliquer les documents word associés");
    Chk_Dupli_Excel = case_("Chk_Dupli_Excel", "Dupliquer les classeurs Excel associés");

    // The button strip along the bottom of the panel.
    Frm_boutons_Dupli = forms::named<forms::PictureBox>(FRM_DUPLI, QStringLiteral("Frm_boutons_Dupli"));
    auto *h = new QHBoxLayout(Frm_boutons_Dupli);
    h->setContentsMargins(0, 0, 0, 0);
    const auto bouton = [this](const char *name, const char *text, const char *tip) {
        auto *b = forms::named<QPushButton>(Frm_boutons_Dupli, QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(false);
        return b;
    };
    Cmd_OK_Dupli = bouton("Cmd_OK_Dupli", "&OK", "Effectuer la duplication");
    Cmd_Fermer_Dupli = bouton("Cmd_Fermer_Dupli", "&Fermer", "Fermer la fenêtre");
    h->addStretch();
    h->addWidget(Cmd_OK_Dupli);
    h->addWidget(Cmd_Fermer_Dupli);
    v->addStretch();
    v->addWidget(Frm_boutons_Dupli);
    FRM_DUPLI->setGeometry(300, 120, 380, 250);

    forms::installCharFilter(CTX_DUPLI_Nbre, [this](int code) {
        CTX_DUPLI_Nbre_KeyPress(&code);
        return code;
    });
    connect(Cmd_Dupli, &QPushButton::clicked, this, &FAFF::Cmd_Dupli_Click);
    connect(Cmd_OK_Dupli, &QPushButton::clicked, this, &FAFF::Cmd_OK_Dupli_Click);
    connect(Cmd_Fermer_Dupli, &QPushButton::clicked, this, &FAFF::Cmd_Fermer_Dupli_Click);
}

void FAFF::Cmd_Dupli_Click()
{
    afficherPanneau(FRM_DUPLI);
    ui::Donner_Focus(CTX_DUPLI_Nbre);
}

void FAFF::CTX_DUPLI_Nbre_KeyPress(int *keyAscii)
{
    if (*keyAscii == 27)
        return;
    *keyAscii = ui::Filtre_Touche_Num(*keyAscii, 0, CTX_DUPLI_Nbre);
}

void FAFF::Cmd_Fermer_Dupli_Click()
{
    cacherPanneau(FRM_DUPLI);
}

void FAFF::Cmd_OK_Dupli_Click()
{
    core::Context &c = core::ctx();
    const std::optional<int> nombre = nombreDuplications(CTX_DUPLI_Nbre->text());
    if (!nombre) {
        forms::messageBox(TRAD(QStringLiteral("Saisissez un nombre de duplications")));
        ui::Donner_Focus(CTX_DUPLI_Nbre);
        return;
    }
    // Only a saved job is copied, and the list read again at the end would drop pending input.
    if (Mode_Ajout || enAjout() || ui::Saisie_En_Cours(this)) {
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie !")));
        return;
    }
    db::Recordset *rs = DBD_AFF->recordset();
    const QString source =
        listeVide() || !rs || rs->eof() || rs->bof() ? QString() : rs->text(QStringLiteral("TAFF_Numaff"));
    if (source.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("Aucune affaire enregistrée à dupliquer")));
        return;
    }
    if (!core::Ecriture_Autorisee(this))
        return;
    // Many copies are only made once confirmed: they can only be deleted one by one.
    if (*nombre > 10 &&
        forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la création de %1 affaires ?")).arg(*nombre),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;

    DemandeDuplication demande;
    demande.source = source;
    demande.nombre = *nombre;
    // A box counts as ticked when it is ticked or greyed.
    demande.options.champsLibres = Chk_Dupli_ChLibres->value() != 0;
    demande.options.matieres = CHK_Dupli_Mat->value() != 0;
    demande.options.mainOeuvre = Chk_Dupli_MO->value() != 0;
    demande.options.documents = Chk_Dupli_Word->value() != 0;
    demande.options.classeurs = Chk_Dupli_Excel->value() != 0;
    demande.jour = QDate::currentDate();
    demande.numMinAffSTD = c.ParamG_NumMinAffSTD;
    // The documents and workbooks beside the program's database: a folder that cannot be
    // reached is said before anything is made.
    if (demande.options.documents || demande.options.classeurs) {
        QString erreur;
        const QString fichiers = core::Rep_Fichiers_Appli(&erreur);
        if (!erreur.isEmpty()) {
            forms::messageBox(erreur, QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
        demande.dossierDocuments = fichiers;
        demande.dossiersClasseurs = {c.ParamG_PATH_EXCEL, fichiers};
    }

    Duplication faite;
    try {
        if (!c.Db_Appli || !c.Db_Loc)
            throw core::AppError(3024, QStringLiteral("La base de travail locale n'est pas ouverte"));
        forms::WaitCursor attente;
        faite = Dupliquer_Affaire(*c.Db_Appli, *c.Db_Loc, demande);
    } catch (const RefusNumerotation &refus) {
        forms::messageBox(refus.motif() == RefusNumerotation::SequenceAbsente
                              ? TRAD(QStringLiteral("Année en cours inconnue dans la table des séquences"))
                              : refus.description());
        return;
    } catch (const std::exception &) {
        piege("Cmd_OK_Dupli_Click");
        return;
    }
    if (faite.annulee)
        return;

    // The copies appear in the list; the window comes back to the source job.
    CMD_REFRESH_Click();
    if (!faite.echecsFichiers.isEmpty()) {
        forms::messageBox(
            TRAD(QStringLiteral("Les affaires ")) + faite.numeros.join(QStringLiteral(", ")) +
                TRAD(QStringLiteral(" ont été créées, mais ces fichiers n'ont pu être copiés :")) +
                QLatin1Char('\n') + faite.echecsFichiers.join(QLatin1Char('\n')),
            QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    forms::messageBox(QStringLiteral("Duplication de l'affaire ") + source +
                      QStringLiteral(" effectuée ..."));
}

} // namespace jobs

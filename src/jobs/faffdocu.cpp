// The documents of the custom-job window: the panel of the job's Word documents (open, delete),
// the panel of the job templates, the making of a new document filled from the job, and the
// linked documents of the document base.
#include "jobs/documents.h"
#include "jobs/faff.h"
#include "jobs/unites.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/appelword.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/gridrows.h"
#include "ui/windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>

namespace jobs {

using core::TRAD;

namespace {

const QString kProjetAffaires = QStringLiteral("ZURK-AFFAIRES-SM");

} // namespace

void FAFF::initDocuments()
{
    const auto liste = [](QWidget *parent, const char *name, const QString &entete) {
        auto *g = forms::named<forms::SpreadGrid>(parent, QString::fromLatin1(name));
        g->setMaxCols(1);
        g->setMaxRows(0);
        g->setColumnLocked(1, true);
        g->setColWidthTwips(1, 4200);
        g->setHeaderText(1, entete);
        return g;
    };
    const auto bandeau = [](QWidget *parent, const char *name) {
        auto *p = forms::named<forms::PictureBox>(parent, QString::fromLatin1(name));
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        return p;
    };
    // The job's documents: the panel made empty with the window's others.
    {
        auto *v = static_cast<QVBoxLayout *>(FRM_Docu->layout());
        v->addWidget(new QLabel(QStringLiteral("Documents associés à l'affaire"), FRM_Docu));
        DBG_Docu = liste(FRM_Docu, "DBG_Docu", QStringLiteral("Document"));
        v->addWidget(DBG_Docu, 1);
        FRM_BOUTONS_DOCU = bandeau(FRM_Docu, "FRM_BOUTONS_DOCU");
        Cmd_NewDocu = forms::namedButton(FRM_BOUTONS_DOCU, "Cmd_NewDocu", "&Nouveau document");
        Cmd_NewDocu_Close = forms::namedButton(FRM_BOUTONS_DOCU, "Cmd_NewDocu_Close", "&Fermer");
        FRM_BOUTONS_DOCU->layout()->addWidget(Cmd_NewDocu);
        FRM_BOUTONS_DOCU->layout()->addWidget(Cmd_NewDocu_Close);
        v->addWidget(FRM_BOUTONS_DOCU);
        FRM_Docu->setGeometry(300, 100, 360, 300);
    }
    // The job templates.
    Frm_dot = forms::named<forms::PictureBox>(this, QStringLiteral("Frm_dot"));
    Frm_dot->setFrameShape(QFrame::Box);
    Frm_dot->setAutoFillBackground(true);
    {
        auto *v = new QVBoxLayout(Frm_dot);
        v->addWidget(new QLabel(QStringLiteral("Modèles de documents disponibles"), Frm_dot));
        DBG_DOT = liste(Frm_dot, "DBG_DOT", QStringLiteral("Modèle"));
        v->addWidget(DBG_DOT, 1);
        FRM_BOUTONS_ChoixMod = bandeau(Frm_dot, "FRM_BOUTONS_ChoixMod");
        Cmd_SansDot = forms::namedButton(FRM_BOUTONS_ChoixMod, "Cmd_SansDot", "Format &libre");
        Cmd_DotClose = forms::namedButton(FRM_BOUTONS_ChoixMod, "Cmd_DotClose", "&Fermer");
        FRM_BOUTONS_ChoixMod->layout()->addWidget(Cmd_SansDot);
        FRM_BOUTONS_ChoixMod->layout()->addWidget(Cmd_DotClose);
        v->addWidget(FRM_BOUTONS_ChoixMod);
    }
    Frm_dot->setGeometry(300, 100, 360, 300);
    Frm_dot->hide();
    forms::setPopupPanel(Frm_dot);

    // The button of the linked documents, beside the documents'.
    Cmd_Images = forms::namedButton(Pic_Boutons_12, "Cmd_Images", "Doc. liés", "Images liées à l'affaire");
    Pic_Boutons_12->layout()->addWidget(Cmd_Images);
    Cmd_Docu->setEnabled(true);

    connect(Cmd_Docu, &QPushButton::clicked, this, &FAFF::Cmd_Docu_Click);
    connect(Cmd_NewDocu, &QPushButton::clicked, this, &FAFF::Cmd_NewDocu_Click);
    connect(Cmd_NewDocu_Close, &QPushButton::clicked, this, &FAFF::Cmd_NewDocu_Close_Click);
    connect(Cmd_SansDot, &QPushButton::clicked, this, &FAFF::Cmd_SansDot_Click);
    connect(Cmd_DotClose, &QPushButton::clicked, this, &FAFF::Cmd_DotClose_Click);
    connect(Cmd_Images, &QPushButton::clicked, this, &FAFF::Cmd_Images_Click);
    connect(DBG_Docu, &forms::GridBase::cellDoubleClicked, this, &FAFF::DBG_Docu_DblClick);
    connect(DBG_Docu, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Docu_KeyDown(keyCode); });
    connect(DBG_DOT, &forms::GridBase::cellDoubleClicked, this, &FAFF::DBG_DOT_DblClick);
    connect(DBG_DOT, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_DOT_KeyDown(keyCode); });
}

// --- The job's documents

void FAFF::Cmd_Docu_Click()
{
    // A job being added has no number, hence no documents yet.
    if (enAjout() || Mode_Ajout || CTX_AFF_Numaff->text().isEmpty()) {
        forms::beep();
        return;
    }
    try {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        // A read-only profile changes nothing in the folder: its .docx files keep their name.
        const QStringList noms =
            Liste_Documents_Affaire(dossier, CTX_AFF_Numaff->text(), Niveau_Acces >= core::Acces_Complet);
        ui::Remplir_Liste_Noms(DBG_Docu, noms);
        FRM_Detail->lower();
        FRM_Docu->move(CTL_POSITFRAME->x(), FRM_Docu->y());
        afficherPanneau(FRM_Docu);
        if (!noms.isEmpty())
            DBG_Docu->setActiveCell(1, 1);
        ui::Donner_Focus(DBG_Docu);
    } catch (const std::exception &) {
        piege("Cmd_Docu_Click");
    }
}

void FAFF::Cmd_NewDocu_Close_Click()
{
    FRM_Detail->raise();
    cacherPanneau(FRM_Docu);
}

void FAFF::DBG_Docu_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_Docu->setActiveCell(row, std::max(col, 1));
    int key = forms::KeyReturn;
    DBG_Docu_KeyDown(&key);
}

void FAFF::DBG_Docu_KeyDown(int *keyCode)
{
    const int row = DBG_Docu->activeRow();
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (row < 1 || row > DBG_Docu->maxRows())
            return;
        const QString nom = DBG_Docu->cellText(row, 1);
        FRM_Detail->raise();
        cacherPanneau(FRM_Docu);
        Ouvrir_Document_Affaire(nom);
        return;
    }
    if (*keyCode != forms::KeyDelete || DBG_Docu->maxRows() < 1 || row < 1 || row > DBG_Docu->maxRows())
        return;
    *keyCode = 0;
    if (!core::Ecriture_Autorisee(this))
        return;
    const QString nom = DBG_Docu->cellText(row, 1);
    if (forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression du document : ")) + nom,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    try {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const QString fichier = Document_Affaire_Existant(dossier, CTX_AFF_Numaff->text(), nom);
        if (!fichier.isEmpty() && !QFile::remove(fichier)) {
            forms::messageBox(TRAD(QStringLiteral("Le document n'a pas pu être supprimé : ")) + fichier);
            return;
        }
        DBG_Docu->deleteRow(row);
        DBG_Docu->setMaxRows(DBG_Docu->maxRows() - 1);
    } catch (const std::exception &) {
        piege("DBG_Docu_KeyDown");
    }
}

bool FAFF::Ouvrir_Document_Affaire(const QString &nom)
{
    try {
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        const QString numAff = CTX_AFF_Numaff->text();
        // The exact file of that name; a ".docx" left unrenamed is named to the user.
        const bool lecture = Niveau_Acces < core::Acces_Complet;
        QString fichier = Document_Affaire_Existant(dossier, numAff, nom);
        // A read-only profile, which renames nothing, is shown a copy of the .docx itself.
        if (fichier.isEmpty() && lecture)
            fichier = Document_Affaire_Existant(dossier, numAff, nom, QStringLiteral("docx"));
        if (fichier.isEmpty()) {
            if (!Document_Affaire_Existant(dossier, numAff, nom, QStringLiteral("docx")).isEmpty())
                forms::messageBox(
                    TRAD(QStringLiteral("Votre fichier Word doit porter l'extension .doc (et non .docx)")));
            else
                forms::messageBox(TRAD(QStringLiteral("Erreur : votre fichier Word n'est plus accessible")));
            return false;
        }
        QString montre = fichier;
        if (lecture) {
            montre = ui::Copie_Lecture(fichier);
            if (montre.isEmpty()) {
                forms::messageBox(TRAD(QStringLiteral("Erreur : votre fichier Word n'est plus accessible")));
                return false;
            }
        }
        office::GWORD &w = office::Obj_Word();
        if (!App_Word || App_Word->ended())
            w.W_CreationObjet(App_Word);
        if (!App_Word)
            return false;
        // Shown as it lies on disk: nothing is re-saved over it.
        QString error;
        if (!App_Word->showDocument(montre, &error)) {
            forms::messageBox(error);
            return false;
        }
        return true;
    } catch (const std::exception &) {
        piege("Ouvrir_Document_Affaire");
        return false;
    }
}

// --- New documents

void FAFF::Cmd_NewDocu_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    try {
        cacherPanneau(FRM_Docu);
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        Frm_dot->move(CTL_POSITFRAME->x(), Frm_dot->y());
        const QStringList modeles = Liste_Modeles_Affaire(dossier);
        ui::Remplir_Liste_Noms(DBG_DOT, modeles);
        if (modeles.isEmpty()) {
            Creer_Document_Affaire(QString());
            return;
        }
        afficherPanneau(Frm_dot);
        DBG_DOT->setActiveCell(1, 1);
        ui::Donner_Focus(DBG_DOT);
    } catch (const std::exception &) {
        piege("Cmd_NewDocu_Click");
    }
}

void FAFF::DBG_DOT_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_DOT->setActiveCell(row, std::max(col, 1));
    int key = forms::KeyReturn;
    DBG_DOT_KeyDown(&key);
}

void FAFF::DBG_DOT_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    const int row = DBG_DOT->activeRow();
    if (row < 1 || row > DBG_DOT->maxRows())
        return;
    FRM_Detail->raise();
    const QString modele = DBG_DOT->cellText(row, 1);
    cacherPanneau(Frm_dot);
    Creer_Document_Affaire(modele);
}

void FAFF::Cmd_SansDot_Click()
{
    FRM_Detail->raise();
    cacherPanneau(Frm_dot);
    Creer_Document_Affaire(QString());
}

void FAFF::Cmd_DotClose_Click()
{
    FRM_Detail->raise();
    cacherPanneau(Frm_dot);
}

bool FAFF::Creer_Document_Affaire(const QString &modele)
{
    if (!core::Ecriture_Autorisee(this))
        return false;
    core::Context &c = core::ctx();
    try {
        const QString numAff = CTX_AFF_Numaff->text();
        if (enAjout() || Mode_Ajout || numAff.isEmpty()) {
            forms::beep();
            return false;
        }
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        // The current unit of a job of several units.
        std::optional<UniteDocument> unite;
        QString suffixe;
        const int ligne = ligneUniteActive();
        if (Affaire_Plusieurs_Unites(CTX_TAFF_QTE->text()) && ligne > 0 && DBG_Detail->rowHasData(ligne)) {
            const auto valeur = [this, ligne](int col) {
                const QString t = DBG_Detail->cellText(ligne, col);
                return t.isEmpty() ? QVariant() : QVariant(t);
            };
            unite = UniteDocument{valeur(ColNumSeq), valeur(ColIdent), valeur(ColComplIdent)};
            suffixe = Suffixe_Unite(CTX_TAFF_QTE->text(), true, unite->numSeq);
        }
        // The name, checked before anything is made.
        QString nom = forms::inputBox(TRAD(QStringLiteral("Nom du document : ")), QString(), modele);
        if (nom.isEmpty())
            return false;
        if (!suffixe.isEmpty())
            nom += QLatin1Char('_') + suffixe;
        if (const QString refus = Refus_Nom_Document_Affaire(dossier, numAff, nom); !refus.isEmpty()) {
            forms::messageBox(TRAD(refus));
            return false;
        }
        // A document of that name is replaced only when the user says so.
        const QString ancienDoc = Document_Affaire_Existant(dossier, numAff, nom);
        const QString ancienDocx = Document_Affaire_Existant(dossier, numAff, nom, QStringLiteral("docx"));
        if ((!ancienDoc.isEmpty() || !ancienDocx.isEmpty()) &&
            forms::messageBox(TRAD(QStringLiteral("Le document existe déjà. Voulez-vous le remplacer ? ")) +
                                  nom,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return false;
        const QString fichier =
            ancienDoc.isEmpty() ? Fichier_Document_Affaire(dossier, numAff, nom) : ancienDoc;

        // Word on the template (a binary .dot is converted by the word layer) or a blank page.
        const QString chemin = modele.isEmpty() ? QString() : Chemin_Modele_Affaire(dossier, modele);
        if (!office::appel_word(App_Word, chemin))
            return false;
        office::GWORD &w = office::Obj_Word();
        w.W_FenDocAgrandissement(App_Word, 1);
        w.W_DebutDocument(App_Word);
        // The job, its unit, its customer and contacts, its first invoice.
        Remplir_Document_Affaire(App_Word, *c.Db_Appli, numAff, unite);
        // Saved once filled, which shows it in the word processor.
        if (!w.W_FichierEnregistrerSous(App_Word, fichier))
            return false;
        if (!ancienDocx.isEmpty())
            QFile::remove(ancienDocx);
        return true;
    } catch (const std::exception &) {
        piege("Creer_Document_Affaire");
        return false;
    }
}

// --- Linked documents

void FAFF::Cmd_Images_Click()
{
    try {
        core::Context &c = core::ctx();
        const QString base = QString::fromLatin1(ui::nomBaseLiensDoc);
        if (!ui::programmeLiensDoc().isEmpty() && !c.Rep_Stock.isEmpty() &&
            QFileInfo(c.Rep_Stock + base).isFile() &&
            !ui::Init_Projets_Doc(c.Rep_Stock, base, kProjetAffaires))
            forms::messageBox(
                QStringLiteral("La définition des liens documentaires pour les commandes n'a pas "
                               "été effectuée (GRESSAL.MDB)") +
                QLatin1Char('\n') +
                QStringLiteral("Utiliser l'utilitaire TORNIVEL pour configurer cette liaison ..."));
        // Only the program's own windows and the viewers it started are closed.
        ui::Fermer_Fenetres(kProjetAffaires);
        ui::Appel_Liens_Doc(kProjetAffaires, CTX_AFF_Numaff->text());
    } catch (const core::AppError &e) {
        forms::messageBox(QStringLiteral("Doc. liés : ") + e.description());
    } catch (const std::exception &e) {
        forms::messageBox(QStringLiteral("Doc. liés : ") + QString::fromUtf8(e.what()));
    }
}

} // namespace jobs

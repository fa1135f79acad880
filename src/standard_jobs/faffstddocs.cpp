#include "standard_jobs/faffstddocs.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/appelword.h"
#include "office/documentsaffaire.h"
#include "office/gword.h"
#include "office/remplirsignets.h"
#include "standard_jobs/faffstd.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/gridrows.h"
#include "ui/windows.h"
#include "word/libreoffice.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace standard_jobs {

using core::TRAD;

namespace {

QString projet()
{
    return QString::fromLatin1(projetLiensAffairesStd);
}

forms::SpreadGrid *liste(QWidget *parent, const char *name, const QString &entete)
{
    auto *g = forms::named<forms::SpreadGrid>(parent, QString::fromLatin1(name));
    g->setMaxCols(1);
    g->setMaxRows(0);
    g->setColumnLocked(1, true);
    g->setColWidthTwips(1, 4200);
    g->setHeaderText(1, entete);
    return g;
}

// A panel's caption, its list and its row of two buttons.
QHBoxLayout *garnir(QWidget *panel, const QString &titre, forms::SpreadGrid *grid)
{
    auto *v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(titre, panel));
    v->addWidget(grid, 1);
    auto *bas = new QHBoxLayout;
    v->addLayout(bas);
    return bas;
}

} // namespace

DocumentsFAFFSTD::DocumentsFAFFSTD(FAFFSTD *form)
    : QObject(form)
    , f(form)
{
    connect(f->Cmd_Docu, &QPushButton::clicked, this, &DocumentsFAFFSTD::Cmd_Docu_Click);
    connect(f->Cmd_Images, &QPushButton::clicked, this, &DocumentsFAFFSTD::Cmd_Images_Click);
}

void DocumentsFAFFSTD::construire()
{
    if (m_construit)
        return;
    m_construit = true;
    // The job's documents, in the window's own panel.
    m_docu = liste(f->FRM_Docu, "DBG_Docu", QStringLiteral("Document"));
    QHBoxLayout *bas = garnir(f->FRM_Docu, QStringLiteral("Documents associés à l'affaire"), m_docu);
    m_newDocu = forms::namedButton(f->FRM_Docu, "Cmd_NewDocu", "&Nouveau document");
    m_newDocuClose = forms::namedButton(f->FRM_Docu, "Cmd_NewDocu_Close", "&Fermer");
    bas->addWidget(m_newDocu);
    bas->addWidget(m_newDocuClose);
    f->FRM_Docu->setGeometry(300, 100, 360, 300);
    forms::setPopupPanel(f->FRM_Docu);

    // The job templates.
    m_dot = forms::named<forms::PictureBox>(f, QStringLiteral("Frm_dot"));
    m_dot->setFrameShape(QFrame::Box);
    m_dot->setAutoFillBackground(true);
    m_dotListe = liste(m_dot, "DBG_DOT", QStringLiteral("Modèle"));
    bas = garnir(m_dot, QStringLiteral("Modèles de documents disponibles"), m_dotListe);
    m_sansDot = forms::namedButton(m_dot, "Cmd_SansDot", "Format &libre");
    m_dotClose = forms::namedButton(m_dot, "Cmd_DotClose", "&Fermer", "Fermer la fenêtre");
    bas->addWidget(m_sansDot);
    bas->addWidget(m_dotClose);
    m_dot->setGeometry(300, 100, 360, 300);
    m_dot->hide();
    forms::setPopupPanel(m_dot);
    f->preparerPanneau(f->FRM_Docu);
    f->preparerPanneau(m_dot);

    connect(m_newDocu, &QPushButton::clicked, this, &DocumentsFAFFSTD::Cmd_NewDocu_Click);
    connect(m_newDocuClose, &QPushButton::clicked, this, &DocumentsFAFFSTD::Cmd_NewDocu_Close_Click);
    connect(m_sansDot, &QPushButton::clicked, this, &DocumentsFAFFSTD::Cmd_SansDot_Click);
    connect(m_dotClose, &QPushButton::clicked, this, &DocumentsFAFFSTD::Cmd_DotClose_Click);
    connect(m_docu, &forms::GridBase::cellDoubleClicked, this, &DocumentsFAFFSTD::DBG_Docu_DblClick);
    connect(m_docu, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Docu_KeyDown(keyCode); });
    connect(m_dotListe, &forms::GridBase::cellDoubleClicked, this, &DocumentsFAFFSTD::DBG_DOT_DblClick);
    connect(m_dotListe, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_DOT_KeyDown(keyCode); });
}

forms::SpreadGrid *DocumentsFAFFSTD::DBG_Docu()
{
    construire();
    return m_docu;
}

forms::SpreadGrid *DocumentsFAFFSTD::DBG_DOT()
{
    construire();
    return m_dotListe;
}

forms::PictureBox *DocumentsFAFFSTD::Frm_dot()
{
    construire();
    return m_dot;
}

QPushButton *DocumentsFAFFSTD::Cmd_NewDocu()
{
    construire();
    return m_newDocu;
}

QPushButton *DocumentsFAFFSTD::Cmd_NewDocu_Close()
{
    construire();
    return m_newDocuClose;
}

QPushButton *DocumentsFAFFSTD::Cmd_SansDot()
{
    construire();
    return m_sansDot;
}

QPushButton *DocumentsFAFFSTD::Cmd_DotClose()
{
    construire();
    return m_dotClose;
}

void DocumentsFAFFSTD::piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFSTD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

void DocumentsFAFFSTD::montrer(QWidget *panel)
{
    panel->raise();
    panel->show();
}

void DocumentsFAFFSTD::cacher(QWidget *panel)
{
    panel->lower();
    panel->hide();
}

QString DocumentsFAFFSTD::numeroAffaire() const
{
    // A job being created has no number yet, hence no documents: its files would be "_<name>".
    const QString numero = f->CTX_AFF_Numaff->text();
    if (f->En_Creation || f->enAjout() || f->listeVide() || numero.isEmpty()) {
        forms::beep();
        return QString();
    }
    return numero;
}

// --- The job's documents

void DocumentsFAFFSTD::Cmd_Docu_Click()
{
    try {
        const QString numero = numeroAffaire();
        if (numero.isEmpty())
            return;
        // A folder that cannot be read is said once, and nothing is listed.
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        // A read-only profile changes nothing in the folder: its .docx files keep their name.
        const QStringList noms =
            office::Liste_Documents_Affaire(dossier, numero, f->Niveau_Acces >= core::Acces_Complet);
        ui::Remplir_Liste_Noms(DBG_Docu(), noms);
        cacher(Frm_dot());
        montrer(f->FRM_Docu);
        if (!noms.isEmpty())
            DBG_Docu()->setActiveCell(1, 1);
        ui::Donner_Focus(DBG_Docu());
    } catch (const std::exception &) {
        piege("Cmd_Docu_Click");
    }
}

void DocumentsFAFFSTD::Cmd_NewDocu_Close_Click()
{
    cacher(f->FRM_Docu);
}

void DocumentsFAFFSTD::DBG_Docu_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_Docu()->setActiveCell(row, std::max(col, 1));
    int key = forms::KeyReturn;
    DBG_Docu_KeyDown(&key);
}

void DocumentsFAFFSTD::DBG_Docu_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    const int row = DBG_Docu()->activeRow();
    if (row < 1 || row > DBG_Docu()->maxRows())
        return;
    const QString nom = DBG_Docu()->cellText(row, 1);
    cacher(f->FRM_Docu);
    Ouvrir_Document(nom);
}

bool DocumentsFAFFSTD::Ouvrir_Document(const QString &nom)
{
    try {
        const QString numero = f->CTX_AFF_Numaff->text();
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty() || numero.isEmpty())
            return false;
        const bool lecture = f->Niveau_Acces < core::Acces_Complet;
        QString fichier = office::Document_Affaire_Existant(dossier, numero, nom);
        // A read-only profile, which renames nothing, may be shown a .docx as it lies.
        if (fichier.isEmpty() && lecture)
            fichier = office::Document_Affaire_Existant(dossier, numero, nom, QStringLiteral("docx"));
        if (fichier.isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Erreur : votre fichier Word n'est plus accessible")));
            return false;
        }
        // What a read-only user changes in the word processor never reaches the stored file.
        if (lecture) {
            fichier = ui::Copie_Lecture(fichier);
            if (fichier.isEmpty()) {
                forms::messageBox(TRAD(QStringLiteral("Erreur : votre fichier Word n'est plus accessible")));
                return false;
            }
        }
        office::GWORD &w = office::Obj_Word();
        if (!w.W_CreationObjet(f->Word_AFS))
            return false;
        w.W_FenAppAfficher(f->Word_AFS);
        w.W_FenAppRestauration(f->Word_AFS);
        if (lecture) {
            w.W_FichierOuvrirRO(f->Word_AFS, fichier);
        } else {
            w.W_FichierOuvrir(f->Word_AFS, fichier);
            // An older binary document is shown through its conversion, never saved over itself.
            if (f->Word_AFS->hasActiveDocument() && !word::LibreOffice::isBinaryDocument(fichier))
                w.W_FichierEnregistrer(f->Word_AFS);
        }
        if (!f->Word_AFS->hasActiveDocument())
            return false;
        w.W_FenDocAgrandissement(f->Word_AFS, 1);
        w.W_DebutDocument(f->Word_AFS);
        QString error;
        if (!f->Word_AFS->activateWord(&error)) {
            forms::messageBox(error);
            return false;
        }
        return true;
    } catch (const std::exception &) {
        piege("Ouvrir_Document");
        return false;
    }
}

// --- New documents

void DocumentsFAFFSTD::Cmd_NewDocu_Click()
{
    try {
        if (numeroAffaire().isEmpty() || !core::Ecriture_Autorisee(f))
            return;
        cacher(f->FRM_Docu);
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        // The custom jobs' templates, filled from their own table, would keep their placeholders.
        const QStringList modeles =
            office::Liste_Modeles_Affaire(dossier, QStringLiteral("TAFS"), QStringLiteral("TAFF"));
        ui::Remplir_Liste_Noms(DBG_DOT(), modeles);
        if (modeles.isEmpty()) {
            Creer_Document(QString());
            return;
        }
        montrer(Frm_dot());
        DBG_DOT()->setActiveCell(1, 1);
        ui::Donner_Focus(DBG_DOT());
    } catch (const std::exception &) {
        piege("Cmd_NewDocu_Click");
    }
}

void DocumentsFAFFSTD::DBG_DOT_DblClick(int row, int col)
{
    if (row < 1)
        return;
    DBG_DOT()->setActiveCell(row, std::max(col, 1));
    int key = forms::KeyReturn;
    DBG_DOT_KeyDown(&key);
}

void DocumentsFAFFSTD::DBG_DOT_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    const int row = DBG_DOT()->activeRow();
    if (row < 1 || row > DBG_DOT()->maxRows())
        return;
    const QString modele = DBG_DOT()->cellText(row, 1);
    cacher(Frm_dot());
    Creer_Document(modele);
}

void DocumentsFAFFSTD::Cmd_SansDot_Click()
{
    cacher(Frm_dot());
    Creer_Document(QString());
}

void DocumentsFAFFSTD::Cmd_DotClose_Click()
{
    cacher(Frm_dot());
}

bool DocumentsFAFFSTD::Creer_Document(const QString &modele)
{
    core::Context &c = core::ctx();
    try {
        const QString numero = numeroAffaire();
        if (numero.isEmpty() || !core::Ecriture_Autorisee(f))
            return false;
        // The name, checked before anything is made.
        const QString nom = forms::inputBox(TRAD(QStringLiteral("Nom du document : ")), QString(), modele);
        if (nom.isEmpty())
            return false;
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return false;
        if (const QString refus = office::Refus_Nom_Document_Affaire(dossier, numero, nom);
            !refus.isEmpty()) {
            forms::messageBox(TRAD(refus));
            return false;
        }
        // A document of that name is replaced only when the user says so.
        const QString ancienDoc = office::Document_Affaire_Existant(dossier, numero, nom);
        const QString ancienDocx =
            office::Document_Affaire_Existant(dossier, numero, nom, QStringLiteral("docx"));
        if ((!ancienDoc.isEmpty() || !ancienDocx.isEmpty()) &&
            forms::messageBox(TRAD(QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                              QMessageBox::No) != QMessageBox::Yes)
            return false;
        const QString fichier =
            ancienDoc.isEmpty() ? office::Fichier_Document_Affaire(dossier, numero, nom) : ancienDoc;

        // Word on the template (a binary .dot is converted by the word layer) or a blank page.
        const QString chemin = modele.isEmpty() ? QString() : office::Chemin_Modele_Affaire(dossier, modele);
        if (!office::appel_word(f->Word_AFS, chemin))
            return false;
        office::GWORD &w = office::Obj_Word();
        w.W_FenDocAgrandissement(f->Word_AFS, 1);
        w.W_DebutDocument(f->Word_AFS);
        // The job as last saved, not the screen's unsaved values.
        auto job = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TAFS WHERE TAFS_NUMAFF = ?"),
                                             {numero}, db::OpenMode::ReadOnly);
        if (!job->eof()) {
            office::Remplir_Signets(*job, f->Word_AFS);
            // Then its customer, on the run's customer table, which stays on it.
            const QVariant client = job->value(QStringLiteral("TAFS_CODCLI"));
            db::Recordset *cli = c.Rs_TCLI.get();
            if (cli && !client.isNull() && !client.toString().isEmpty()) {
                cli->setIndex(QStringLiteral("PrimaryKey"));
                cli->seek(QStringLiteral("="), {client});
                if (!cli->noMatch())
                    office::Remplir_Signets(*cli, f->Word_AFS);
            }
        }
        // Saved once filled, which shows it in the word processor with the job's values.
        if (!w.W_FichierEnregistrerSous(f->Word_AFS, fichier))
            return false;
        if (!ancienDocx.isEmpty() && QFileInfo(ancienDocx) != QFileInfo(fichier))
            QFile::remove(ancienDocx);
        return true;
    } catch (const std::exception &) {
        piege("Creer_Document");
        return false;
    }
}

// --- Linked documents

void DocumentsFAFFSTD::Cmd_Images_Click()
{
    try {
        const QString numero = numeroAffaire();
        if (numero.isEmpty())
            return;
        core::Context &c = core::ctx();
        const QString base = QString::fromLatin1(ui::nomBaseLiensDoc);
        // The project row is a write: a read-only profile only views the links.
        if (f->Niveau_Acces >= core::Acces_Complet && !ui::programmeLiensDoc().isEmpty() &&
            db::Database::exists(c.Rep_Stock, base)) {
            bool fait = false;
            try {
                fait = ui::Init_Projets_Doc(c.Rep_Stock, base, projet());
            } catch (const std::exception &) {
                fait = false;
            }
            if (!fait)
                forms::messageBox(
                    QStringLiteral("La définition des liens documentaires pour les commandes n'a pas "
                                   "été effectuée (GRESSAL.MDB)") +
                    QLatin1Char('\n') +
                    QStringLiteral("Utiliser l'utilitaire TORNIVEL pour configurer cette liaison ..."));
        }
        // Only the program's own windows and the viewers it started are closed.
        ui::Fermer_Fenetres(projet());
        ui::Appel_Liens_Doc(projet(), numero);
    } catch (const core::AppError &e) {
        forms::messageBox(QStringLiteral("Doc. liés : ") + e.description());
    } catch (const std::exception &) {
        piege("Cmd_Images_Click");
    }
}

} // namespace standard_jobs

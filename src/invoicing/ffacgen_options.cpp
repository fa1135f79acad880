// The invoice window's composition options panel and the viewing of the stored document.

#include "invoicing/ffacgen.h"

#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "invoicing/mailfac.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/keyfilters.h"

#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// The five option fields, in display and Enter order.
QList<forms::TextBox *> champsOptions(const FFACGEN *w)
{
    return {w->CTX_OPTTextDevis, w->CTX_Option1, w->CTX_Option4, w->CTX_Option2, w->CTX_Option3};
}

// A field's text set by the window, not typed: its change flag stays clear.
void afficher(forms::TextBox *champ, const QString &texte)
{
    champ->setText(texte);
    champ->setDataChanged(false);
}

class FiltreOptions : public QObject
{
public:
    explicit FiltreOptions(FFACGEN *w)
        : QObject(w)
        , m_w(w)
    {
        setObjectName(QLatin1String(Nom_Filtre_Fenetre));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_w->Cmd_FermerOption) {
            if (event->type() == QEvent::KeyPress &&
                forms::keyCode(static_cast<QKeyEvent *>(event)) == forms::KeyEscape) {
                m_w->Cmd_FermerOption_Click();
                return true;
            }
            return false;
        }
        auto *champ = qobject_cast<forms::TextBox *>(watched);
        if (!champ)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            m_w->Option_GotFocus(champ);
            return false;
        case QEvent::FocusOut: {
            // A message box or a list taking the focus is no leaving of the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || m_sortie)
                return false;
            m_sortie = true;
            m_w->Option_LostFocus(champ);
            m_sortie = false;
            return false;
        }
        case QEvent::KeyPress: {
            int code = forms::keyCode(static_cast<QKeyEvent *>(event));
            m_w->Option_KeyDown(champ, &code);
            return code == 0;
        }
        default:
            return false;
        }
    }

private:
    FFACGEN *m_w;
    bool m_sortie = false;
};

} // namespace

void FFACGEN::brancherOptions()
{
    // The check boxes bound to the invoice row carry the options; they are never shown.
    for (forms::CheckBox *c : {CHK_TFAC_OptTextDevis, CHK_TFAC_OptCompo1, CHK_TFAC_OptCompo4,
                               CHK_TFAC_OptCompo2, CHK_TFAC_OptCompo3})
        c->setVisible(false);
    auto *grille = new QGridLayout;
    static_cast<QVBoxLayout *>(FRM_Options->layout())->addLayout(grille);
    const auto libelle = [&](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), FRM_Options);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto champ = [&](const char *name) {
        auto *b = new forms::TextBox(FRM_Options);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaxLength(3);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("OUIW")) + 12);
        return b;
    };
    CTL_LibOptTextDevis = libelle("CTL_LibOptTextDevis", "Impression du texte du devis : ");
    CTX_OPTTextDevis = champ("CTX_OPTTextDevis");
    CTL_LibOption1[0] = libelle("CTL_LibOption1_0", "Impression de l'objet détaillé de l'affaire: ");
    CTL_LibOption1[1] = libelle("CTL_LibOption1_1", "- Détail Technique:");
    CTX_Option1 = champ("CTX_Option1");
    CTL_LibOption1[2] = libelle("CTL_LibOption1_2", "- Détail Commercial:");
    CTX_Option4 = champ("CTX_Option4");
    CTL_LibOption2 = libelle("CTL_LibOption2", "Impression du détail des produits :");
    CTX_Option2 = champ("CTX_Option2");
    CTL_LibOption3 = libelle("CTL_LibOption3", "Impression valorisée :");
    CTX_Option3 = champ("CTX_Option3");
    grille->addWidget(CTL_LibOptTextDevis, 0, 0);
    grille->addWidget(CTX_OPTTextDevis, 0, 1);
    grille->addWidget(CTL_LibOption1[0], 1, 0, 1, 2);
    grille->addWidget(CTL_LibOption1[1], 2, 0);
    grille->addWidget(CTX_Option1, 2, 1);
    grille->addWidget(CTL_LibOption1[2], 3, 0);
    grille->addWidget(CTX_Option4, 3, 1);
    grille->addWidget(CTL_LibOption2, 4, 0);
    grille->addWidget(CTX_Option2, 4, 1);
    grille->addWidget(CTL_LibOption3, 5, 0);
    grille->addWidget(CTX_Option3, 5, 1);

    // The close bar along the bottom edge, laid out when the panel opens.
    Frm_boutons_FermerOptions = new forms::PictureBox(FRM_Options);
    Frm_boutons_FermerOptions->setObjectName(QStringLiteral("Frm_boutons_FermerOptions"));
    auto *barre = new QHBoxLayout(Frm_boutons_FermerOptions);
    barre->setContentsMargins(4, 2, 4, 2);
    Cmd_FermerOption =
        forms::namedButton(Frm_boutons_FermerOptions, "Cmd_FermerOption", "&Fermer", "Fermer la fenêtre");
    barre->addStretch();
    barre->addWidget(Cmd_FermerOption);
    Frm_boutons_FermerOptions->setFixedHeight(Cmd_FermerOption->sizeHint().height() + 4);
    static_cast<QVBoxLayout *>(FRM_Options->layout())->addSpacing(Frm_boutons_FermerOptions->height());
    FRM_Options->resize(360, FRM_Options->sizeHint().height());

    QWidget *precedent = nullptr;
    auto *filtre = new FiltreOptions(this);
    for (forms::TextBox *b : champsOptions(this)) {
        b->installEventFilter(filtre);
        // Enter is the panel's own: it cycles through the five fields.
        forms::setEnterMovesFocus(b, false);
        if (precedent)
            setTabOrder(precedent, b);
        precedent = b;
    }
    Cmd_FermerOption->installEventFilter(filtre);

    // The tags are the buttons' rights: a read-only profile has both disabled, then Cmd_Voir
    // enabled again by the load.
    Cmd_Options->setToolTip(QStringLiteral("Options d'édition"));
    forms::setTag(Cmd_Options, QStringLiteral("Options d'édition"));
    forms::setTag(Cmd_Voir, QStringLiteral("Revoir"));
    connect(Cmd_Options, &QPushButton::clicked, this, &FFACGEN::Cmd_Options_Click);
    connect(Cmd_FermerOption, &QPushButton::clicked, this, &FFACGEN::Cmd_FermerOption_Click);
    connect(Cmd_Voir, &QPushButton::clicked, this, &FFACGEN::Cmd_Voir_Click);
}

void FFACGEN::Cmd_Options_Click()
{
    try {
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        Frm_boutons_FermerOptions->setGeometry(0, FRM_Options->height() - Frm_boutons_FermerOptions->height(),
                                               FRM_Options->width(), Frm_boutons_FermerOptions->height());
        if (Mode_Creation)
            return;
        if (!core::Ecriture_Autorisee(this))
            return;
        const forms::CheckBox *cases[] = {CHK_TFAC_OptTextDevis, CHK_TFAC_OptCompo1, CHK_TFAC_OptCompo4,
                                          CHK_TFAC_OptCompo2, CHK_TFAC_OptCompo3};
        const QList<forms::TextBox *> champs = champsOptions(this);
        // The fill shows the stored options; it is no change of the invoice.
        for (int i = 0; i < champs.size(); ++i)
            afficher(champs[i], cases[i]->value() != 0 ? QStringLiteral("OUI") : QStringLiteral("NON"));
        FRM_Options->raise();
        FRM_Options->show();
        if (CTX_OPTTextDevis->isReadOnly() || !CTX_OPTTextDevis->isEnabled())
            ui::Donner_Focus(Cmd_FermerOption);
        else
            ui::Donner_Focus(CTX_OPTTextDevis);
    } catch (const std::exception &) {
        piege("Cmd_Options_Click");
    }
}

void FFACGEN::Cmd_FermerOption_Click()
{
    FRM_Options->hide();
}

void FFACGEN::Option_GotFocus(forms::TextBox *champ)
{
    ui::Selection_Texte(champ);
}

void FFACGEN::Option_KeyDown(forms::TextBox *champ, int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    const QList<forms::TextBox *> champs = champsOptions(this);
    ui::Donner_Focus(champs[(champs.indexOf(champ) + 1) % champs.size()]);
}

void FFACGEN::Option_LostFocus(forms::TextBox *champ)
{
    try {
        // Only typing counts: the capitals put in below are no change.
        const bool modifie = champ->dataChanged();
        afficher(champ, champ->text().toUpper());
        champ->setDataChanged(modifie);
        if (!modifie || Mode_Creation || core::niveauForm(this) < 2)
            return;
        const QString texte = champ->text();
        const bool oui = texte == QLatin1String("OUI"), non = texte == QLatin1String("NON");
        bool accepte = true;
        if (champ == CTX_Option1 || champ == CTX_Option4) {
            // The technical and the commercial detail exclude each other.
            forms::CheckBox *propre = champ == CTX_Option1 ? CHK_TFAC_OptCompo1 : CHK_TFAC_OptCompo4;
            forms::CheckBox *autre = champ == CTX_Option1 ? CHK_TFAC_OptCompo4 : CHK_TFAC_OptCompo1;
            forms::TextBox *autreChamp = champ == CTX_Option1 ? CTX_Option4 : CTX_Option1;
            if (oui) {
                propre->setValue(1);
                autre->setValue(0);
                afficher(autreChamp, QStringLiteral("NON"));
            } else if (non) {
                propre->setValue(0);
            } else {
                accepte = false;
                forms::messageBox(core::TRAD(QStringLiteral("OUI ou NON")));
                ui::Donner_Focus(champ);
                ui::Selection_Texte(champ);
            }
        } else if (champ == CTX_Option3) {
            if (oui) {
                if (forms::messageBox(
                        core::TRAD(QStringLiteral(
                            "Attention : le total facture va être recalculé en fonction des lignes détail")),
                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
                    calcul_totaux();
                    CHK_TFAC_OptCompo3->setValue(1);
                } else {
                    afficher(CTX_Option3, QStringLiteral("NON"));
                    CHK_TFAC_OptCompo3->setValue(0);
                }
            } else {
                CHK_TFAC_OptCompo3->setValue(0);
            }
        } else {
            // The product detail and the quote text: anything but "OUI" turns the option off.
            (champ == CTX_Option2 ? CHK_TFAC_OptCompo2 : CHK_TFAC_OptTextDevis)->setValue(oui ? 1 : 0);
        }
        // A refused answer is asked again at the next leaving; an accepted one is settled.
        if (accepte)
            champ->setDataChanged(false);
        Saisie_Modifiee = true;
    } catch (const std::exception &) {
        piege("Option_LostFocus");
    }
}

void FFACGEN::Option_Valorisee_Annulee()
{
    afficher(CTX_Option3, QStringLiteral("NON"));
}

void FFACGEN::Cmd_Voir_Click()
{
    try {
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        const QString numero = CTX_FAC_NumFact->text().trimmed();
        if (numero.isEmpty())
            return;
        const QString fichier =
            ui::Rech_Doc(core::Rep_Fichiers_Appli(), numero.right(7) + QStringLiteral(".FAC"));
        if (fichier.isEmpty() || !QFile::exists(fichier)) {
            forms::messageBox(core::TRAD(QStringLiteral("L'édition de la facture n'a pas été effectuée.")));
            return;
        }
        // A read-only profile is shown a write-protected copy: nothing done in the word
        // processor reaches the stored document.
        if (!Revoir_Document(App_Word, fichier, Niveau_Acces < 2))
            forms::messageBox(core::TRAD(QStringLiteral("L'édition de la facture n'a pas été effectuée.")));
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FFACGEN/Cmd_Voir_click"), office::erreurCourante()));
    }
}

} // namespace invoicing

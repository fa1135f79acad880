// The custom-job window: the free fields of a job, their layout from the general parameters,
// their conversion and look-up when they are left, and the panel of fields 3 to 22.
#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "jobs/champslibres.h"
#include "jobs/faff.h"
#include "ui/calendar.h"
#include "ui/focus.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace jobs {

using core::TRAD;

namespace {

// Designed widths of the boxes, in twips: on the record page and on the panel.
constexpr double kLargeurFiche = 2775;
constexpr double kLargeurPanneau = 3195;

// The box's width in twips, its height kept, on the screen of the window (a child widget's
// screen is its window's; looking it up is most of the cost of a conversion).
void largeur(QWidget *box, double twips, const QScreen *ecran)
{
    const double hauteur = desktop::toTwipsY(box->height(), ecran);
    box->resize(desktop::toPixelsX(twips, ecran), desktop::toPixelsY(hauteur, ecran));
    box->setFixedWidth(std::max(box->width(), 1));
}

} // namespace

void FAFF::lire_user()
{
    core::Context &c = core::ctx();
    const auto signaler = [](const QString &texte) { core::showTrap(texte); };
    Champs_Libres = std::make_unique<DefinitionsChampsLibres>();
    try {
        *Champs_Libres = lireDefinitionsChampsLibres(
            *c.Db_Appli, Velmoric_Present ? Db_Velmoric.get() : nullptr, signaler);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFF/init_user"), core::currentErrorInfo()));
        Champs_Libres->champs.resize(22);
        Champs_Libres->libX = QStringList(10, QString());
    }
}

void FAFF::init_user()
{
    if (!Champs_Libres)
        lire_user();
    QList<DefinitionChamp> &defs = Champs_Libres->champs;
    const QScreen *ecran = screen();
    // Fields 1 and 2 on the record page, and their columns of the job list.
    for (int n = 0; n < 2; ++n) {
        const DefinitionChamp &d = defs.at(n);
        CTL_USER[n]->setText(d.lib);
        CTX_TAFF_USER[n]->setVisible(!d.lib.isEmpty());
        CTX_TAFF_USER[n]->setMaxLength(d.lng > 0 ? d.lng : 32767);
        largeur(CTX_TAFF_USER[n], largeurChampLibre(kLargeurFiche, d.lng), ecran);
        if (d.lib.isEmpty())
            cacherColonne(14 + n, true);
        else
            libelleColonne(14 + n, d.lib);
    }
    // Fields 3 to 22 on the panel.
    for (int n = 2; n < 22; ++n) {
        DefinitionChamp &d = defs[n];
        forms::TextBox *box = CTX_TAFF_USER[n];
        if (d.lib.isEmpty()) {
            CTL_USER[n]->setText(libelleInutilise(n + 1));
            box->setEnabled(false);
        } else {
            box->setEnabled(true);
            forms::setBackColor(box, QColor(255, 255, 255));
            CTL_USER[n]->setStyleSheet(QStringLiteral("color: black"));
            CTL_USER[n]->setText(d.lib);
        }
        if (d.lng == 0)
            d.lng = 20;
        box->setMaxLength(d.lng);
        largeur(box, largeurChampLibre(kLargeurPanneau, d.lng), ecran);
    }
    for (int k = 0; k < 10; ++k) {
        const QString lib = Champs_Libres->libX.value(k);
        CTL_USERX[k]->setText(lib);
        Chk_TAFF_User[k]->setVisible(!lib.isEmpty());
        CTL_USERX[k]->setVisible(!lib.isEmpty());
    }
    Cmd_Infos->setEnabled(Champs_Libres->panneau);
}

void FAFF::CTX_TAFF_USER_KeyDown(int index, int *keyCode)
{
    if (*keyCode != forms::KeyF4 || !Champs_Libres)
        return;
    if (Champs_Libres->champs.value(index).typ.toUpper() != QLatin1String("D"))
        return;
    *keyCode = 0;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(CTX_TAFF_USER[index]);
}

void FAFF::CTX_TAFF_USER_KeyPress(int index, int *keyAscii)
{
    if (*keyAscii == 13) {
        *keyAscii = 0;
        if (index < 2) {
            focusNextChild();
            return;
        }
        int premier = -1, dernier = -1;
        for (int n = 2; n < 22; ++n)
            if (CTX_TAFF_USER[n]->isVisible()) {
                if (premier < 0)
                    premier = n;
                dernier = n;
            }
        if (premier == dernier) {
            forms::beep();
        } else if (index == dernier) {
            ui::Donner_Focus(CTX_TAFF_USER[premier]);
        } else {
            focusNextChild();
        }
    } else if (*keyAscii == 27) {
        FRM_Infos->hide();
        if (Cmd_Infos->isEnabled())
            ui::Donner_Focus(Cmd_Infos);
    }
}

void FAFF::CTX_TAFF_USER_LostFocus(int index)
{
    if (!Champs_Libres || index < 0 || index >= Champs_Libres->champs.size() || core::ctx().Calendrier_Actif)
        return;
    forms::TextBox *box = CTX_TAFF_USER[index];
    const DefinitionChamp &def = Champs_Libres->champs.at(index);
    try {
        const SortieChampLibre s = convertirChampLibre(def, box->text());
        if (!s.message.isEmpty()) {
            forms::beep();
            forms::messageBox(s.message);
            if (s.vider)
                box->setText(QString());
            ui::Donner_Focus(box);
            return;
        }
        if (s.texte != box->text())
            box->setText(s.texte);
        if (box->text().isEmpty() || def.tab.isEmpty() || !Velmoric_Present || !Db_Velmoric)
            return;
        // A table that could not be opened at load checks nothing.
        if (!def.reference)
            return;
        if (!valeurAutorisee(*Db_Velmoric, *def.reference, box->text())) {
            forms::beep();
            forms::messageBox(TRAD(QStringLiteral("Valeur incorrecte (table ")) + def.tab +
                              QStringLiteral("). "));
            box->setText(QString());
            ui::Donner_Focus(box);
        }
    } catch (const std::exception &) {
        piege("ctx_taff_user_lostfocus");
    }
}

void FAFF::Cmd_Infos_Click()
{
    for (const char *nom : {"FRM_SHEETS"})
        if (auto *sheets = findChild<QWidget *>(QString::fromLatin1(nom)))
            sheets->hide();
    if (SST_Onglet->tab() == 0) {
        Focus_Onglet(0);
        return;
    }
    afficherPanneau(FRM_Infos);
    for (int n = 2; n < 22; ++n)
        if (CTX_TAFF_USER[n]->isVisible()) {
            ui::Donner_Focus(CTX_TAFF_USER[n]);
            break;
        }
}

void FAFF::Cmd_FermerInfos_Click()
{
    FRM_Infos->hide();
    ui::Donner_Focus(Cmd_Infos);
}

} // namespace jobs
